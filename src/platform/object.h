#pragma once
// Scene objects and components.
//
// An Object has a name, tag, layer, an active flag, a parent and children, a local transform
// (position, rotation in degrees about the view axis, scale) and components. Objects are owned
// by the scene; game code holds them through Ref<Object> (or Ref<SomeComponent>) across frames.
//
// Component lifecycle, as the frame loop drives it:
//   Awake      when added to an object that is active in the hierarchy (else at its first
//              activation)
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first Update (in the frame loop's start phase)
//   Update / LateUpdate   every frame while active and enabled
//   OnDisable  each time it stops being active and enabled (also before destruction)
//   OnDestroy  once, when its object (or it) is destroyed at the end of the frame
// Deactivating an object stops the routines of its components (and of its children's).
#include <memory>
#include <string>
#include <string_view>
#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace tessera {

class Object;
class Scene;

class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override = default;

    Object* GetObject() const { return object_; }
    Object* object() const { return object_; }
    bool Enabled() const { return enabled_; }
    // UI components (UIBehaviour) say so once, so that the UI passes need no type tests.
    bool IsUIBehaviour() const { return uiBehaviour_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Routines owned by this component (see routine.h). Starting one on an inactive object is
    // refused with an error line, as it would never run.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override Update (or LateUpdate) leaves the frame's update list
    // after its first call, so a frame costs what updates, not what exists.
    virtual void Update() { skipsUpdate_ = true; }
    virtual void LateUpdate() { skipsLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The app went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    // The app is quitting (the window closed, the run ended): the last frame has been played.
    virtual void OnApplicationQuit() {}

protected:
    void SetIsUIBehaviour() { uiBehaviour_ = true; }
    // A UI component whose look follows its state (a button's pressed sprite): the layout pass
    // refreshes it while it is enabled.
    void SetHasLook() { hasLook_ = true; }
    // Called once, when the component joins its object (before Awake).
    virtual void OnAttached() {}

private:
    friend class Object;
    friend class Scene;
    Object* object_ = nullptr;
    uint64_t order_ = 0;            // creation order: the order of Update and LateUpdate calls
    int32_t sceneSlot_ = -1;        // index in the scene's component list
    int32_t updateSlot_ = -1;       // index in the scene's update list, -1 when not in it
    int32_t lateUpdateSlot_ = -1;   // index in the late-update list
    int32_t startSlot_ = -1;        // index in the pending starts while queued
    int32_t typeId_ = -1;           // its class's number in the scene's lists by class
    int32_t typeSlot_ = -1;         // index in that list
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyQueued_ = false;
    bool destroyed_ = false;
    bool skipsUpdate_ = false;      // the base Update ran: nothing to call
    bool skipsLateUpdate_ = false;
    bool ownsRoutines_ = false;     // a routine was ever started for it
    bool uiBehaviour_ = false;
    bool hasLook_ = false;
};

class Object : public Lifetime {
public:
    // Creates an object in the scene (active, at the origin, under `parent` if given).
    static Object* Create(std::string name = "Object", Object* parent = nullptr);
    // Takes effect at the end of the frame (with `delay`, at the end of the frame in which that
    // much game time has passed). Children go with their parent.
    static void Destroy(Object* object, float delay = 0);
    static void Destroy(Component* component);
    // First object, active or not, with this name anywhere in the scene (creation order).
    static Object* Find(std::string_view name);

    ~Object() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    uint64_t Id() const { return id_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyQueued() const { return destroyQueued_; }
    // A root object so marked outlives Scene::Unload (a scene load); its children go with it.
    void SetKeepOnSceneLoad(bool keep) { keepOnSceneLoad_ = keep; }
    bool KeepOnSceneLoad() const { return keepOnSceneLoad_; }

    Object* Parent() const { return parent_; }
    // With worldPositionStays the object keeps its world transform; otherwise its local one.
    void SetParent(Object* parent, bool worldPositionStays = true);
    const std::vector<Object*>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    Object* Child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(ChildCount())); }
    bool IsDescendantOf(const Object* ancestor) const;
    // Direct child with this name, or a descendant at any depth with FindDeep.
    Object* FindChild(std::string_view name) const;
    Object* FindDeep(std::string_view name) const;

    // Local transform.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        if (layoutNode_) MarkLayoutDirty();
    }
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) {
        if (degrees == localRotation_) return;
        localRotation_ = degrees;
        if (layoutNode_) MarkLayoutDirty();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        if (s == localScale_) return;
        localScale_ = s;
        if (layoutNode_) MarkLayoutDirty();
    }
    void SetLocalScale(float s) { SetLocalScale(Vec3{s, s, s}); }

    // The UI element of this object (its RectTransform), if it has one. The layout pass uses it
    // to skip what has not changed; a change of transform, activity or children marks it.
    Component* LayoutNode() const { return layoutNode_; }
    void SetLayoutNode(Component* node) { layoutNode_ = node; }
    // Marks this object's UI element, or the nearest one above it, for layout.
    void MarkLayoutDirty() const;
    // True once a tween has targeted this object (destroying it must then kill its tweens).
    bool WasTweened() const { return tweened_; }
    void SetTweened() { tweened_ = true; }

    // World transform (composed through the parents).
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyQueued_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Object* child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        }
        for (Object* child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    explicit Object(std::string name);
    void AttachComponent(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);
    void ParentWorld(Vec3& pos, float& rot, Vec3& scale) const;

    std::string name_;
    std::string tag_;
    int layer_ = 0;
    uint64_t id_ = 0;
    size_t sceneSlot_ = 0;  // index in the scene's object list
    bool activeSelf_ = true;
    bool keepOnSceneLoad_ = false;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool tweened_ = false;
    Component* layoutNode_ = nullptr;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    std::vector<std::unique_ptr<Component>> components_;
};

// Set by the UI (rect_transform.cpp): marks a layout node and the path above it.
void MarkLayoutNodeDirty(Component* node);
void WatchUILook(Component* component, bool watch);

// An object template ("prefab"): a plain function that builds an object tree and returns its root.
using Template = Object* (*)(Object* parent);
// Runs the template and places the new root at a world position.
Object* Instantiate(Template tmpl, Vec3 position, Object* parent = nullptr);

// Every object of the running game. One scene at a time.
class Scene {
public:
    static Scene& Current();

    // Frame-loop phases.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void FlushDestroys();

    // The app went to the background / came back; focus lost / gained.
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

    const std::vector<Object*>& Roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size() - deadObjects_; }
    // Every component that is a T (its class or one derived from it) and is not queued for
    // destruction itself, in creation order; with includeInactive false, only those whose object
    // is active in the hierarchy. An object's queued destroy takes effect at the end of the frame,
    // as everywhere else. It reads the scene's lists by class, so it costs what it finds, not the
    // size of the scene.
    template <typename T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        static_assert(std::is_base_of_v<Component, T>);
        // Whether each class of component is a T: the same answer for every component of a
        // class, so it is asked once per class (0 unknown, 1 yes, -1 no).
        static std::vector<int8_t> isT;
        std::vector<T*> out;
        if (isT.size() < byType_.size()) isT.resize(byType_.size(), 0);
        for (size_t type = 0; type < byType_.size(); ++type) {
            const std::vector<Component*>& members = byType_[type];
            if (members.empty()) continue;
            if (isT[type] == 0) isT[type] = dynamic_cast<T*>(members.front()) ? 1 : -1;
            if (isT[type] < 0) continue;
            for (Component* c : members) {
                if (c->destroyQueued_ || (!includeInactive && !c->object_->ActiveInHierarchy())) continue;
                out.push_back(dynamic_cast<T*>(c));
            }
        }
        std::sort(out.begin(), out.end(), [](const T* a, const T* b) {
            return static_cast<const Component*>(a)->order_ < static_cast<const Component*>(b)->order_;
        });
        return out;
    }

    // Destroys everything at once, calling OnDisable and OnDestroy (tests, shutdown).
    void Clear();
    // Destroys at once every root object not kept across scene loads, with its children, as
    // loading a scene does; what is kept stays as it is.
    void Unload();

    // Game time of the earliest delayed destroy, or a negative value when none is waiting.
    double NextDelayedDestroy() const;

    // How many components are in the update and late-update lists (tests, benchmarks).
    size_t UpdateListSize() const { return updates_.live; }
    size_t LateUpdateListSize() const { return lateUpdates_.live; }

private:
    friend class Object;
    friend class Component;
    // Components of one phase in creation order. Removal leaves a hole (O(1)); re-adding a
    // component fills its old hole when there is one; holes are swept when they pile up.
    struct UpdateList {
        struct Entry {
            uint64_t order;
            Component* component;
        };
        std::vector<Entry> entries;
        size_t live = 0;
        size_t cursor = 0;
        bool running = false;
    };
    Object* NewObject(std::string name, Object* parent);
    void QueueDestroy(Object* object);
    void QueueDestroy(Component* component);
    void DestroyNow(Object* object);
    void DestroyComponentNow(Component* component);
    void RegisterComponent(Component* c);
    void QueueStart(Component* c);
    void AddRoot(Object* o);
    void RemoveRoot(Object* o);
    // Called as a component's OnEnable is about to run / its OnDisable (or destruction) begins.
    void Enabled(Component* c);
    void Disabled(Component* c);
    static void Add(UpdateList& list, Component* c, int32_t Component::*slot);
    static void Remove(UpdateList& list, Component* c, int32_t Component::*slot);
    static void Sweep(UpdateList& list, int32_t Component::*slot, bool force);
    void RunPhase(UpdateList& list, bool late);
    void SweepHoles(bool force);

    struct DelayedDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<std::unique_ptr<Object>> objects_;  // creation order; null = destroyed
    std::vector<Object*> roots_;
    std::vector<Component*> components_;  // registration order; null = destroyed
    // Live components by class (the number TypeId gives), each list in no order: a destroy
    // swaps the last one into its place.
    std::vector<std::vector<Component*>> byType_;
    static int32_t TypeId(const std::type_info& type);
    UpdateList updates_;
    UpdateList lateUpdates_;
    std::vector<Component*> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    uint64_t nextId_ = 1;
    uint64_t nextOrder_ = 1;
    size_t deadObjects_ = 0;
    size_t deadComponents_ = 0;
};

}  // namespace tessera
