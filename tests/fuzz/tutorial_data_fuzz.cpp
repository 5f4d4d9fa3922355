// The tutorial step parser: any bytes either parse into a step the game can play or are refused
// with a message; a step that is read keeps its codes, turn and targets within their ranges.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "game/tutorial_data.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool dealsPiece : {true, false}) {
        TutorialData step;
        std::string error;
        if (!ParseTutorialData(text, dealsPiece, step, error)) {
            TESSERA_FUZZ_CHECK(!error.empty());
            continue;
        }
        TESSERA_FUZZ_CHECK(step.rotatePosition >= 0 && step.rotatePosition <= 3);
        for (int32_t code : step.holderPentoUnit) TESSERA_FUZZ_CHECK(code >= 0 && code <= 25);
        if (dealsPiece) {
            TESSERA_FUZZ_CHECK(!step.HolderCodes().empty());
            TESSERA_FUZZ_CHECK(step.targetGirdUnitData.size() >= step.HolderCodes().size());
        } else {
            TESSERA_FUZZ_CHECK(!step.targetGirdUnitData.empty());
        }
    }
    return 0;
}
