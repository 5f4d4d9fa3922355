#include "app/progression_setup.h"

namespace tessera {
void BuildProgression() {}
}  // namespace tessera
