#pragma once
// Wired<I>: how a lower floor asks something of a higher one. The lower floor declares a small
// interface I (one per concern) and names it required; app/ hands in the one implementation at
// start-up, and the lower floor asks through Wired<I>::Get():
//
//   // game/score_keeper.h
//   class ScoreKeeper { public: virtual int32_t CurrentScore() const = 0; ...
//                       static ScoreKeeper& Unwired(); };
//   TESSERA_REQUIRE_WIRING(ScoreKeeper);
//
//   // app/
//   Wired<ScoreKeeper>::Set(&scoreAdapter);
//   Wiring::CheckComplete();   // once the scene is built
//
// Until something is handed in, Get() answers I::Unwired(): an implementation that does no harm
// (answers zero or nothing, logs what it dropped). It is there for unit tests that build one
// subsystem alone; a running game must never use it, so CheckComplete() names every required
// interface nobody handed in and stops a development build right there.
#include <string>
#include <vector>

namespace tessera {

class Wiring {
public:
    // Registers I as required (done by TESSERA_REQUIRE_WIRING; answers true).
    template <typename I>
    static bool Require(const char* name);
    // The required interfaces nobody handed in, by name.
    static std::vector<std::string> Missing();
    // Logs each missing interface as an error; in a development build it then aborts. True when
    // everything is wired.
    static bool CheckComplete();

private:
    struct Entry {
        std::string name;
        bool (*isSet)();
    };
    static std::vector<Entry>& Registry();
};

template <typename I>
class Wired {
public:
    static I& Get() { return impl_ ? *impl_ : I::Unwired(); }
    // Hands in the implementation (not owned; it must outlive its use). Null takes it back.
    static void Set(I* impl) { impl_ = impl; }
    static bool IsSet() { return impl_ != nullptr; }

private:
    inline static I* impl_ = nullptr;
};

template <typename I>
bool Wiring::Require(const char* name) {
    for (const Entry& e : Registry()) {
        if (e.name == name) return true;
    }
    Registry().push_back({name, &Wired<I>::IsSet});
    return true;
}

}  // namespace tessera

// In the header that declares an interface: every program that includes it checks at start-up
// that it was handed in.
#define TESSERA_REQUIRE_WIRING(I) inline const bool kWiringRequires##I = ::tessera::Wiring::Require<I>(#I)
