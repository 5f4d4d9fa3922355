#pragma once
// The review flow of a desktop: the game's own card, "Enjoying Tessera?", five stars, "Rate" and
// "Not now". "Rate" opens the product's store page through the browser (which only opens web
// addresses); the flow then completes, or fails with "STORE_PAGE_NOT_OPENED" when the page could
// not be opened. "Not now" completes it too: like a store's flow, the game never learns whether
// a review was written. Without a store page address there is no flow to offer.
#include <functional>
#include <string>

#include "platform/ref.h"
#include "platform/services/review_flow.h"

namespace tessera {

class Object;

class ReviewPrompt : public IReviewFlow {
public:
    static constexpr int kCanvasOrder = 26;
    static constexpr const char* kOpenFailed = "STORE_PAGE_NOT_OPENED";

    explicit ReviewPrompt(std::string storeUrl) : storeUrl_(std::move(storeUrl)) {}
    ~ReviewPrompt() override;

    void RequestReviewFlow(std::function<void(bool ready)> ready) override;
    void LaunchReviewFlow(std::function<void(const std::string& error)> done) override;

    // The card on show (null when none); the stars the player picked (0 to 5).
    Object* Current() const { return current_.get(); }
    int Stars() const { return stars_; }

private:
    void Finish(const std::string& error);
    void SetStars(int n);

    std::string storeUrl_;
    Ref<Object> current_;
    std::function<void(const std::string&)> done_;
    int stars_ = 0;
};

}  // namespace tessera
