#pragma once
// The scene layer of the piece holders' colliders, ray-tested when a touch begins.
#include <cstdint>

namespace tessera {

struct HolderLayer {
    static constexpr const char* kName = "PentominoHolderLayer";
    // The scene's index of that layer; holder objects are put on it.
    static constexpr int kIndex = 8;
    // 1 shifted left by the layer's index (HOLDER_LAYER_MASK).
    static int32_t HOLDER_LAYER_MASK() {
        static const int32_t mask = int32_t{1} << kIndex;
        return mask;
    }
};

}  // namespace tessera
