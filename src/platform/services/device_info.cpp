/*
 * Answers what machine this is from uname, and makes an install id on the first ask, which is read
 * back from Prefs afterwards.
 */
#include "platform/services/device_info.h"

#include <sys/utsname.h>

#include <cstdio>
#include <random>

#include "platform/log.h"
#include "platform/storage/prefs.h"

namespace tessera {
namespace {

// Accepts exactly what NewInstallId produces: 32 lowercase hex digits. Uppercase fails too, and
// DeviceId then replaces the id.
bool LooksLikeInstallId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string NewInstallId() {
    std::random_device rd;
    std::string out;
    char buf[9];
    for (int i = 0; i < 4; ++i) {
        // Zero padding keeps each of the four parts at 8 digits (0x1f gives "0000001f"), so the
        // total is 32; the ninth byte of buf is the terminator.
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
        out += buf;
    }
    return out;
}

}  // namespace

std::string DesktopDeviceInfo::DeviceId() {
    std::string id = Prefs::GetString(kInstallIdKey);
    if (LooksLikeInstallId(id)) return id;
    if (!id.empty()) TLOG_ERROR("stored install id is malformed; a new one is made");
    id = NewInstallId();
    Prefs::SetString(kInstallIdKey, id);
    return id;
}

std::string DesktopDeviceInfo::DeviceModel() {
    utsname u{};
    if (uname(&u) != 0) return "Desktop";
    return std::string("Desktop ") + u.machine;
}

std::string DesktopDeviceInfo::OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.release;
}

}  // namespace tessera
