// A required interface nobody handed in is named at start-up; handing it in takes it off the
// list, and until then asking for it answers the harmless stand-in.
#include "platform/wiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tessera {
namespace {

class Probe {
public:
    virtual ~Probe() = default;
    virtual int Answer() const = 0;
    static Probe& Unwired() {
        static struct : Probe {
            int Answer() const override { return 0; }
        } none;
        return none;
    }
};

bool Lists(const std::string& name) {
    const auto missing = Wiring::Missing();
    return std::find(missing.begin(), missing.end(), name) != missing.end();
}

TEST(WiringTest, AMissingInterfaceIsNamedUntilItIsHandedIn) {
    Wiring::Require<Probe>("Probe");
    Wiring::Require<Probe>("Probe");  // named twice: listed once
    const auto missing = Wiring::Missing();
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "Probe"), 1);
    EXPECT_TRUE(Lists("Probe"));
    EXPECT_EQ(Wired<Probe>::Get().Answer(), 0);

    // Left in place: the interface stays required for the rest of the run.
    static struct : Probe {
        int Answer() const override { return 42; }
    } real;
    Wired<Probe>::Set(&real);
    EXPECT_FALSE(Lists("Probe"));
    EXPECT_EQ(Wired<Probe>::Get().Answer(), 42);
}

}  // namespace
}  // namespace tessera
