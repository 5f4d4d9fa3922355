/*
 * Draws and times the generated ad. Build lays out the objects once, Update counts the time down,
 * and Refresh derives the whole picture from played_, left_ and ended_. Finish marks the reward as
 * earned and Close ends the ad, each guarded by a flag so that its callback runs once. The owner
 * can set the callbacks after Build, as long as that is before the next Update.
 */
#include "platform/services/desktop_ad_video.h"

#include <cmath>

#include "platform/time.h"
#include "platform/ui/ui.h"

namespace tessera {
namespace {

constexpr int kSquares = 9;

// Each channel runs from 0.10 to 1.0; an h of 0 gives about (1.0, 0.33, 0.33), and h repeats after
// 1.
Color Hue(float h) {
    // A bright colour wheel without a library: three phase-shifted cosines.
    auto c = [h](float shift) { return 0.55f + 0.45f * std::cos(6.2831853f * (h + shift)); };
    return Color{c(0.0f), c(0.33f), c(0.67f), 1.0f};
}

}  // namespace

// Must run before the first Update: left_ starts at 0, so an unbuilt video would end at once. Zero
// or negative seconds also end it at the first Update.
void DesktopAdVideo::Build(const std::string& title, float seconds, bool testMode) {
    left_ = seconds > 0 ? seconds : 0;
    Object* root = GetObject();
    UIImage* back = CreateUIImage(root, "AdBackdrop", "white", Color::FromHex(0x0B0F1E));
    back->rectTransform()->Stretch();
    back->raycastTarget = true;  // nothing behind the ad reacts
    backdrop_ = back;

    Object* stage = CreateUIObject("AdStage", root);
    for (int i = 0; i < kSquares; ++i) {
        UIImage* sq = CreateUIImage(stage, "AdSquare" + std::to_string(i), "mino_" + std::to_string(1 + i % 6));
        sq->rectTransform()->Place(UIAnchor::Center, {0, 0}, {150, 150});
        sq->raycastTarget = false;
        squares_.emplace_back(sq);
    }

    UILabel* name = CreateUILabel(root, "AdTitle", title, 64, Color::White());
    name->bold = true;
    name->rectTransform()->Place(UIAnchor::Top, {0, -260}, {900, 100});
    UILabel* brand = CreateUILabel(root, "AdBrand", "Squares in motion - a generated spot", 40, Color{1, 1, 1, 0.7f});
    brand->rectTransform()->Place(UIAnchor::Top, {0, -350}, {900, 70});

    UILabel* count = CreateUILabel(root, "AdCountdown", "", 56, Color::White());
    count->bold = true;
    count->rectTransform()->Place(UIAnchor::Bottom, {0, 250}, {900, 100});
    countdown_ = count;
    UIImage* barBack = CreateUIImage(root, "AdProgressBack", "white", Color{1, 1, 1, 0.18f});
    barBack->rectTransform()->Place(UIAnchor::Bottom, {0, 170}, {860, 22});
    UIImage* bar = CreateUIImage(barBack->GetObject(), "AdProgress", "white", Color::FromHex(0xF5C542));
    bar->rectTransform()->Stretch();
    bar->fillMethod = UIFillMethod::Horizontal;
    bar->fillAmount = 0;
    progress_ = bar;

    if (testMode) {
        UIImage* tag = CreateUIImage(root, "AdTestTag", "white", Color::FromHex(0xE5534B, 0.9f));
        tag->rectTransform()->Place(UIAnchor::TopLeft, {40, -60}, {250, 80});
        UILabel* test = CreateUILabel(tag->GetObject(), "AdTestLabel", "test ad", 44, Color::White());
        test->bold = true;
        test->rectTransform()->Stretch();
    }

    Ref<DesktopAdVideo> self = this;
    UIButton* close = CreateUIIconButton(root, "AdCloseButton", "icon_close", "circle", Color{1, 1, 1, 0.85f});
    close->rectTransform()->Place(UIAnchor::TopRight, {-40, -50}, {120, 120});
    close->AddListener([self] { if (self) self->Close(); });
    Refresh();
}

void DesktopAdVideo::Update() {
    // Real time: an ad plays at its own pace whatever the game's time scale.
    const float dt = Time::unscaledDeltaTime();
    // Goes on counting after the end, which keeps the squares moving until the ad is closed.
    played_ += dt;
    if (!ended_) {
        left_ -= dt;
        if (left_ <= 0) Finish();
    }
    Refresh();
}

void DesktopAdVideo::Finish() {
    // A closed video can't earn the reward any more, even if Finish is called before the object is
    // gone.
    if (ended_ || closed_) return;
    ended_ = true;
    left_ = 0;
    Refresh();
    if (auto fn = std::move(onEnded)) fn();
}

void DesktopAdVideo::Close() {
    if (closed_) return;
    closed_ = true;
    auto fn = std::move(onClosed);
    onClosed = nullptr;
    // ended_ tells a skip from a full view; the object is destroyed only after the callback has
    // returned.
    if (fn) fn(ended_);
    Object::Destroy(GetObject());
}

void DesktopAdVideo::Refresh() {
    if (UILabel* count = countdown_.get()) {
        // Rounded up: 4.2 seconds left reads 5, and 0 isn't shown while time remains.
        count->text = ended_ ? "Reward earned - close the ad"
                             : "Reward in " + std::to_string(static_cast<int>(std::ceil(left_)));
    }
    // Before the end this sum stays at the full length: 2 played and 3 left of 5 fill the bar to
    // 0.4. A length of 0 counts as full, which avoids dividing by 0.
    const float total = played_ + (ended_ ? 0 : left_);
    if (UIImage* bar = progress_.get()) bar->fillAmount = ended_ || total <= 0 ? 1.0f : played_ / total;
    for (size_t i = 0; i < squares_.size(); ++i) {
        UIImage* sq = squares_[i].get();
        if (!sq) continue;
        const float k = static_cast<float>(i);
        // Speed and starting phase differ by square, so they don't move as one; square 8 swings up
        // to 420 across and 580 up or down.
        const float t = played_ * (0.6f + 0.07f * k) + k * 0.7f;
        sq->rectTransform()->SetAnchoredPosition({std::sin(t * 1.3f) * (260 + 20 * k), std::cos(t) * (380 + 25 * k)});
        sq->GetObject()->SetLocalRotation(std::fmod(played_ * (40 + 9 * k), 360.0f));
        sq->GetObject()->SetLocalScale(0.7f + 0.35f * (0.5f + 0.5f * std::sin(t * 2.1f)));
    }
    if (UIImage* back = backdrop_.get()) {
        // One turn of the wheel takes 25 seconds; the small factors keep the backdrop dark behind
        // the white text.
        const Color c = Hue(0.04f * played_);
        back->color = Color{0.05f + 0.12f * c.r, 0.06f + 0.12f * c.g, 0.12f + 0.14f * c.b, 1.0f};
    }
}

}  // namespace tessera
