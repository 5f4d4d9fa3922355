#pragma once
// SaveProblemNotice: tells the player, once a session, that their progress cannot be saved right
// now and why ("the disk is full"), while the store keeps what they earn and retries. A strip
// at the top of the screen, over every canvas, for kShowSeconds of real time; taps pass through.
#include <string>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class SaveProblemNotice : public Component {
public:
    static constexpr const char* kCanvasName = "SaveProblemNotice";
    static constexpr float kShowSeconds = 6.0f;

    // The text on screen now ("" when hidden).
    static std::string Showing();
    // The text for a reason given by the store.
    static std::string TextFor(const std::string& reason);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show(const std::string& reason);
    void Hide();

    Subscription failing_;
    Ref<Object> canvas_;
    std::string text_;
    float shownFor_ = 0;
    bool shownThisSession_ = false;  // the notice lives as long as the app
    inline static Ref<SaveProblemNotice> instance_;
};

}  // namespace tessera
