/*
 * Supplies a GameSounds whose calls do nothing; Unwired returns one shared object, built on the
 * first call.
 */
#include "game/game_sounds.h"

namespace tessera {

namespace {
class Silence : public GameSounds {
public:
    void PlaySfx(const std::string&) override {}
    void PlaySfxLooped(const std::string&) override {}
    void StopAllSfx() override {}
    void PlayLaunchMusic() override {}
    void PauseLaunchMusic() override {}
};
}  // namespace

GameSounds& GameSounds::Unwired() {
    static Silence none;
    return none;
}

}  // namespace tessera
