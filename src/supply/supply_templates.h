#pragma once
// Object templates of the bar: a normal holder and the power-up holder. Each is a root on the
// holder layer with a pick box and a PentominoHolder; the holder builds its piece when it starts.
#include "platform/object.h"

namespace tessera {

Object* PentominoHolderTemplate(Object* parent);
// The same with isPowerup set; it keeps the template's scale (1) in the bar.
Object* PowerupHolderTemplate(Object* parent);

}  // namespace tessera
