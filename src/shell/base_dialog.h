#pragma once
// BaseDialog: the base of every dialog component. A dialog is an object tree built by its
// template and pushed by DialogManager; closing it pops it from the stack, then runs the
// callback its opener set.
#include <functional>

#include "platform/object.h"

namespace tessera {

class BaseDialog : public Component {
public:
    // Set by whoever opened the dialog; runs once the dialog has been popped.
    std::function<void()> OnCloseCallBack;
    // Pops this dialog by its object (DialogManager::PopDialog(object)), then runs
    // OnCloseCallBack. Close buttons and the back key call it; overrides clean up first and then
    // call this.
    virtual void OnClose();
};

}  // namespace tessera
