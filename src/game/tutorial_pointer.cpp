/*
 * Supplies a pointing hand that is never shown: each call does nothing, on one shared object built
 * on first use.
 */
#include "game/tutorial_pointer.h"

namespace tessera {

namespace {
class NoPointer : public TutorialPointer {
public:
    void PointFromBarTo(Vec3) override {}
    void PointAt(Vec3) override {}
    void PointAtObject(Object*) override {}
    void RemovePointer() override {}
};
}  // namespace

TutorialPointer& TutorialPointer::Unwired() {
    static NoPointer none;
    return none;
}

}  // namespace tessera
