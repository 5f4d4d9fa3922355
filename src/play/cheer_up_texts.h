#pragma once
// The cheer-up texts shown after big clears: their localisation keys by level, and the English
// text of each key for as long as the game has no localisation table of its own.
#include <string>
#include <vector>

namespace tessera {

enum class CheerUpLevel { Low, Mid, High, Extraordinary };

// The keys of a level, in order (the text shown is drawn uniformly from them).
const std::vector<std::string>& CheerUpKeys(CheerUpLevel level);

// The English text of a cheer-up key; the key itself when it is not a cheer-up key.
std::string CheerUpEnglishText(const std::string& key);

}  // namespace tessera
