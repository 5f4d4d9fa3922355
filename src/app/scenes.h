#pragma once
// The scenes the executable can start in (--scene NAME).
#include <string>

namespace tessera {

class Host;

constexpr const char* kDefaultScene = "game";

// Builds the named scene into the empty world. False for an unknown name.
bool BuildScene(const std::string& name, Host& host);

}  // namespace tessera
