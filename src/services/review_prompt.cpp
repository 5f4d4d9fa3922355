/*
 * Shows a review card and reports the player's answer through one stored callback.
 * RequestReviewFlow answers at once, LaunchReviewFlow builds the card and keeps the callback, and
 * both bottom buttons end in Finish, which removes the card and hands over the result. The picked
 * stars only change colours and the value of Stars(); they do not affect the result.
 */
#include "services/review_prompt.h"

#include "config/ui_localization.h"
#include "platform/object.h"
#include "platform/services/browser.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"

namespace tessera {
namespace {

const Color kStarOn = Color::FromHex(0xFFC83D);
const Color kStarOff = Color::FromHex(0x5A6275);

}  // namespace

// The buttons hold a plain pointer to this prompt, so the card is destroyed along with it. A
// callback still pending is dropped without being called.
ReviewPrompt::~ReviewPrompt() {
    if (Object* o = current_.get()) Object::Destroy(o);
}

void ReviewPrompt::RequestReviewFlow(std::function<void(bool)> ready) {
    ready(Browser::IsOpenable(storeUrl_) && !current_);
}

void ReviewPrompt::LaunchReviewFlow(std::function<void(const std::string&)> done) {
    // A second launch is refused before done_ is overwritten, so the first caller still gets its
    // answer.
    if (current_) {
        done("ALREADY_SHOWING");
        return;
    }
    done_ = std::move(done);
    stars_ = 0;
    Canvas* canvas = CreateUICanvas("ReviewPrompt", kCanvasOrder);
    Object* root = canvas->GetObject();
    CreateUIBackdrop(root, 0.55f);
    UIImage* card = CreateUIPanel(root, "ReviewCard", "panel");
    card->rectTransform()->Place(UIAnchor::Center, {0, 0}, {880, 700});
    Object* c = card->GetObject();
    UILabel* title = Localize(CreateUILabel(c, "Title", "", 72, DialogLook::BodyColor()), "reviewTitle");
    title->bold = true;
    title->rectTransform()->Place(UIAnchor::Top, {0, -60}, {800, 100});
    UILabel* ask = Localize(CreateUILabel(c, "Message", "", 40, DialogLook::MutedColor()), "reviewBody");
    ask->wrap = true;
    ask->rectTransform()->Place(UIAnchor::Top, {0, -170}, {780, 110});
    for (int i = 1; i <= 5; ++i) {
        UIButton* star = CreateUIButton(c, "Star" + std::to_string(i), "\xE2\x98\x85");  // a filled star
        StyleButton(star, Color::FromHex(0x000000, 0.0f), 96);
        // The offset from the middle star puts the five at x = -280, -140, 0, 140 and 280.
        star->rectTransform()->Place(UIAnchor::Center, {static_cast<float>((i - 3) * 140), 20}, {130, 130});
        star->AddListener([this, i] { SetStars(i); });
    }
    UIButton* later = LocalizeButton(CreateUIButton(c, "ReviewNotNowButton", ""), "notNow");
    StyleButton(later, DialogLook::SecondaryButton(), 52);
    later->rectTransform()->Place(UIAnchor::Bottom, {-200, 60}, {340, 140});
    later->AddListener([this] { Finish(""); });
    UIButton* rate = LocalizeButton(CreateUIButton(c, "ReviewRateButton", ""), "rate");
    StyleButton(rate, DialogLook::PrimaryButton(), 52);
    rate->rectTransform()->Place(UIAnchor::Bottom, {200, 60}, {340, 140});
    rate->AddListener([this] { Finish(Browser::OpenUrl(storeUrl_) ? "" : kOpenFailed); });
    // Must be set before SetStars, which finds the stars through current_ and would otherwise
    // leave them uncoloured.
    current_ = root;
    SetStars(0);
    PlayUIOpenAnimation(c);
}

void ReviewPrompt::SetStars(int n) {
    stars_ = n;
    Object* root = current_.get();
    if (!root) return;
    for (int i = 1; i <= 5; ++i) {
        // The names must match those given in LaunchReviewFlow. With n = 3, Star1 to Star3 light
        // up and the other two go dark.
        Object* star = root->FindDeep("Star" + std::to_string(i));
        Object* label = star ? star->FindDeep("Label") : nullptr;
        if (UILabel* text = label ? label->GetComponent<UILabel>() : nullptr) text->color = i <= n ? kStarOn : kStarOff;
    }
}

void ReviewPrompt::Finish(const std::string& error) {
    if (Object* o = current_.get()) Object::Destroy(o);
    current_ = Ref<Object>();
    // The callback is moved out and the members cleared before it runs, so it can launch a new
    // card and is called only once per launch.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(error);
}

}  // namespace tessera
