/*
 * Tells the player once, in a panel at the top of the screen, that saving fails. The reason comes
 * either from the store's event or, in Start, from a problem it already holds; both lead to Show.
 * Update counts the time on screen and then hides the panel.
 */
#include "shell/save_problem_notice.h"

#include "config/localization_service.h"
#include "platform/log.h"
#include "platform/storage/store.h"
#include "platform/time.h"
#include "platform/ui/ui.h"

namespace tessera {
namespace {
// Above the game's canvases and dialogs, under the developer console.
constexpr int kSortOrder = 9000;
}  // namespace

std::string SaveProblemNotice::TextFor(const std::string& reason) {
    // The store's reasons in the player's language; one it has no words for stays as it is.
    static const std::pair<const char*, const char*> kReasons[] = {
        {Storage::kDiskFull, "saveReasonDiskFull"},     {Storage::kReadOnly, "saveReasonReadOnly"},
        {Storage::kCannotOpen, "saveReasonCannotOpen"}, {Storage::kCannotWrite, "saveReasonCannotWrite"},
        {Storage::kInUse, "saveReasonInUse"},
    };
    std::string why = reason;
    for (const auto& [text, key] : kReasons) {
        if (reason == text) why = Translate(key);
    }
    return TranslateFormat("saveProblem", {why});
}

// text_ outlives the panel, so the canvas decides whether anything is on show.
std::string SaveProblemNotice::Showing() {
    SaveProblemNotice* notice = instance_.get();
    return notice && notice->canvas_ ? notice->text_ : std::string();
}

void SaveProblemNotice::Awake() {
    instance_ = this;
    // Subscribed in Awake, before Start asks for an earlier problem. If both report one, Show lets
    // only the first through.
    failing_ = Storage::OnWritesFailing.Subscribe([this](const std::string& reason) { Show(reason); });
}

void SaveProblemNotice::Start() {
    // The store may have found its problem before this existed.
    const std::string problem = Storage::WriteProblem();
    if (!problem.empty()) Show(problem);
}

void SaveProblemNotice::Show(const std::string& reason) {
    // Stays set after the panel hides, so a store that keeps failing does not bring it back, not
    // even with another reason.
    if (shownThisSession_) return;
    shownThisSession_ = true;
    text_ = TextFor(reason);
    TLOG_INFO("SaveProblemNotice: " << text_);
    Canvas* canvas = CreateUICanvas(kCanvasName, kSortOrder);
    canvas_ = canvas->GetObject();
    UIImage* panel = CreateUIPanel(canvas->GetObject(), "SaveProblemPanel", UIStyle::Default().darkPanelSprite);
    panel->rectTransform()->Place(UIAnchor::Top, {0, -40}, {1000, 210});
    // Touches pass through the panel and its label to the game below.
    panel->raycastTarget = false;
    UILabel* label = CreateUILabel(panel->GetObject(), "SaveProblemText", text_, 34);
    label->rectTransform()->Stretch(40, 20, 40, 20);
    label->raycastTarget = false;
    shownFor_ = 0;
}

void SaveProblemNotice::Update() {
    if (!canvas_) return;
    // Unscaled time, so the panel also goes away while the game's time is stopped.
    shownFor_ += Time::unscaledDeltaTime();
    if (shownFor_ >= kShowSeconds) Hide();
}

// Does nothing more once the canvas is gone, so the timer and OnDestroy may both call it.
void SaveProblemNotice::Hide() {
    if (canvas_) Object::Destroy(canvas_.get());
    canvas_.reset();
}

void SaveProblemNotice::OnDestroy() {
    // The handler captures `this` and has to go first. The canvas is an object of its own, so Hide
    // must remove it here.
    failing_.Unsubscribe();
    Hide();
    if (instance_.get() == this) instance_.reset();
}

}  // namespace tessera
