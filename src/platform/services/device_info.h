#pragma once
// What the game may know about the machine it runs on: a device id for the backend's device
// sign-in, the model and the operating system, and whether the network is reachable.
//
// On a desktop the device id is an install id: 128 random bits made on the first ask and kept
// in the stored settings, so it survives restarts and belongs to this data folder only.
#include <string>

namespace tessera {

class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    virtual std::string DeviceId() = 0;
    virtual std::string DeviceModel() = 0;
    virtual std::string OperatingSystem() = 0;
    // The platform reports some network as reachable.
    virtual bool IsNetworkReachable() = 0;
};

class DesktopDeviceInfo : public IDeviceInfo {
public:
    // The stored-settings key of the install id.
    static constexpr const char* kInstallIdKey = "TESSERA_INSTALL_ID";

    std::string DeviceId() override;
    std::string DeviceModel() override;
    std::string OperatingSystem() override;
    // A desktop has no reachability service; the backend's own answers tell whether it is there.
    bool IsNetworkReachable() override { return true; }
};

}  // namespace tessera
