// Request bodies of the backend: the first byte picks an operation, the rest is its body. The
// body either parses and decodes into a request whose values are within the documented
// bounds, or is refused with an error that serialises; nothing crashes, nothing leaks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "server/requests.h"

using namespace tessera::server;

// One input drives one decoder: the first byte modulo 10 selects the case, and the rest goes
// through ParseBody and then that case's decoder. Both return an empty optional on success and an
// ApiError otherwise. Decoded requests have their fields compared with the limits, while errors
// end in Refused. A property that does not hold prints its text and position and aborts.
#define SERVER_FUZZ_CHECK(cond)                                                                 \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace {

// Takes the optional itself so that callers can pass a result straight on; an empty one fails the
// first check before it is dereferenced.
void Refused(const std::optional<ApiError>& e) {
    SERVER_FUZZ_CHECK(e.has_value());
    const std::string text = e->ToJson().dump();
    SERVER_FUZZ_CHECK(!text.empty());
    SERVER_FUZZ_CHECK(e->HttpStatus() >= 400);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no operation to pick, and size - 1 below would wrap around.
    if (size == 0) return 0;
    const int op = data[0] % 10;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string why;
    // Tried on the raw bytes before parsing, so inputs that are not JSON exercise it too. The
    // bounds count bytes, and the check runs one way: a name of allowed length may still be
    // refused.
    if (ValidDisplayName(body, why)) SERVER_FUZZ_CHECK(body.size() >= 3 && body.size() <= 100);

    nlohmann::json j;
    if (auto e = ParseBody(body, j)) {
        Refused(e);
        return 0;
    }
    SERVER_FUZZ_CHECK(j.is_object());
    std::optional<ApiError> e;
    switch (op) {
        case 0:
        case 1:
        case 2: {
            LoginRequest r;
            // Cases 0 to 2 are cast straight to LoginKind, so they must stay in step with the
            // values of that enum.
            e = DecodeLogin(j, static_cast<LoginKind>(op), r);
            if (!e) SERVER_FUZZ_CHECK(!r.titleId.empty() && !r.id.empty() && r.id.size() <= kMaxTokenLength);
            break;
        }
        case 3: {
            LinkGoogleRequest r;
            e = DecodeLinkGoogle(j, r);
            if (!e) SERVER_FUZZ_CHECK(!r.serverAuthCode.empty());
            break;
        }
        case 4: {
            DisplayNameRequest r;
            e = DecodeDisplayName(j, r);
            if (!e) SERVER_FUZZ_CHECK(ValidDisplayName(r.displayName, why));
            break;
        }
        case 5:
        case 6: {
            UpdateStatisticsRequest r;
            // Operation 6 uses the same decoder with the flag set, and then a playFabId is
            // required as well.
            e = DecodeUpdateStatistics(j, op == 6, r);
            if (!e) {
                SERVER_FUZZ_CHECK(!r.statistics.empty() && r.statistics.size() <= kMaxStatisticsPerRequest);
                for (const auto& s : r.statistics) {
                    SERVER_FUZZ_CHECK(!s.name.empty());
                    SERVER_FUZZ_CHECK(s.value >= 0 && s.value <= std::numeric_limits<int32_t>::max());
                }
                if (op == 6) SERVER_FUZZ_CHECK(!r.playFabId.empty());
            }
            break;
        }
        case 7: {
            GetStatisticsRequest r;
            e = DecodeGetStatistics(j, false, r);
            // Both lists may be empty here; just their upper size is bounded.
            if (!e) SERVER_FUZZ_CHECK(r.names.size() <= 100 && r.nameVersions.size() <= 100);
            break;
        }
        case 8: {
            LeaderboardRequest r;
            // The top bit of the first byte picks the variant: 0x08 is 8 and gives the plain
            // leaderboard, while 0x80 is 128, also 8 modulo 10, and gives the one around a player.
            e = (data[0] & 0x80) ? DecodeGetLeaderboardAround(j, r) : DecodeGetLeaderboard(j, r);
            if (!e) {
                SERVER_FUZZ_CHECK(!r.statisticName.empty());
                SERVER_FUZZ_CHECK(r.maxResultsCount >= 1 && r.maxResultsCount <= 100);
                SERVER_FUZZ_CHECK(r.startPosition >= 0);
            }
            break;
        }
        default: {
            // Reached for remainder 9 alone: byte 9 decodes a push registration, and byte 129,
            // with the top bit set, decodes player events.
            if (data[0] & 0x80) {
                WritePlayerEventsRequest r;
                e = DecodeWritePlayerEvents(j, r);
                if (!e) {
                    SERVER_FUZZ_CHECK(!r.events.empty() && r.events.size() <= kMaxEventsPerRequest);
                    for (const auto& ev : r.events) {
                        SERVER_FUZZ_CHECK(!ev.name.empty() && ev.name.size() <= kMaxEventNameLength);
                        // The event body is kept as JSON text and must be an object, hence the
                        // opening brace.
                        SERVER_FUZZ_CHECK(ev.body.size() <= kMaxEventBodyBytes && ev.body.front() == '{');
                        SERVER_FUZZ_CHECK(ev.originalId.size() <= kMaxIdLength);
                    }
                }
                break;
            }
            PushRegistrationRequest r;
            e = DecodePushRegistration(j, r);
            if (!e) SERVER_FUZZ_CHECK(!r.deviceToken.empty());
            break;
        }
    }
    // An empty e means the request was decoded and already checked in its case.
    if (e) Refused(e);
    return 0;
}
