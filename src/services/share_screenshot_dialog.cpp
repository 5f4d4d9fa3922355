/*
 * Builds the share dialog, fills it with a captured picture and carries out the share. The
 * template creates the widgets and stores references to them in the component; Set must then run
 * to supply the picture, file path and message that the Share button uses. A press shares once,
 * logs the event, shows the outcome and starts a timed close. The picture on screen comes from a
 * texture this dialog owns, not from the saved file.
 */
#include "services/share_screenshot_dialog.h"

#include "config/game_enums.h"
#include "config/ui_localization.h"
#include "game/analytics.h"
#include "game/game_manager.h"
#include "platform/enum_util.h"
#include "platform/gfx/jpeg_file.h"
#include "platform/gfx/renderer.h"
#include "platform/log.h"
#include "platform/platform_context.h"
#include "platform/scene/world_drawer.h"
#include "platform/services/services.h"
#include "platform/storage/store.h"
#include "platform/ui/ui.h"
#include "play/score_manager.h"
#include "services/share_texts.h"
#include "shell/dialog_look.h"

namespace tessera {
namespace {

int32_t CurrentScore() {
    ScoreManager* s = ScoreManager::Instance();
    return s ? s->Score : 0;
}

}  // namespace

void ShareScreenshotUIDialog::Set(const Image& picture, const std::string& name, const std::string& message) {
    const std::string path = Storage::DataDir() + "/" + name + ".jpg";
    if (WriteJpegFile(picture, path, kJpegQuality)) {
        screenShotPath = path;
    } else {
        TLOG_ERROR("ShareScreenshotUIDialog: the picture could not be saved; only the message can be shared");
        // An empty path marks that there is no file, so a path from an earlier Set cannot be
        // shared with the new message.
        screenShotPath.clear();
    }
    screenShotMessage = message;
    // Works from the picture in memory, so the preview appears even when saving failed. It also
    // registers the sprite name that the image is given next.
    ShowPicture(picture);
    if (UIImage* image = screenShotImage.get()) {
        image->sprite = kPictureSprite;
        image->preserveAspect = true;
        // Replaces the dark colour the template gave the still empty image.
        image->color = Color::White();
    }
    if (UILabel* caption = messageText.get()) Localize(caption, ShareTexts::shareMsg1, {std::to_string(CurrentScore())});
}

void ShareScreenshotUIDialog::ShowPicture(const Image& picture) {
    Renderer* renderer = PlatformContext::renderer;
    SpriteLibrary* sprites = PlatformContext::sprites;
    if (!renderer || !sprites || picture.Empty()) return;
    // A repeated Set reuses the texture; a new one is created when there is none yet or the update
    // is refused.
    if (pictureTexture_ == 0 || !renderer->UpdateTexture(pictureTexture_, picture)) {
        pictureTexture_ = renderer->CreateTexture(picture);
    }
    sprites->Put(kPictureSprite, pictureTexture_);
}

// The texture belongs to this dialog and is released with it; 0 stands for no texture.
void ShareScreenshotUIDialog::OnDestroy() {
    if (pictureTexture_ != 0 && PlatformContext::renderer) PlatformContext::renderer->DestroyTexture(pictureTexture_);
    pictureTexture_ = 0;
}

void ShareScreenshotUIDialog::OnShareBtnClick() {
    // The flag is not reset, so further presses while the outcome is on show neither share nor log
    // again.
    if (shared_) return;
    shared_ = true;
    if (UIButton* button = shareButton.get()) button->interactable = false;
    const ShareOutcome outcome = Services::ShareSheet().ShareImage(screenShotPath, screenShotMessage, screenShotMessage);
    GameManager* gm = GameManager::Instance();
    // Logged after the share sheet returns, whatever its outcome, so the event counts presses
    // rather than completed shares.
    Analytics::Get().LogEvent(EVT_NAME::share_high_score,
                              {{EVT_PARAM_NAME::game_mode, EnumName(gm ? gm->CurrGameMode() : GameMode::None)},
                               {EVT_PARAM_NAME::game_score, std::to_string(CurrentScore())}});
    // Two independent results pick one of four texts: copied but not opened gives copiedOnly, and
    // neither gives nothing.
    const char* key = outcome.copied ? (outcome.opened ? ShareTexts::copiedAndOpened : ShareTexts::copiedOnly)
                                             : (outcome.opened ? ShareTexts::openedOnly : ShareTexts::nothing);
    if (UILabel* status = statusText.get()) {
        Localize(status, key, {screenShotPath});
        status->GetObject()->SetActive(true);
    }
    StartRoutine(CloseAfterOutcome());
}

Routine ShareScreenshotUIDialog::CloseAfterOutcome() {
    co_await WaitRealtime(kOutcomeSeconds);
    OnClose();
}

Object* ShareScreenshotDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "ShareScreenshotDialog", "", {900, 1300}), ShareTexts::title);
    auto* dialog = f.root->AddComponent<ShareScreenshotUIDialog>();
    // The button listeners keep this reference instead of a plain pointer, so a press after the
    // dialog is gone does nothing.
    Ref<ShareScreenshotUIDialog> ref = dialog;
    Object* panel = f.panel->GetObject();

    UIImage* frame = CreateUIImage(panel, "ScreenshotFrame", "white", Color::FromHex(0x1B2338));
    frame->raycastTarget = false;
    frame->rectTransform()->Place(UIAnchor::Top, {0, -180}, {780, 640});
    UIImage* picture = CreateUIImage(frame->GetObject(), "ScreenshotImage", "", Color::FromHex(0x1B2338));
    picture->raycastTarget = false;
    // A 16 unit inset on each side leaves 748 by 608 of the 780 by 640 frame, which shows as a
    // border.
    picture->rectTransform()->Stretch(16, 16, 16, 16);
    dialog->screenShotImage = picture;

    UILabel* caption = CreateUILabel(panel, "ShareMessage", "", 56, DialogLook::BodyColor());
    caption->bold = true;
    caption->rectTransform()->Place(UIAnchor::Top, {0, -860}, {800, 80});
    dialog->messageText = caption;

    UILabel* status = CreateUILabel(panel, "ShareStatus", "", 38, DialogLook::MutedColor());
    status->wrap = true;
    status->rectTransform()->Place(UIAnchor::Top, {0, -950}, {800, 110});
    // Hidden until a share has an outcome to report; OnShareBtnClick turns it on.
    status->GetObject()->SetActive(false);
    dialog->statusText = status;

    UIButton* share = LocalizeButton(AddDialogButton(f, "ShareButton", "", DialogLook::PrimaryButton(), 60), ShareTexts::shareButton);
    share->AddListener([ref] { if (ref) ref->OnShareBtnClick(); });
    dialog->shareButton = share;
    UIButton* close = AddDialogCloseButton(f, "ShareCloseButton");
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
