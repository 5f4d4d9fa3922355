// The platform services of the browser build that have no desktop form here: the backend's
// transport over fetch, the share sheet and reminders.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "platform/log.h"
#include "platform/services/desktop_notifications.h"
#include "platform/services/http_transport.h"
#include "platform/services/share_sheet.h"

namespace tessera {
namespace {

// What a request in flight needs until the browser answers.
struct FetchCall {
    // Kept whole because the fetch reads the body through a pointer into it, and Finish names its
    // baseUrl in the error text.
    HttpRequest request;
    std::string url;
    // Header names and values in turn: name, value, name, value. The list must be complete before
    // pointers into it are taken, since a growing vector moves its strings.
    std::vector<std::string> headerText;
    // Pointers into headerText, ended by a null, the form emscripten_fetch expects.
    std::vector<const char*> headers;
    std::function<void(HttpResponse)> done;
};

// Takes ownership of the FetchCall back from userData, so it is freed when this returns. A status
// of 0 means that no HTTP answer came, and only then is transportError set; a 404 keeps its status
// and body for the caller to judge.
void Finish(emscripten_fetch_t* fetch, bool transportOk) {
    std::unique_ptr<FetchCall> call(static_cast<FetchCall*>(fetch->userData));
    HttpResponse response;
    response.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    if (fetch->status == 0) {
        // The browser gives no reason for a refused, timed-out or cross-origin-blocked request.
        response.transportError = std::string("no answer from ") + call->request.baseUrl + " (" +
                                  (fetch->statusText[0] ? fetch->statusText : "network error") + ")";
    }
    // The body and the status text live in the fetch, so it is closed only after both have been
    // copied, and before the callback runs.
    emscripten_fetch_close(fetch);
    if (call->done) call->done(std::move(response));
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, false); }

}  // namespace

// Returns before the answer is there, so everything the browser reads later moves into a heap
// FetchCall. The callback comes from Finish, or from within this call when no request could be
// started.
void FetchTransport::Post(HttpRequest request, std::function<void(HttpResponse)> done) {
    auto call = std::make_unique<FetchCall>();
    call->request = std::move(request);
    call->done = std::move(done);
    call->url = call->request.baseUrl + call->request.path;
    bool hasType = false;
    for (const auto& [name, value] : call->request.headers) {
        call->headerText.push_back(name);
        call->headerText.push_back(value);
        // HTTP header names ignore case, so a caller's "content-type" also keeps the JSON default
        // from being added.
        if (strcasecmp(name.c_str(), "Content-Type") == 0) hasType = true;
    }
    if (!hasType) {
        call->headerText.push_back("Content-Type");
        call->headerText.push_back("application/json");
    }
    // Taken only now that headerText has its final size.
    for (const std::string& h : call->headerText) call->headers.push_back(h.c_str());
    call->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = call->headers.data();
    attr.requestData = call->request.body.data();
    attr.requestDataSize = call->request.body.size();
    // One limit covers both phases: 5 seconds to connect and 10 to read give 15000 ms.
    attr.timeoutMSecs = static_cast<unsigned>((call->request.connectTimeoutSeconds + call->request.readTimeoutSeconds) * 1000);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    // From here the request owns the call, and Finish frees it.
    FetchCall* raw = call.release();
    attr.userData = raw;
    // With no request started, the call is taken back and freed here, and the caller still gets
    // its answer.
    if (!emscripten_fetch(&attr, raw->url.c_str())) {
        std::unique_ptr<FetchCall> failed(raw);
        HttpResponse response;
        response.transportError = "the page could not start a request to " + failed->url;
        if (failed->done) failed->done(std::move(response));
    }
}

// The page has no share sheet of its own that takes a file from the game; the message goes to
// the clipboard, as on the desktop.
DesktopShareSheet::DesktopShareSheet() : DesktopShareSheet(Options{}) {}

DesktopShareSheet::DesktopShareSheet(Options options) : options_(std::move(options)) {}

bool DesktopShareSheet::Spawn(const std::vector<std::string>&) { return false; }

// A copy function in the options replaces the browser's clipboard and supplies the outcome. The
// picture itself goes nowhere; only its path is logged.
ShareOutcome DesktopShareSheet::ShareImage(const std::string& imagePath, const std::string& text, const std::string&) {
    ShareOutcome outcome;
    if (options_.copy) {
        outcome.copied = options_.copy(text);
    } else {
        EM_ASM({ if (navigator.clipboard) navigator.clipboard.writeText(UTF8ToString($0)).catch(function() {}); }, text.c_str());
        outcome.copied = true;
    }
    TLOG_INFO("share: message copied; the picture stays at " << imagePath);
    return outcome;
}

std::unique_ptr<INotificationDisplay> CreateDesktopNotificationDisplay() {
    TLOG_INFO("notifications: reminders are logged in the browser, not shown");
    return std::make_unique<LogNotificationDisplay>();
}

}  // namespace tessera
