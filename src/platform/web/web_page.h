#pragma once
// The page the browser build lives in: its canvas, its events and its frames.
//
// The canvas ("#canvas") fills the page; its drawing buffer is kept at the page's size times the
// device pixel ratio, so positions are reported in drawing-buffer pixels like a window's
// drawable pixels. Events arrive from the browser between frames and wait here until the input
// poll of the next frame takes them.
#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/input_events.h"

namespace tessera::web {

// Starts listening to the page (pointer, touch, keys, focus, visibility, the back gesture) and
// sizes the canvas. Safe to call more than once.
void AttachPage();
// Every event since the last call, in the order they happened.
std::vector<RawInputEvent> TakeEvents();
// The canvas's drawing-buffer size in pixels and the page's size in CSS pixels.
Vec2i CanvasPixels();
Vec2i PagePoints();
float PixelRatio();
// Asks the page to write the persistent folder to IndexedDB soon (coalesced; one write at a
// time, another afterwards if more changed meanwhile).
void SchedulePersist();
// Writes now, for a page about to close (with a synchronous copy of the store file).
void PersistNow();
// Whether the fallback font file has arrived in the file system; the first call asks the page to
// fetch it (from fonts/ beside the page). When it arrives, FontsGeneration() moves on and the
// page is drawn again.
bool FallbackFontArrived(const std::string& path);
int FontsGeneration();

// The store file the page copies when it is hidden.
void SetStoreFile(const std::string& path);
struct PageEvents {
    // The page is hidden (another tab, the phone's home screen, a reload or a close), before
    // anything else of it runs; the host sends the game to the background there. With nobody
    // listening the store is copied at once.
    inline static Event<> OnHidden;
};

}  // namespace tessera::web
