#pragma once
// LoadingCircleDialog (LOADING_CIRCLE): a busy indicator over everything while something loads
// (leaderboards). No behaviour of its own; whoever opened it pops it.
#include "platform/object.h"
#include "shell/base_dialog.h"

namespace tessera {

class LoadingCircleDialog : public BaseDialog {};

Object* LoadingCircleDialogTemplate(Object* parent);

}  // namespace tessera
