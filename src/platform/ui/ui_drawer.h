#pragma once
// Draws every enabled root canvas, lowest sortOrder first, after the world. Within a canvas:
// an object's UI components in component order, then its children in order (later ones on
// top), then the after-children hooks (an input field's caret). Canvas groups multiply alpha
// down the tree; scroll views and input fields clip their children. Buffers are reused, so a
// warm frame allocates nothing here.
//
//   UIDrawer ui(renderer, &sprites);
//   host.drawOverlay = [&ui](Renderer&) { ui.Draw(); };
#include <vector>

#include "platform/gfx/renderer.h"
#include "platform/ui/ui_behaviour.h"

namespace tessera {

class Canvas;

class UIDrawer {
public:
    UIDrawer(Renderer& renderer, SpriteLibrary* sprites) : renderer_(renderer), sprites_(sprites) {}
    // Lays the canvases out and draws them.
    void Draw();

private:
    void DrawNode(RectTransform& rt, UIDrawContext ctx);

    Renderer& renderer_;
    SpriteLibrary* sprites_;
    std::vector<Canvas*> roots_;
};

}  // namespace tessera
