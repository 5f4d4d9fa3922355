#pragma once
// The root of a UI tree, and the layout pass.
//
// A Canvas is designed at a portrait reference resolution (1080 x 1920) and scaled to the
// screen by the smaller of the two ratios (screen width / 1080, screen height / 1920), so a
// layout made for the reference always fits on screen whole. The canvas's own rectangle then
// covers the entire screen: on a taller phone it is taller than 1920 units, on a landscape
// window wider than 1080. Elements anchored to the top or bottom stay there; a full-stretch
// backdrop covers every pixel. There are no letterbox bars.
//
// Several canvases draw in ascending `sortOrder` (equal orders in the order they were
// enabled); the pointer reaches the top-most first. A Canvas under another canvas is simply
// part of that canvas's tree.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/rect_transform.h"

namespace tessera {

class Canvas final : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1080, 1920};

    int sortOrder = 0;
    Vec2 referenceResolution = kReferenceResolution;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per reference unit.
    float ScaleFactor() const;
    // The canvas rectangle's size in reference units (covers the screen).
    Vec2 SizeInReference() const;
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
    RectTransform* rectTransform() const;

    // Enabled canvases that are not inside another canvas, lowest sortOrder first. Fills `out`
    // (cleared first; no allocation once its capacity suffices).
    static void SortedRoots(std::vector<Canvas*>& out);
    static const std::vector<Canvas*>& AllEnabled();
};

class UIImage;
// The first enabled-or-not image among an object's components (no type tests), or null.
UIImage* FindUIImage(const Object* o);

// The layout pass: for every root canvas, gathers the tree (active objects; an object without
// a RectTransform gets a fill-the-parent one), lets components measure themselves bottom-up
// (text that sizes itself, layout groups that fit their children), then places rectangles
// top-down. The event system runs it at the start of its pass and the drawer before drawing;
// call it yourself to read fresh rectangles right after building or moving UI.
//
// A pass visits only the paths marked since the last one (see rect_transform.h), so with
// nothing changed it costs a look at each root canvas, and the event system and the drawer share
// one result. Marks made while a pass runs (a layout component moving a child) are kept for the
// next pass.
class UILayout {
public:
    static void UpdateAll();
    static void Update(Canvas& canvas);
    // Elements visited by passes so far (tests).
    static uint64_t NodesVisited();

private:
    friend void MarkLayoutNodeDirty(Component* node);
    static void Gather(RectTransform& rt);
    static void Arrange(RectTransform& rt, const Rect& parentRect, const UIMatrix& parentToCanvas, Canvas* canvas,
                        bool isRoot, bool force);
};

}  // namespace tessera
