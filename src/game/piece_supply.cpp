/*
 * Answers for an empty bar without a rotate button, through one shared object built on the first
 * Unwired call. BarPieces leaves the caller's vector as it was; only a restored rotation count is
 * logged, because it is lost.
 */
#include "game/piece_supply.h"

#include "platform/log.h"

namespace tessera {

namespace {
class NoSupply : public PieceSupply {
public:
    void BarPieces(std::vector<const PentominoHolderView*>&) const override {}
    int32_t BarSlotCount() const override { return 0; }
    void CheckBarFit() override {}
    void DestroyAllHolders() override {}
    std::optional<int32_t> RotateUsesLeft() const override { return std::nullopt; }
    void SetRotateUsesLeftFromSave(int32_t uses) override {
        TLOG_ERROR("no rotate button is wired; " << uses << " saved rotations were dropped");
    }
    std::optional<Vec3> RotateButtonPosition() const override { return std::nullopt; }
};
}  // namespace

PieceSupply& PieceSupply::Unwired() {
    static NoSupply none;
    return none;
}

}  // namespace tessera
