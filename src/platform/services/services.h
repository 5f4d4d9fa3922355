#pragma once
// The platform services currently in use. The app installs the implementations it picks at
// start-up; tests install fakes. Until something is installed, each accessor hands out a local
// implementation created on first use, so game code can always call through.
//
// One Get/Set pair per service. Adding a service: declare its interface in its own header in this
// folder, add the pair here, and a default in services.cpp.
//
// Main thread only (installing while a worker uses a service is not supported).
#include <memory>

#include "platform/services/ad_client.h"
#include "platform/services/browser.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/device_info.h"
#include "platform/services/game_services.h"
#include "platform/services/http_transport.h"
#include "platform/services/native_alerts.h"
#include "platform/services/local_notifications.h"
#include "platform/services/remote_config.h"
#include "platform/services/share_sheet.h"

namespace tessera {

class Services {
public:
    static IRemoteConfigClient& RemoteConfig();
    // nullptr puts the default local client back.
    static void SetRemoteConfig(std::shared_ptr<IRemoteConfigClient> client);

    static ICrashReporter& CrashReporter();
    // nullptr puts the default local reporter back.
    static void SetCrashReporter(std::shared_ptr<ICrashReporter> reporter);

    // The backend's transport. The default is HttpLibTransport (FetchTransport in a browser).
    static IHttpTransport& Http();
    static void SetHttp(std::shared_ptr<IHttpTransport> transport);
    // Headless hosts, between frames: waits for the requests in flight, if a transport exists.
    static void WaitForNetwork();

    static IGameServices& GameServices();
    static void SetGameServices(std::shared_ptr<IGameServices> services);

    static IDeviceInfo& DeviceInfo();
    static void SetDeviceInfo(std::shared_ptr<IDeviceInfo> info);

    static INativeAlerts& NativeAlerts();
    static void SetNativeAlerts(std::shared_ptr<INativeAlerts> alerts);
    // Local reminders; the default is the desktop schedule with a log line for a display.
    static ILocalNotifications& Notifications();
    // nullptr puts the default back.
    static void SetNotifications(std::shared_ptr<ILocalNotifications> notifications);

    // Sharing a picture with a message; the default is the desktop sheet.
    static IShareSheet& ShareSheet();
    static void SetShareSheet(std::shared_ptr<IShareSheet> sheet);

    // Rewarded videos and interstitials; the default is the desktop network (fills, 1 s loads).
    static IAdClient& Ads();
    static void SetAds(std::shared_ptr<IAdClient> ads);

    // Opening a checked web address (Browser::OpenUrl checks it); the default is the system's
    // browser.
    static IUrlOpener& UrlOpener();
    static void SetUrlOpener(std::shared_ptr<IUrlOpener> opener);

    // Every service back to its default (tests).
    static void ResetAll();

    // At exit, before anything a worker can reach goes: the remote-configuration fetch and the
    // network requests under way end (each bounded by its time-outs) and their threads are
    // joined, then every service is dropped. What they posted to the main thread and can no
    // longer run is dropped too. The storage worker is the store's (Storage::Close).
    static void StopWorkers();
};

}  // namespace tessera
