#pragma once
// OutOfCoinsDialog (OUT_OF_COINS): tells the player a purchase needs more coins.
// A plain stand-in: the reward-dialog work replaces it with the full dialog (coins for a
// rewarded video, its stored keys). Root "OutOfCoinsDialog", close button
// "OutOfCoinsCloseButton".
#include "platform/object.h"
#include "shell/base_dialog.h"

namespace tessera {

class OutOfCoinsDialog : public BaseDialog {};

Object* OutOfCoinsDialogTemplate(Object* parent);

}  // namespace tessera
