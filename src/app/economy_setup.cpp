#include "app/economy_setup.h"

namespace tessera {
void BuildEconomy() {}
}  // namespace tessera
