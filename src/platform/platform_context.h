#pragma once
// The backends the host picked for this run, for the few engine-level systems that need them
// (sound manager, sprite lookups, screenshots). Set by the host before the scene is built;
// any of them may be null in a test that does not need it.
namespace tessera {

class Renderer;
class AudioDevice;
class SpriteLibrary;
class InputEvents;
class Window;

struct PlatformContext {
    static inline Renderer* renderer = nullptr;
    static inline AudioDevice* audio = nullptr;
    static inline SpriteLibrary* sprites = nullptr;
    static inline InputEvents* input = nullptr;
    static inline Window* window = nullptr;
    static inline bool headless = true;
    // The app is in the background (minimised or without focus), as the host last reported it.
    static inline bool inBackground = false;
};

}  // namespace tessera
