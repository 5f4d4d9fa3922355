/*
 * Turns the scene's template list into a lookup by id, then opens and closes dialogs from it.
 * PushDialog builds, lists, activates and logs a dialog, and leaves its event to a routine. The
 * other pops lead to the PopDialog that takes an entry, which unlists and hides the dialog, raises
 * the event and then destroys the object. Awake fills the lookup, so a push before it finds no
 * template.
 */
#include "shell/dialog_manager.h"

#include <algorithm>
#include <string>

#include "game/analytics.h"
#include "platform/log.h"

namespace tessera {
namespace {
void LogDialog(EVT_NAME event, DIALOGS id) {
    Analytics::Get().LogEvent(event, {{EVT_PARAM_NAME::dialog_name, EnumName(id)}});
}

}  // namespace

void DialogManager::Awake() {
    if (!ClaimInstance()) return;
    dialogDataDic_.clear();
    for (const DialogData& d : dialogDataList) {
        if (!d.dialogTemplate) {
            TLOG_ERROR("DialogManager: dialog " << EnumName(d.dIALOGS) << " has no template; it will not open");
            continue;
        }
        if (!dialogDataDic_.emplace(d.dIALOGS, d.dialogTemplate).second) {
            TLOG_ERROR("DialogManager: dialog " << EnumName(d.dIALOGS) << " is listed twice; the first template is used");
        }
    }
}

void DialogManager::OnDestroy() {
    ReleaseInstance();
}

Object* DialogManager::PushDialog(DIALOGS id) {
    auto it = dialogDataDic_.find(id);
    if (it == dialogDataDic_.end()) {
        TLOG_DEBUG("DialogManager: no template for dialog " << EnumName(id));
        return nullptr;
    }
    Object* dialog = it->second(parent.get());
    if (!dialog) {
        TLOG_ERROR("DialogManager: the template of dialog " << EnumName(id) << " built nothing");
        return nullptr;
    }
    if (dialog->Parent() != parent.get()) dialog->SetParent(parent.get(), false);
    DialogData entry;
    entry.dIALOGS = id;
    entry.dialogObject = dialog;
    pushed_.push_back(entry);
    dialog->SetActive(true);
    // The event waits for the end of the frame, so the caller can finish setting up the returned
    // dialog before listeners hear of it. While the manager is inactive no push event is raised.
    if (IsActiveAndEnabled()) StartRoutine(RaisePushEvent(id));
    LogDialog(EVT_NAME::dialog_push, id);
    return dialog;
}

Routine DialogManager::RaisePushEvent(DIALOGS id) {
    co_await EndOfFrame();
    OnDialogPushEvent.Raise(id);
}

void DialogManager::PopDialog(const DialogData& entry) {
    // `entry` may live in the list it is removed from.
    const DialogData popped = entry;
    auto it = std::find_if(pushed_.begin(), pushed_.end(), [&](const DialogData& d) {
        return d.dIALOGS == popped.dIALOGS && d.dialogObject == popped.dialogObject;
    });
    // Unlisted before the event is raised, so a listener that asks for DialogCount no longer finds
    // this dialog counted.
    if (it != pushed_.end()) pushed_.erase(it);
    Object* object = popped.dialogObject.get();
    if (object) object->SetActive(false);
    LogDialog(EVT_NAME::dialog_pop, popped.dIALOGS);
    PopDialogEvent.Raise(popped.dIALOGS);
    // A listener may have destroyed the dialog already, so the Ref is read again after the event.
    if (object && popped.dialogObject) Object::Destroy(object);
}

void DialogManager::PopDialog(Object* dialogObject) {
    if (pushed_.empty()) {
        TLOG_ERROR("Somthing is wrong ur are trying pop dialog that is behind");
        return;
    }
    for (const DialogData& d : pushed_) {
        if (dialogObject && d.dialogObject == dialogObject) {
            // This call erases from the list being walked, so the loop has to end here.
            PopDialog(d);
            return;
        }
    }
}

void DialogManager::PopDialog(DIALOGS id) {
    // Searches from the oldest entry: with one id open twice, the lower dialog closes first.
    for (const DialogData& d : pushed_) {
        if (d.dIALOGS == id) {
            PopDialog(d);
            return;
        }
    }
}

void DialogManager::PopDialogWithDelay(DIALOGS id, float delay) {
    if (!IsActiveAndEnabled()) {
        PopDialog(id);
        return;
    }
    StartRoutine(PopWithDelay(id, delay));
}

Routine DialogManager::PopWithDelay(DIALOGS id, float delay) {
    if (delay > 0) co_await Wait(delay);
    // The id is looked up after the wait, so a dialog closed in the meantime makes this do
    // nothing.
    PopDialog(id);
}

int DialogManager::DialogCount() const { return static_cast<int>(pushed_.size()); }

bool DialogManager::IsShowingDialog(DIALOGS id) const {
    return std::any_of(pushed_.begin(), pushed_.end(), [id](const DialogData& d) { return d.dIALOGS == id; });
}

const std::vector<DialogData>& DialogManager::PushedDialogDatas() const { return pushed_; }

}  // namespace tessera
