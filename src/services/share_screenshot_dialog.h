#pragma once
// ShareScreenshotUIDialog (SCREENSHOT_SHARE): the picture of a result with its caption and a
// Share button. Set writes the picture as a JPEG (quality 50) into the data folder, replacing
// an older one of that name. Share hands file and message to the share sheet, logs
// "share_high_score", tells the player what was done and closes a moment later. Closing without
// sharing logs nothing.
//
// Object names: root "ShareScreenshotDialog", "ScreenshotImage", "ShareMessage",
// "ShareStatus", "ShareButton", "ShareCloseButton".
#include <string>

#include "platform/gfx/gfx_types.h"
#include "platform/gfx/image.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "shell/base_dialog.h"

namespace tessera {

class UIImage;
class UILabel;
class UIButton;

class ShareScreenshotUIDialog : public BaseDialog {
public:
    static constexpr int kJpegQuality = 50;
    // The sprite name the picture is shown under.
    static constexpr const char* kPictureSprite = "screenshot_share";
    // How long the outcome stays on show before the dialog closes (real seconds).
    static constexpr float kOutcomeSeconds = 2.5f;

    Ref<UIImage> screenShotImage;
    Ref<UILabel> messageText;
    Ref<UILabel> statusText;
    Ref<UIButton> shareButton;
    std::string screenShotPath;
    std::string screenShotMessage;

    void Set(const Image& picture, const std::string& name, const std::string& message);
    void OnShareBtnClick();
    bool Shared() const { return shared_; }
    void OnDestroy() override;

private:
    void ShowPicture(const Image& picture);
    Routine CloseAfterOutcome();
    bool shared_ = false;
    TextureId pictureTexture_ = 0;
};

Object* ShareScreenshotDialogTemplate(Object* parent);

}  // namespace tessera
