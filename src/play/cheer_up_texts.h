#pragma once
// The cheer-up texts shown after big clears: their localisation keys by level (the keys keep
// their historical spelling; the texts are spelt correctly).
#include <string>
#include <vector>

namespace tessera {

enum class CheerUpLevel { Low, Mid, High, Extraordinary };

// The keys of a level, in order (the text shown is drawn uniformly from them).
const std::vector<std::string>& CheerUpKeys(CheerUpLevel level);

}  // namespace tessera
