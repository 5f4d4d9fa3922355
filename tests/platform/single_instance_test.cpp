// The first manager of a kind stays the instance; a later one takes itself out before it can
// listen to anything, in either removal style, and the first one's death frees the name.
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/single_instance.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing::EngineTest;

// Counts what each copy went on to do after Awake.
struct Counts {
    int listening = 0;
    int started = 0;
};

template <bool kWholeObject>
class Manager : public Component, public SingleInstance<Manager<kWholeObject>> {
public:
    using Base = SingleInstance<Manager<kWholeObject>>;
    inline static Counts counts;
    void Awake() override {
        if (!this->ClaimInstance(kWholeObject ? Base::Remove::Object : Base::Remove::Component)) return;
        ++counts.listening;
    }
    void Start() override {
        if (!this->IsDuplicate()) ++counts.started;
    }
    void OnDestroy() override { this->ReleaseInstance(); }
};

template <typename T>
class SingleInstanceTest : public EngineTest {};
using Kinds = ::testing::Types<Manager<true>, Manager<false>>;
TYPED_TEST_SUITE(SingleInstanceTest, Kinds);

TYPED_TEST(SingleInstanceTest, FirstStaysLaterOneGoesAndTheNameIsFreedAfterwards) {
    TypeParam::counts = {};
    Object* firstObject = Object::Create("First");
    auto* first = firstObject->AddComponent<TypeParam>();
    Object* secondObject = Object::Create("Second");
    auto* second = secondObject->AddComponent<TypeParam>();
    Ref<Object> secondRef = secondObject;
    Ref<TypeParam> secondComponent = second;
    EXPECT_EQ(TypeParam::Instance(), first);
    EXPECT_TRUE(second->IsDuplicate());
    this->Frames(2);
    EXPECT_EQ(TypeParam::counts.listening, 1);
    EXPECT_EQ(TypeParam::counts.started, 1);
    EXPECT_FALSE(secondComponent) << "the duplicate component is gone";
    // The pool keeps its waiting objects on the object, so only the component may go.
    EXPECT_EQ(static_cast<bool>(secondRef), (!std::is_same_v<TypeParam, Manager<true>>));

    // The duplicate's end must not take the name from the first.
    EXPECT_EQ(TypeParam::Instance(), first);
    Object::Destroy(firstObject);
    this->Frames(1);
    EXPECT_EQ(TypeParam::Instance(), nullptr);
    auto* third = Object::Create("Third")->AddComponent<TypeParam>();
    EXPECT_EQ(TypeParam::Instance(), third);
}

}  // namespace
}  // namespace tessera
