#include "play/cheer_up_texts.h"

#include <map>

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
    return low;
}

std::string CheerUpEnglishText(const std::string& key) {
    // The keys keep their historical spelling; the texts are spelt correctly.
    static const std::map<std::string, std::string> english{
        {"cheerUpGood", "Good!"},
        {"cheerUpCool", "Cool!"},
        {"cheerUpNeat", "Neat!"},
        {"cheerUpGreat", "Great!"},
        {"cheerUpSuperb", "Superb!"},
        {"cheerUpSupreme", "Supreme!"},
        {"cheerUpAwesome", "Awesome!"},
        {"cheerUpWonderful", "Wonderful!"},
        {"cheerUpExtreme", "Extreme!"},
        {"cheerUpExtraordinary", "Extraordinary!"},
        {"cheerUpMagnificient", "Magnificent!"},
        {"cheerUpMarvellous", "Marvellous!"},
    };
    auto it = english.find(key);
    return it != english.end() ? it->second : key;
}

}  // namespace tessera
