/*
 * Keeps the list of required interfaces and reports those still unset when asked.
 */
#include "platform/wiring.h"

#include <cstdlib>

#include "platform/log.h"

namespace tessera {

std::vector<Wiring::Entry>& Wiring::Registry() {
    // Registrations run while globals are being initialised, in no fixed order between source
    // files; a function-local static is built on first use, so the list exists for the earliest of
    // them.
    static std::vector<Entry> entries;
    return entries;
}

std::vector<std::string> Wiring::Missing() {
    std::vector<std::string> out;
    for (const Entry& e : Registry()) {
        if (!e.isSet()) out.push_back(e.name);
    }
    return out;
}

bool Wiring::CheckComplete() {
    const std::vector<std::string> missing = Missing();
    for (const std::string& name : missing) {
        TLOG_ERROR("start-up: nothing was handed in for " << name << "; the subsystem that answers it is not wired");
    }
    if (missing.empty()) return true;
#if defined(TESSERA_DEV)
    TLOG_ERROR("start-up: development build stops here until every subsystem is wired");
    std::abort();
#endif
    return false;
}

}  // namespace tessera
