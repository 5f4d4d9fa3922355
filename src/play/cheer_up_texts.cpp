/*
 * Maps a cheer-up level to its fixed list of localisation keys, kept in function-local statics so
 * that the returned reference stays valid after the call.
 */
#include "play/cheer_up_texts.h"

namespace tessera {

const std::vector<std::string>& CheerUpKeys(CheerUpLevel level) {
    static const std::vector<std::string> low{"cheerUpGood", "cheerUpCool", "cheerUpNeat"};
    static const std::vector<std::string> mid{"cheerUpGreat", "cheerUpSuperb"};
    static const std::vector<std::string> high{"cheerUpSupreme", "cheerUpAwesome", "cheerUpWonderful",
                                               "cheerUpExtreme"};
    static const std::vector<std::string> extraordinary{"cheerUpExtraordinary", "cheerUpMagnificient",
                                                        "cheerUpMarvellous"};
    switch (level) {
        case CheerUpLevel::Low: return low;
        case CheerUpLevel::Mid: return mid;
        case CheerUpLevel::High: return high;
        case CheerUpLevel::Extraordinary: return extraordinary;
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return low;
}

}  // namespace tessera
