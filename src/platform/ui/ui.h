#pragma once
// Everything of the retained UI in one include, for screens and dialogs.
//
//   canvas.h           Canvas (reference 1080 x 1920, fits the screen), UILayout
//   rect_transform.h   RectTransform: anchors, pivot, anchored position, size; screen queries
//   ui_behaviour.h     UIBehaviour / UIGraphic bases, UIDrawContext
//   ui_events.h        pointer interfaces (IPointerClickHandler ...), UIPointerEvents
//   ui_image.h ui_label.h ui_button.h ui_toggle.h ui_tabs.h ui_scroll_view.h
//   ui_input_field.h ui_canvas_group.h ui_layout_group.h   the widgets
//   ui_factory.h       Create* builders with the game's default look, PlayUIOpenAnimation
//   event_system.h     EventSystem (the host runs it after input), FindUIObjectByName,
//                      UIElementCenterOnScreen
//   ui_drawer.h        UIDrawer (the host draws it after the world)
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas_group.h"
#include "platform/ui/ui_drawer.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_layout_group.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_tabs.h"
#include "platform/ui/ui_toggle.h"
