#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing::EngineTest;

std::vector<std::string>* gLog = nullptr;

struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Say(const char* what) {
        if (gLog) gLog->push_back(tag + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

class ObjectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gLog = &log;
    }
    void TearDown() override {
        EngineTest::TearDown();
        gLog = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(ObjectTest, LifecycleRunsInOrderAcrossFrames) {
    Object* o = Object::Create("a");
    o->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
    log.clear();
    o->SetActive(false);
    Frames(1);
    o->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));  // no second Awake or Start
    log.clear();
    Object::Destroy(o);
    EXPECT_TRUE(log.empty());  // nothing until the end of the frame
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(ObjectTest, ComponentOnInactiveObjectWakesOnFirstActivation) {
    Object* o = Object::Create("a");
    o->SetActive(false);
    o->AddComponent<Recorder>();
    Frames(2);
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(ObjectTest, DestroyedObjectIsGoneAtEndOfFrameAndEveryRefReadsNull) {
    Object* parent = Object::Create("parent");
    Object* child = Object::Create("child", parent);
    auto* comp = child->AddComponent<Recorder>("c");
    Ref<Object> parentRef = parent, childRef = child;
    Ref<Recorder> compRef = comp;
    Ref<Component> asBase = compRef;
    Object::Destroy(parent);
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(Object::Find("parent"), nullptr);  // already out of searches
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(Scene::Current().ObjectCount(), 0u);
    EXPECT_EQ(log.back(), "c.OnDestroy");
}

TEST_F(ObjectTest, DestroyingParentAndChildInOneFrameIsSafe) {
    Object* parent = Object::Create("parent");
    Object* child = Object::Create("child", parent);
    Object::Destroy(child);
    Object::Destroy(parent);
    Object::Destroy(child);
    Frames(1);
    EXPECT_EQ(Scene::Current().ObjectCount(), 0u);
}

TEST_F(ObjectTest, DelayedDestroyWaitsForGameTime) {
    Ref<Object> o = Object::Create("fx");
    Object::Destroy(o.get(), 0.5f);
    Seconds(0.4);
    EXPECT_TRUE(o);
    Seconds(0.2);
    EXPECT_FALSE(o);
}

TEST_F(ObjectTest, DeactivatingParentDisablesChildrenAndReactivatingRestoresOnlyActiveOnes) {
    Object* root = Object::Create("root");
    Object* a = Object::Create("a", root);
    Object* b = Object::Create("b", root);
    a->AddComponent<Recorder>("a");
    b->AddComponent<Recorder>("b");
    b->SetActive(false);
    log.clear();
    root->SetActive(false);
    EXPECT_FALSE(a->ActiveInHierarchy());
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable"}));
    log.clear();
    root->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable"}));
    EXPECT_FALSE(b->ActiveInHierarchy());
}

TEST_F(ObjectTest, WorldTransformComposesThroughParents) {
    Object* parent = Object::Create("p");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    Object* child = Object::Create("c", parent);
    child->SetLocalPosition({1, 0, 0});
    Vec3 w = child->Position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_FLOAT_EQ(child->Rotation(), 90);
    EXPECT_FLOAT_EQ(child->LossyScale().x, 2);

    child->SetPosition({4, -6, 0});
    EXPECT_NEAR(child->Position().x, 4, 1e-4);
    EXPECT_NEAR(child->Position().y, -6, 1e-4);

    // Reparenting keeps the world transform by default, and the local one when asked.
    child->SetParent(nullptr);
    EXPECT_NEAR(child->LocalPosition().x, 4, 1e-4);
    EXPECT_NEAR(child->LocalPosition().y, -6, 1e-4);
    EXPECT_NEAR(child->LocalScale().x, 2, 1e-4);
    child->SetParent(parent, false);
    EXPECT_NEAR(child->LocalPosition().x, 4, 1e-4);
}

TEST_F(ObjectTest, ParentingUnderOwnDescendantIsRefused) {
    Object* a = Object::Create("a");
    Object* b = Object::Create("b", a);
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

Object* CellTemplate(Object* parent) {
    Object* root = Object::Create("Cell", parent);
    Object* mark = Object::Create("Mark", root);
    mark->SetLocalPosition({0, 0.5f, 0});
    root->AddComponent<Recorder>("cell");
    return root;
}

TEST_F(ObjectTest, InstantiateBuildsTheTemplateAtAWorldPosition) {
    Object* board = Object::Create("Board");
    board->SetLocalPosition({0, 1, 0});
    Object* cell = Instantiate(&CellTemplate, {-9, 9, 0}, board);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Parent(), board);
    EXPECT_FLOAT_EQ(cell->Position().x, -9);
    EXPECT_FLOAT_EQ(cell->Position().y, 9);
    EXPECT_FLOAT_EQ(cell->LocalPosition().y, 8);
    EXPECT_NE(cell->FindChild("Mark"), nullptr);
    EXPECT_NE(board->FindDeep("Mark"), nullptr);
    EXPECT_NE(cell->GetComponent<Recorder>(), nullptr);
}

TEST_F(ObjectTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            Object::Create("late")->AddComponent<Recorder>("late");
        }
    };
    Object::Create("s")->AddComponent<Spawner>();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    Frames(1);
    EXPECT_EQ(log[2], "late.Start");
}


// Only components that override Update or LateUpdate stay in the frame's lists; the rest cost
// nothing per frame once their first (no-op) call has shown it.
TEST_F(ObjectTest, UpdateListsHoldOnlyComponentsThatUpdate) {
    struct Quiet : Component {};
    struct OnlyLate : Component {
        int calls = 0;
        void LateUpdate() override { ++calls; }
    };
    Object* o = Object::Create("o");
    for (int i = 0; i < 50; ++i) o->AddComponent<Quiet>();
    auto* late = o->AddComponent<OnlyLate>();
    o->AddComponent<Recorder>();
    Frames(2);
    Scene& scene = Scene::Current();
    EXPECT_EQ(scene.UpdateListSize(), 1u);
    EXPECT_EQ(scene.LateUpdateListSize(), 2u);
    EXPECT_EQ(late->calls, 2);
    o->SetActive(false);
    EXPECT_EQ(scene.UpdateListSize(), 0u);
    EXPECT_EQ(scene.LateUpdateListSize(), 0u);
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(late->calls, 3);
    EXPECT_EQ(scene.LateUpdateListSize(), 2u);
}

// One component's Update enables, disables or destroys others, before and after it in creation
// order. Calls stay in creation order; a component enabled behind the running one is updated in
// the same frame, one enabled ahead of it next frame; a disabled one is skipped at once; a
// destroyed one still updates until the end of the frame.
TEST_F(ObjectTest, ChangesDuringUpdateKeepCreationOrder) {
    struct Switcher : Component {
        std::function<void()> act;
        void Update() override {
            if (gLog) gLog->push_back("switch.Update");
            if (act) std::exchange(act, nullptr)();
        }
    };
    std::vector<Recorder*> r;
    auto make = [&](const std::string& tag) {
        auto* c = Object::Create(tag)->AddComponent<Recorder>(tag);
        r.push_back(c);
        return c;
    };
    make("a");
    make("b");
    auto* sw = Object::Create("switch")->AddComponent<Switcher>();
    make("c");
    make("d");
    make("e");
    Frames(1);
    r[1]->SetEnabled(false);  // b
    r[3]->SetEnabled(false);  // d
    Frames(1);
    log.clear();
    auto updates = [&] {
        std::vector<std::string> u;
        for (const std::string& line : log) {
            if (line.ends_with(".Update")) u.push_back(line);
        }
        log.clear();
        return u;
    };
    sw->act = [&] {
        r[1]->SetEnabled(true);   // ahead of the switch: not this frame
        r[3]->SetEnabled(true);   // behind: this frame
        r[4]->SetEnabled(false);  // e: skipped now
        Object::Destroy(r[2]->GetObject());  // c: still this frame
    };
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "switch.Update", "c.Update", "d.Update"}));
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "switch.Update", "d.Update"}));
    // Enabled again after it left a hole: back in its place, not at the end.
    r[4]->SetEnabled(true);
    r[0]->GetObject()->SetActive(false);
    r[0]->GetObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "switch.Update", "d.Update", "e.Update"}));
}

// Thousands of objects come and go, as when a board is cleared and dealt again: the lists keep
// their order through the holes and sweeps, and nothing destroyed is called.
TEST_F(ObjectTest, ManyDestroysKeepTheUpdateOrder) {
    struct Counter : Component {
        std::vector<int>* out = nullptr;
        int id = 0;
        void Update() override { out->push_back(id); }
    };
    std::vector<int> seen;
    std::vector<Object*> objects;
    for (int i = 0; i < 2000; ++i) {
        Object* o = Object::Create("n");
        auto* c = o->AddComponent<Counter>();
        c->out = &seen;
        c->id = i;
        objects.push_back(o);
    }
    Frames(1);
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 != 0) Object::Destroy(objects[static_cast<size_t>(i)]);
    }
    Frames(1);  // still all of them: destroys take effect at the end of the frame
    seen.clear();
    Frames(1);
    std::vector<int> expected;
    for (int i = 0; i < 2000; i += 3) expected.push_back(i);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Scene::Current().UpdateListSize(), expected.size());
    EXPECT_EQ(Scene::Current().ObjectCount(), expected.size());
}

// FindAll answers from the scene's lists by class: subclasses count as their base, inactive
// objects only when asked, queued and finished destroys never, and the answer comes in creation
// order whatever was destroyed in between.
TEST_F(ObjectTest, FindAllSeesEveryLiveComponentOfAClassInCreationOrder) {
    struct Tile : Component {
        int id = 0;
    };
    struct GlowTile : Tile {};
    struct Other : Component {};
    auto ids = [](const std::vector<Tile*>& tiles) {
        std::vector<int> out;
        for (const Tile* t : tiles) out.push_back(t->id);
        return out;
    };
    Object* parent = Object::Create("parent");
    std::vector<Object*> objects;
    for (int i = 0; i < 8; ++i) {
        Object* o = Object::Create("t", i % 2 ? parent : nullptr);
        Tile* t = i % 3 == 0 ? o->AddComponent<GlowTile>() : o->AddComponent<Tile>();
        t->id = i;
        o->AddComponent<Other>();
        objects.push_back(o);
    }
    Scene& scene = Scene::Current();
    EXPECT_EQ(ids(scene.FindAll<Tile>()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(scene.FindAll<GlowTile>().size(), 3u);
    EXPECT_EQ(scene.FindAll<Other>().size(), 8u);

    parent->SetActive(false);  // 1, 3, 5, 7 are its children
    Object::Destroy(objects[2]);
    Object::Destroy(objects[6]->GetComponent<Tile>());
    // A component's own queued destroy hides it at once; its object's goes at the end of the frame.
    EXPECT_EQ(ids(scene.FindAll<Tile>()), (std::vector<int>{0, 2, 4})) << "inactive objects are left out";
    EXPECT_EQ(ids(scene.FindAll<Tile>(true)), (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
    Frames(1);
    EXPECT_EQ(ids(scene.FindAll<Tile>(true)), (std::vector<int>{0, 1, 3, 4, 5, 7}));
    EXPECT_EQ(scene.FindAll<Other>(true).size(), 7u) << "the tile's object keeps its other component";

    // Destroys in any order, then new ones: still creation order, nothing destroyed.
    Object::Destroy(objects[0]);
    Object::Destroy(objects[5]);
    Frames(1);
    Object* late = Object::Create("late");
    late->AddComponent<GlowTile>()->id = 8;
    parent->SetActive(true);
    EXPECT_EQ(ids(scene.FindAll<Tile>()), (std::vector<int>{1, 3, 4, 7, 8}));
    const std::vector<GlowTile*> glowing = scene.FindAll<GlowTile>();
    EXPECT_EQ(ids(std::vector<Tile*>(glowing.begin(), glowing.end())), (std::vector<int>{3, 8}));
    scene.Clear();
    EXPECT_TRUE(scene.FindAll<Tile>(true).empty());
}

}  // namespace
}  // namespace tessera
