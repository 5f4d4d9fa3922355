#include "platform/services/services.h"

namespace tessera {
namespace {

struct Registry {
    std::shared_ptr<IRemoteConfigClient> remoteConfig;
    std::shared_ptr<ICrashReporter> crashReporter;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

IRemoteConfigClient& Services::RemoteConfig() {
    auto& slot = TheRegistry().remoteConfig;
    if (!slot) slot = std::make_shared<LocalRemoteConfigClient>();
    return *slot;
}

void Services::SetRemoteConfig(std::shared_ptr<IRemoteConfigClient> client) {
    TheRegistry().remoteConfig = std::move(client);
}

ICrashReporter& Services::CrashReporter() {
    auto& slot = TheRegistry().crashReporter;
    if (!slot) slot = std::make_shared<LocalCrashReporter>();
    return *slot;
}

void Services::SetCrashReporter(std::shared_ptr<ICrashReporter> reporter) {
    TheRegistry().crashReporter = std::move(reporter);
}

void Services::ResetAll() {
    TheRegistry().remoteConfig.reset();
    TheRegistry().crashReporter.reset();
}

}  // namespace tessera
