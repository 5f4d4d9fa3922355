#pragma once
// Sound in the browser: Web Audio. Browsers let a page make sound only after the player has
// touched it, so the device starts on the first touch, click or key; what loops (the music)
// and was asked for before then starts at that moment, short effects asked for before it are
// dropped.
#include <memory>

#include "platform/audio/audio_device.h"

namespace tessera {

class WebAudio {
public:
    // nullptr when the page has no Web Audio.
    static std::unique_ptr<AudioDevice> Open(const AudioOptions& options);
};

}  // namespace tessera
