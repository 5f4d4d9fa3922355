#pragma once
// A TutorialPointer that records where the game asked the hand to go; handed in for the life of
// the stand-in.
#include <optional>
#include <vector>

#include "game/tutorial_pointer.h"
#include "platform/object.h"
#include "platform/wiring.h"

namespace tessera::testing {

class RecordingTutorialPointer : public TutorialPointer {
public:
    RecordingTutorialPointer() { Wired<TutorialPointer>::Set(this); }
    ~RecordingTutorialPointer() override { Wired<TutorialPointer>::Set(nullptr); }

    void PointFromBarTo(Vec3 to) override {
        ++shown;
        lastTarget = to;
        lastObject = nullptr;
    }
    void PointAt(Vec3 position) override {
        ++shown;
        lastTarget = position;
        lastObject = nullptr;
    }
    void PointAtObject(Object* target) override {
        ++shown;
        lastTarget.reset();
        lastObject = target;
    }
    void RemovePointer() override { ++removed; }

    int shown = 0;
    int removed = 0;
    std::optional<Vec3> lastTarget;
    Object* lastObject = nullptr;
};

}  // namespace tessera::testing
