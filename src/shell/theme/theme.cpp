/*
 * Turns a JSON text into a list of Theme values. ReadThemes parses the document and hands each
 * entry to Reader::ThemeFrom, which fills a default Theme through small helpers for colours, texts
 * and backgrounds. An absent or null key keeps the default, while a wrong value ends the whole
 * read: the place goes into the caller's error string and false travels back up. A character
 * sprite becomes a function that builds the figure later, once it is given a parent.
 */
#include "shell/theme/theme.h"

#include <nlohmann/json.hpp>

#include "platform/tween.h"
#include "platform/ui/ui.h"

namespace tessera {

// Accepts "#" plus exactly six or eight hex digits in either case; anything else gives nullopt.
// Eight digits just fill the 32 bits of `v`, so the sum cannot overflow.
std::optional<Color> ParseHexColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint32_t v = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char ch = text[i];
        uint32_t d = 0;
        if (ch >= '0' && ch <= '9') d = static_cast<uint32_t>(ch - '0');
        else if (ch >= 'a' && ch <= 'f') d = static_cast<uint32_t>(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F') d = static_cast<uint32_t>(ch - 'A' + 10);
        else return std::nullopt;
        v = v * 16 + d;
    }
    if (text.size() == 7) return Color::FromHex(v);
    // The last two digits are the alpha: "#FF800080" splits into 0xFF8000 and 0x80, which is 128 /
    // 255, about 0.5.
    return Color::FromHex(v >> 8, static_cast<float>(v & 0xFF) / 255.0f);
}

// Returns a maker, not a figure. The lambda holds its own copy of the sprite name, so it can run
// long after the theme was read and build a new figure on each call.
std::function<Object*(Object*)> CharacterTemplate(std::string sprite) {
    return [sprite](Object* parent) -> Object* {
        UIImage* figure = CreateUIImage(parent, "Character", sprite);
        figure->preserveAspect = true;
        // The figure is decoration, so it is kept out of pointer hits.
        figure->raycastTarget = false;
        figure->rectTransform()->Stretch(0, 0, 0, 0);
        Object* o = figure->GetObject();
        // A slow breath, so the figure looks alive on the menu.
        Tweens::Scale(o, Vec3{1.03f, 0.97f, 1}, 1.4f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        return o;
    };
}

namespace {

using Json = nlohmann::json;

// The reading helpers return true on success, which includes a missing key, and false once Fail
// has set the error. `error` refers to the caller's string, so a Reader must not outlive it.
struct Reader {
    std::string& error;

    // Returns false in every case, so a caller can report and leave in one statement. Nested paths
    // add up to texts such as "themes[1].bgBoard.bgColor: ...".
    bool Fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }
    bool ColorAt(const Json& j, const char* key, Color& out, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string()) return Fail(where + "." + key, "a colour is a text \"#RRGGBB\" or \"#RRGGBBAA\"");
        std::optional<Color> c = ParseHexColor(it->get<std::string>());
        if (!c) return Fail(where + "." + key, "\"" + it->get<std::string>() + "\" is not a colour");
        // Written only after the parse succeeded, so a failed read leaves `out` as it was.
        out = *c;
        return true;
    }
    bool TextAt(const Json& j, const char* key, std::string& out, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string()) return Fail(where + "." + key, "must be a text");
        out = it->get<std::string>();
        return true;
    }
    bool Background(const Json& j, const char* key, BgColorSprite& out, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return true;
        const std::string here = where + "." + key;
        if (!it->is_object()) return Fail(here, "must be an object");
        if (!ColorAt(*it, "bgColor", out.bgColor, here)) return false;
        std::string sprite;
        if (!TextAt(*it, "bgSprite", sprite, here)) return false;
        // Empty text counts as not given here and keeps the present bgSprite, whereas TextAt
        // called straight on a field lets an empty text overwrite it.
        if (!sprite.empty()) out.bgSprite = sprite;
        return true;
    }
    // `t` arrives with its defaults and may be half filled when this returns false, so the caller
    // has to discard it then.
    bool ThemeFrom(const Json& j, Theme& t, const std::string& where) {
        if (!j.is_object()) return Fail(where, "a theme is an object");
        if (!TextAt(j, "themeName", t.themeName, where)) return false;
        std::string type;
        if (!TextAt(j, "THEME_TYPE", type, where)) return false;
        if (!type.empty() && !TryParseEnum(type, t.THEME_TYPE)) return Fail(where + ".THEME_TYPE", "\"" + type + "\" is no theme");
        if (!ColorAt(j, "defaultColor", t.defaultColor, where)) return false;
        if (!ColorAt(j, "defaultTextShadowColor", t.defaultTextShadowColor, where)) return false;
        if (auto it = j.find("colorList"); it != j.end() && !it->is_null()) {
            // An empty list is an error, unlike an absent one, which keeps the default colours.
            if (!it->is_array() || it->empty()) return Fail(where + ".colorList", "must be a list of colours");
            // Collected aside first, so the default list is replaced as a whole and never mixed
            // with new colours.
            std::vector<Color> colors;
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& c = (*it)[i];
                // The type test keeps get<std::string>() from throwing; a number in the list is
                // reported like an unreadable colour.
                std::optional<Color> parsed = c.is_string() ? ParseHexColor(c.get<std::string>()) : std::nullopt;
                if (!parsed) return Fail(where + ".colorList[" + std::to_string(i) + "]", "is not a colour");
                colors.push_back(*parsed);
            }
            t.colorList = std::move(colors);
        }
        if (!ColorAt(j, "gridShadowColor", t.gridShadowColor, where)) return false;
        if (!ColorAt(j, "gridDefaultColor", t.gridDefaultColor, where)) return false;
        std::string character;
        if (!TextAt(j, "uiCharacter", character, where)) return false;
        if (!character.empty()) t.uiCharacterTemplate = CharacterTemplate(character);
        if (!Background(j, "bgUIMainMenu", t.bgUIMainMenu, where)) return false;
        if (!Background(j, "bgIngame", t.bgIngame, where)) return false;
        if (!Background(j, "bgIngameHoder", t.bgIngameHoder, where)) return false;
        if (!Background(j, "bgBoard", t.bgBoard, where)) return false;
        if (!TextAt(j, "ingameGridUnitSprite", t.ingameGridUnitSprite, where)) return false;
        if (!TextAt(j, "ingamePentominoSprite", t.ingamePentominoSprite, where)) return false;
        if (auto it = j.find("gridAndHolderLineEffect"); it != j.end() && !it->is_null()) {
            const std::string here = where + ".gridAndHolderLineEffect";
            // The keys inside are optional one by one, so a theme can change one effect colour and
            // keep the other.
            if (!it->is_object()) return Fail(here, "must be an object");
            if (!ColorAt(*it, "gridEffectColor", t.gridAndHolderLineEffect.gridEffectColor, here)) return false;
            if (!ColorAt(*it, "holderEffectColor", t.gridAndHolderLineEffect.holderEffectColor, here)) return false;
        }
        if (auto it = j.find("gridBgFlashColor"); it != j.end() && !it->is_null()) {
            const std::string here = where + ".gridBgFlashColor";
            if (!it->is_object()) return Fail(here, "must be an object");
            if (!ColorAt(*it, "flashMidColor", t.gridBgFlashColor.flashMidColor, here)) return false;
            if (!ColorAt(*it, "flashHighColor", t.gridBgFlashColor.flashHighColor, here)) return false;
            if (!ColorAt(*it, "flashGameOverColor", t.gridBgFlashColor.flashGameOverColor, here)) return false;
        }
        return ColorAt(j, "cameraBackground", t.cameraBackground, where);
    }
};

}  // namespace

// `error` is written only on failure; after success it holds whatever the caller had put there.
std::optional<std::vector<Theme>> ReadThemes(const std::string& text, std::string& error) {
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    // A root that is not an object yields end() as well, so the one test below covers a wrong
    // root, a missing key and an unusable list.
    auto list = j.is_object() ? j.find("themes") : j.end();
    if (list == j.end() || !list->is_array() || list->empty()) {
        error = "\"themes\" must be a list of at least one theme";
        return std::nullopt;
    }
    Reader reader{error};
    std::vector<Theme> themes;
    for (size_t i = 0; i < list->size(); ++i) {
        Theme t;
        // One bad entry rejects the document, and themes already read are dropped with it. Indexes
        // count from 0, so "themes[1]" names the second theme.
        if (!reader.ThemeFrom((*list)[i], t, "themes[" + std::to_string(i) + "]")) return std::nullopt;
        themes.push_back(std::move(t));
    }
    return themes;
}

}  // namespace tessera
