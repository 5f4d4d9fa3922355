#pragma once
// The generated "video" of the desktop ad network: a full-screen canvas over everything else
// (its own sort order, a backdrop that takes every press), coloured squares that drift and turn,
// a countdown in real time and a close button ("AdCloseButton"). When the countdown ends the
// reward is earned and the label says so; the close button then ends the ad. A "test ad" label
// ("AdTestLabel") shows in test mode.
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class UILabel;
class UIImage;

class DesktopAdVideo : public Component {
public:
    static constexpr int kSortOrder = 1000;

    // Played to the end; closed (with whether it had ended). Each runs once.
    std::function<void()> onEnded;
    std::function<void(bool ended)> onClosed;

    void Build(const std::string& title, float seconds, bool testMode);
    void Update() override;

    // Jumps to the end, as though watched.
    void Finish();
    // The close button: ends the ad (a skip unless it had ended).
    void Close();
    bool Ended() const { return ended_; }
    float SecondsLeft() const { return left_; }

private:
    void Refresh();

    float left_ = 0;
    float played_ = 0;
    bool ended_ = false;
    bool closed_ = false;
    Ref<UILabel> countdown_;
    Ref<UIImage> progress_;
    Ref<UIImage> backdrop_;
    std::vector<Ref<UIImage>> squares_;
};

}  // namespace tessera
