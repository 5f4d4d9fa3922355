#pragma once
// DialogManager: the stack of open dialogs over the current screen. Each push builds a fresh
// dialog from its template under `parent`; each pop deactivates and destroys it. Pops are not
// restricted to the top: closing any dialog removes exactly that one.
#include <map>
#include <vector>

#include "platform/routine.h"

#include "shell/dialog_ids.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/single_instance.h"

namespace tessera {

struct DialogData {
    DIALOGS dIALOGS = DIALOGS::PAUSE;
    Template dialogTemplate = nullptr;  // in dialogDataList
    Ref<Object> dialogObject;           // in PushedDialogDatas: the live instance
};

class DialogManager : public Component, public SingleInstance<DialogManager> {
public:
    inline static Event<DIALOGS>& PopDialogEvent = DialogEvents::PopDialogEvent;
    inline static Event<DIALOGS>& OnDialogPushEvent = DialogEvents::OnDialogPushEvent;

    // Scene set-up, before Awake: the container and one template per id.
    Ref<Object> parent;
    std::vector<DialogData> dialogDataList;

    // Builds the dialog of `id` under parent and returns its root, or null without a template.
    Object* PushDialog(DIALOGS id);
    void PopDialog(const DialogData& entry);
    void PopDialog(Object* dialogObject);
    void PopDialog(DIALOGS id);
    void PopDialogWithDelay(DIALOGS id, float delay);
    int DialogCount() const;
    bool IsShowingDialog(DIALOGS id) const;
    // Open dialogs, oldest first; the last is the top.
    const std::vector<DialogData>& PushedDialogDatas() const;

    void Awake() override;
    void OnDestroy() override;

private:
    Routine RaisePushEvent(DIALOGS id);
    Routine PopWithDelay(DIALOGS id, float delay);

    std::map<DIALOGS, Template> dialogDataDic_;
    std::vector<DialogData> pushed_;
};

}  // namespace tessera
