#pragma once
// The backends the host picked for this run, for the few engine-level systems that need them
// (sound manager, sprite lookups, screenshots). Set by the host before the scene is built;
// any of them may be null in a test that does not need it.
#include "platform/gfx/image.h"

namespace tessera {

class Renderer;
class AudioDevice;
class SpriteLibrary;
class InputEvents;
class Window;

// Reads back the frame as drawn, for a screenshot the player shares.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // The frame as drawn (headless runs that do not draw every frame draw it first); false when
    // there are no pixels to read (the null renderer).
    virtual bool ReadFrame(Image& out) = 0;
};

struct PlatformContext {
    static inline Renderer* renderer = nullptr;
    static inline AudioDevice* audio = nullptr;
    static inline SpriteLibrary* sprites = nullptr;
    static inline InputEvents* input = nullptr;
    static inline Window* window = nullptr;
    static inline bool headless = true;
    // The app is in the background (minimised or without focus), as the host last reported it.
    static inline bool inBackground = false;
    // Null: no renderer, so no frame to read.
    static inline FrameSource* frames = nullptr;
};

}  // namespace tessera
