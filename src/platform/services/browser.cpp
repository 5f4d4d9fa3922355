/*
 * Screens an address, then hands it on for opening. OpenUrl applies IsOpenable before it calls the
 * installed opener; SystemUrlOpener uses window.open in a page and SDL elsewhere. The opener
 * checks nothing itself, so calls must go through OpenUrl.
 */
#include "platform/services/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL.h>
#endif

#include <algorithm>
#include <cctype>

#include "platform/log.h"
#include "platform/services/services.h"

namespace tessera {
namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = 0;
    for (; prefix[n]; ++n) {
        if (n >= s.size() || std::tolower(static_cast<unsigned char>(s[n])) != prefix[n]) return false;
    }
    return true;
}

}  // namespace

bool Browser::IsOpenable(const std::string& url) {
    if (url.empty()) return false;
    // Control characters or spaces never belong in an address we hand to the system.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; })) {
        return false;
    }
    return StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "mailto:");
}

bool Browser::OpenUrl(const std::string& url) {
    if (url.empty()) return false;
    if (!IsOpenable(url)) {
        TLOG_ERROR("browser: refused to open '" << url << "' (only http, https and mailto addresses are opened)");
        return false;
    }
    return Services::UrlOpener().Open(url);
}

bool SystemUrlOpener::Open(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // With noopener the call gives back no window, so true means only that the page was asked.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    TLOG_INFO("browser: opened " << url);
    return true;
#else
    // Headless runs count as success, so callers take the same path as with a window.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        TLOG_INFO("browser: no window in this run; would open " << url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        TLOG_ERROR("browser: could not open " << url << ": " << SDL_GetError());
        return false;
    }
    TLOG_INFO("browser: opened " << url);
    return true;
#endif
}

}  // namespace tessera
