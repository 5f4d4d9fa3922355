/*
 * Keeps one process-wide slot per service and hands out whatever it holds. An accessor that finds
 * its slot empty builds the default there first; a setter replaces the slot, and a null pointer
 * empties it so that the next access builds the default again. Nothing here takes a lock, so calls
 * belong on one thread. StopWorkers is the orderly way down: it waits for the fetch and the
 * network before dropping everything.
 */
#include "platform/services/services.h"

#include "platform/main_thread.h"

#include "platform/services/desktop_ad_network.h"
#include "platform/services/desktop_notifications.h"

namespace tessera {
namespace {

// The slots share ownership with whoever installed the service. Accessors return plain references,
// which may dangle once the slot is replaced or reset, so callers should ask again rather than
// keep them.
struct Registry {
    std::shared_ptr<IRemoteConfigClient> remoteConfig;
    std::shared_ptr<ICrashReporter> crashReporter;
    std::shared_ptr<IHttpTransport> http;
    std::shared_ptr<IGameServices> gameServices;
    std::shared_ptr<IDeviceInfo> deviceInfo;
    std::shared_ptr<INativeAlerts> nativeAlerts;
    std::shared_ptr<ILocalNotifications> notifications;
    std::shared_ptr<IShareSheet> shareSheet;
    std::shared_ptr<IAdClient> ads;
    std::shared_ptr<IUrlOpener> urlOpener;
};

// T is the interface and Default the class built for an empty slot; Default needs a constructor
// without arguments.
template <typename T, typename Default>
T& GetOrMake(std::shared_ptr<T>& slot) {
    if (!slot) slot = std::make_shared<Default>();
    return *slot;
}

// Built on the first call, so static initialisation order in other sources does not matter.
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

#ifdef __EMSCRIPTEN__
IHttpTransport& Services::Http() { return GetOrMake<IHttpTransport, FetchTransport>(TheRegistry().http); }
#else
IHttpTransport& Services::Http() { return GetOrMake<IHttpTransport, HttpLibTransport>(TheRegistry().http); }
#endif
void Services::WaitForNetwork() {
    // Reads the slot directly, because Http() would create a transport just to wait for it. The
    // local copy keeps the transport alive through the wait even if the slot changes.
    if (auto t = TheRegistry().http) t->WaitIdle();
}
void Services::SetHttp(std::shared_ptr<IHttpTransport> transport) { TheRegistry().http = std::move(transport); }

IGameServices& Services::GameServices() {
    return GetOrMake<IGameServices, DesktopGameServices>(TheRegistry().gameServices);
}
void Services::SetGameServices(std::shared_ptr<IGameServices> services) {
    TheRegistry().gameServices = std::move(services);
}

IDeviceInfo& Services::DeviceInfo() { return GetOrMake<IDeviceInfo, DesktopDeviceInfo>(TheRegistry().deviceInfo); }
void Services::SetDeviceInfo(std::shared_ptr<IDeviceInfo> info) { TheRegistry().deviceInfo = std::move(info); }

INativeAlerts& Services::NativeAlerts() {
    return GetOrMake<INativeAlerts, LocalNativeAlerts>(TheRegistry().nativeAlerts);
}
void Services::SetNativeAlerts(std::shared_ptr<INativeAlerts> alerts) { TheRegistry().nativeAlerts = std::move(alerts); }
ILocalNotifications& Services::Notifications() {
    auto& slot = TheRegistry().notifications;
    // Built by hand because this default needs a display passed to its constructor, which
    // GetOrMake cannot do.
    if (!slot) slot = std::make_shared<DesktopNotifications>(std::make_unique<LogNotificationDisplay>());
    return *slot;
}

void Services::SetNotifications(std::shared_ptr<ILocalNotifications> notifications) {
    TheRegistry().notifications = std::move(notifications);
}

IShareSheet& Services::ShareSheet() { return GetOrMake<IShareSheet, DesktopShareSheet>(TheRegistry().shareSheet); }
void Services::SetShareSheet(std::shared_ptr<IShareSheet> sheet) { TheRegistry().shareSheet = std::move(sheet); }

void Services::StopWorkers() {
    Registry& r = TheRegistry();
    // The fetch first: its completion may start requests; then the network; then the rest.
    if (r.remoteConfig) r.remoteConfig->WaitForFetch();
    // Dropped before the network wait, so the client cannot start another fetch from this slot
    // while requests finish.
    r.remoteConfig.reset();
    if (r.http) r.http->WaitIdle();
    r.http.reset();
    // The two slots emptied above are reset again without effect, unless something filled them in
    // the meantime.
    ResetAll();
    // Last, so that anything posted during the waits or while the services were being destroyed is
    // discarded too.
    MainThread::Clear();
}
IAdClient& Services::Ads() { return GetOrMake<IAdClient, DesktopAdNetwork>(TheRegistry().ads); }
void Services::SetAds(std::shared_ptr<IAdClient> ads) { TheRegistry().ads = std::move(ads); }

IUrlOpener& Services::UrlOpener() { return GetOrMake<IUrlOpener, SystemUrlOpener>(TheRegistry().urlOpener); }
void Services::SetUrlOpener(std::shared_ptr<IUrlOpener> opener) { TheRegistry().urlOpener = std::move(opener); }

// Does not wait for work under way, apart from what a service's own destructor does. An object
// that someone else still owns lives on; the next accessor call builds a fresh default all the
// same.
void Services::ResetAll() {
    TheRegistry().urlOpener.reset();
    TheRegistry().ads.reset();
    TheRegistry().shareSheet.reset();
    TheRegistry().notifications.reset();
    TheRegistry().remoteConfig.reset();
    TheRegistry().crashReporter.reset();
    TheRegistry().http.reset();
    TheRegistry().gameServices.reset();
    TheRegistry().deviceInfo.reset();
    TheRegistry().nativeAlerts.reset();
}

}  // namespace tessera
