/*
 * Runs the life of a tree of objects and their components, from creation through activation and
 * per-frame calls to deferred destruction. The scene owns the objects and each object owns its
 * components; the scene's other lists hold plain pointers, and a component stores its slot in them
 * so it can be taken out without a search. Enabling registers a component, calls OnEnable and
 * queues Start; RunStarts, RunUpdates and RunLateUpdates then work through those lists, and Update
 * waits until Start has been called. Destroy only queues, and FlushDestroys does the teardown and
 * frees memory, so it must not be called from a callback of something being destroyed.
 */
#include "platform/object.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "platform/log.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace tessera {

// ---- Component ---------------------------------------------------------------------------

bool Component::IsActiveAndEnabled() const {
    // A component that is only queued for destruction still counts as active; destroyed_ is set
    // when the flush reaches it.
    return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The wish is stored even while the object is inactive; RefreshActiveInHierarchy acts on it
    // when the object next becomes active.
    enabled_ = enabled;
    if (!object_ || destroyed_ || !object_->ActiveInHierarchy()) return;
    if (enabled) {
        if (!enabledCalled_) {
            // Registration comes before the callback, so an OnEnable that switches the component
            // off again finds enabledCalled_ set and gets its matching OnDisable.
            Scene::Current().Enabled(this);
            OnEnable();
        }
        Scene::Current().QueueStart(this);
    } else if (enabledCalled_) {
        Scene::Current().Disabled(this);
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's active state is tested, not enabled_, so a disabled component on an active
    // object can still start a routine. On refusal the caller gets an empty handle.
    if (!object_ || !object_->ActiveInHierarchy() || destroyed_) {
        TLOG_ERROR("routine not started: object '" << (object_ ? object_->Name() : std::string("?"))
                                                  << "' is inactive");
        return {};
    }
    // StopAllRoutines reads this flag to skip the search for components that never started a
    // routine.
    ownsRoutines_ = true;
    return Routines::Start(std::move(routine), this);
}

void Component::StopAllRoutines() {
    if (ownsRoutines_) Routines::StopAllOwnedBy(this);
}

// ---- Object ------------------------------------------------------------------------------

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() = default;

Object* Object::Create(std::string name, Object* parent) {
    return Scene::Current().NewObject(std::move(name), parent);
}

void Object::Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    if (delay > 0) {
        // The Ref lets the object die earlier by another path; FlushDestroys then drops the entry.
        // A delay of 2 asked for at time 10 falls due at 12.
        Scene::Current().delayedDestroys_.push_back({Ref<Object>(object), Time::time() + delay});
        return;
    }
    Scene::Current().QueueDestroy(object);
}

void Object::Destroy(Component* component) {
    if (component && component->IsAlive()) Scene::Current().QueueDestroy(component);
}

Object* Object::Find(std::string_view name) {
    // Walks in creation order, so the oldest of several objects with the same name is returned.
    // Inactive objects are found too.
    for (const auto& o : Scene::Current().objects_) {
        if (o && o->name_ == name && !o->destroyQueued_) return o.get();
    }
    return nullptr;
}

void Object::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    components_.push_back(std::move(component));
    Scene::Current().RegisterComponent(c);
    c->OnAttached();
    // On an inactive object Awake is held back until RefreshActiveInHierarchy first finds the
    // object active.
    if (activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        // Everything is tested again because Awake may have disabled the component, deactivated
        // the object, or already caused OnEnable by switching itself off and on.
        if (c->enabled_ && !c->destroyed_ && activeInHierarchy_ && !c->enabledCalled_) {
            Scene::Current().Enabled(c);
            c->OnEnable();
        }
        Scene::Current().QueueStart(c);
    }
}

void Object::MarkLayoutDirty() const {
    // Starts at the object itself and stops at the nearest layout node; nodes further up are not
    // marked here.
    for (const Object* o = this; o; o = o->parent_) {
        if (o->layoutNode_) {
            MarkLayoutNodeDirty(o->layoutNode_);
            return;
        }
    }
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to hide it, so its parent state counts as active.
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    // The parent's list of laid-out children changes. Marked after the callbacks, which may have
    // laid the UI out while only part of the tree was active yet.
    if (parent_) parent_->MarkLayoutDirty();
    MarkLayoutDirty();
}

void Object::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Index loop: a callback may add components.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            if (now) {
                if (!c->awoken_) {
                    c->awoken_ = true;
                    c->Awake();
                }
                // Reads activeInHierarchy_ again instead of now, since Awake may just have
                // deactivated this object.
                if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
                    Scene::Current().Enabled(c);
                    c->OnEnable();
                }
                Scene::Current().QueueStart(c);
            } else {
                // Deactivating the object stops its components' routines, whereas
                // SetEnabled(false) leaves them running.
                c->StopAllRoutines();
                if (c->enabledCalled_) {
                    Scene::Current().Disabled(c);
                    c->OnDisable();
                }
            }
        }
    }
    // Copy: an OnEnable/OnDisable may reparent children.
    std::vector<Object*> children = children_;
    for (Object* child : children) {
        // A child that a callback moved elsewhere is skipped, as SetParent has already refreshed
        // it under its new parent.
        if (child->parent_ == this) child->RefreshActiveInHierarchy(activeInHierarchy_);
    }
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make every walk up the parents endless. IsDescendantOf does not count the
    // object itself, hence the separate test.
    if (parent && (parent == this || parent->IsDescendantOf(this))) {
        TLOG_ERROR("cannot parent '" << name_ << "' under its own descendant '" << parent->name_ << "'");
        return;
    }
    // World values are computed through the parent chain, so they must be read before the link
    // changes.
    Vec3 worldPos = Position();
    float worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    Scene& scene = Scene::Current();
    if (parent_) parent_->MarkLayoutDirty();
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        scene.RemoveRoot(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        scene.AddRoot(this);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
        // Local scale is the old world scale divided by the new parent's: world 2 under a parent
        // of 4 gives 0.5. An axis the parent flattens to 0 gets 0 instead of a division by zero.
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    // Must follow the relinking: moving under an inactive parent disables the whole subtree, and
    // moving out of one can enable it.
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (parent_) parent_->MarkLayoutDirty();
    MarkLayoutDirty();
}

int Object::SiblingIndex() const {
    const std::vector<Object*>& list = parent_ ? parent_->children_ : Scene::Current().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Object::SetSiblingIndex(int index) {
    std::vector<Object*>& list = parent_ ? parent_->children_ : Scene::Current().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the list's size is itself a valid index meaning last. With
    // three siblings two remain, and an index of 9 becomes 2.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (parent_) parent_->MarkLayoutDirty();
}

bool Object::IsDescendantOf(const Object* ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_) {
        if (p == ancestor) return true;
    }
    return false;
}

Object* Object::FindChild(std::string_view name) const {
    for (Object* c : children_) {
        if (c->name_ == name && !c->destroyQueued_) return c;
    }
    return nullptr;
}

Object* Object::FindDeep(std::string_view name) const {
    for (Object* c : children_) {
        if (c->name_ == name && !c->destroyQueued_) return c;
    }
    // Reached only when no direct child matches, so a direct child wins over a deeper one. Below
    // that, one child's whole subtree is searched before the next child's.
    for (Object* c : children_) {
        if (Object* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

void Object::ParentWorld(Vec3& pos, float& rot, Vec3& scale) const {
    if (!parent_) {
        pos = {};
        rot = 0;
        scale = Vec3::One();
        return;
    }
    pos = parent_->Position();
    rot = parent_->Rotation();
    scale = parent_->LossyScale();
}

Vec3 Object::Position() const {
    if (!parent_) return localPosition_;
    // The object's own scale and rotation do not move its origin, so only the parent's transform
    // is applied.
    return parent_->TransformPoint(localPosition_);
}

Vec3 Object::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then shift, then on to the parent. With scale 2, rotation 90 and
    // position (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
    Vec3 p = RotateZ(Vec3::Scale(local, localScale_), localRotation_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in the opposite order, outermost parent first: (5, 2) goes back
    // through (0, 2) and (2, 0) to (1, 0). An axis with scale 0 cannot be undone and yields 0.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = RotateZ(p - localPosition_, -localRotation_);
    auto inv = [](float v) { return v != 0 ? 1.0f / v : 0.0f; };
    return Vec3::Scale(p, {inv(localScale_.x), inv(localScale_.y), inv(localScale_.z)});
}

void Object::SetPosition(Vec3 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

// Degrees are added up without wrapping, so 270 under a parent at 180 reads 450.
float Object::Rotation() const { return parent_ ? parent_->Rotation() + localRotation_ : localRotation_; }

void Object::SetRotation(float worldDegrees) {
    SetLocalRotation(parent_ ? worldDegrees - parent_->Rotation() : worldDegrees);
}

Vec3 Object::LossyScale() const {
    // Multiplies axis by axis and ignores rotation, so with uneven scales above a rotated object
    // the result is only an approximation.
    return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Object* Instantiate(Template tmpl, Vec3 position, Object* parent) {
    if (!tmpl) return nullptr;
    Object* root = tmpl(parent);
    if (!root) return nullptr;
    // Covers templates that did not attach their root to the given parent. Keeping the world
    // position would be wasted work, because SetPosition sets it next.
    if (parent && root->Parent() != parent) root->SetParent(parent, false);
    root->SetPosition(position);
    return root;
}

// ---- Scene -------------------------------------------------------------------------------

Scene& Scene::Current() {
    static Scene scene;
    return scene;
}

Object* Scene::NewObject(std::string name, Object* parent) {
    auto owned = std::unique_ptr<Object>(new Object(std::move(name)));
    Object* o = owned.get();
    o->id_ = nextId_++;
    // Taken before the push, so it is the new object's own index; DestroyNow empties that slot
    // directly.
    o->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        // Copying the flag is enough here: a new object has no components yet that would need
        // callbacks.
        o->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->MarkLayoutDirty();
    } else {
        roots_.push_back(o);
    }
    return o;
}

void Scene::AddRoot(Object* o) { roots_.push_back(o); }

void Scene::RemoveRoot(Object* o) {
    // Objects are mostly destroyed newest first: look from the back.
    auto it = std::find(roots_.rbegin(), roots_.rend(), o);
    // A reverse iterator's base() points one past its element, so it is stepped once more to make
    // erase hit the match itself.
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

int32_t Scene::TypeId(const std::type_info& type) {
    // Numbers shared by every scene, so that FindAll's answers per class hold in all of them.
    // By the class's name (one class, one number, even with two copies of its type record), and
    // by the record's address in front, which costs no hashing of the name per component made.
    static std::unordered_map<std::type_index, int32_t> ids;
    static std::unordered_map<const std::type_info*, int32_t> byAddress;
    if (auto hit = byAddress.find(&type); hit != byAddress.end()) return hit->second;
    // The size is read before the insertion, so new classes are numbered 0, 1, 2 and so on, and a
    // known class keeps its number.
    auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<int32_t>(ids.size()));
    byAddress.emplace(&type, it->second);
    return it->second;
}

void Scene::RegisterComponent(Component* c) {
    c->order_ = nextOrder_++;
    c->sceneSlot_ = static_cast<int32_t>(components_.size());
    components_.push_back(c);
    // typeid on the object gives its most derived class, which is right only once construction has
    // finished; AttachComponent receives finished components.
    c->typeId_ = TypeId(typeid(*c));
    if (byType_.size() <= static_cast<size_t>(c->typeId_)) byType_.resize(static_cast<size_t>(c->typeId_) + 1);
    std::vector<Component*>& members = byType_[static_cast<size_t>(c->typeId_)];
    c->typeSlot_ = static_cast<int32_t>(members.size());
    members.push_back(c);
}

// The slot argument picks which index field belongs to this list, so one routine serves updates
// and late updates. A slot below 0 means the component is not listed.
void Scene::Add(UpdateList& list, Component* c, int32_t Component::*slot) {
    if (c->*slot >= 0) return;
    auto& e = list.entries;
    auto at = e.end();
    if (!e.empty() && e.back().order > c->order_) {
        // Re-enabled: back into its place by creation order, into its old hole when it left one.
        at = std::lower_bound(e.begin(), e.end(), c->order_,
                              [](const UpdateList::Entry& x, uint64_t order) { return x.order < order; });
    }
    size_t index = static_cast<size_t>(at - e.begin());
    // Remove clears only the pointer and leaves the order number, which is how the search finds
    // the old hole again.
    if (at != e.end() && at->order == c->order_ && !at->component) {
        at->component = c;
    } else if (at == e.end()) {
        e.push_back({c->order_, c});
    } else {
        e.insert(at, {c->order_, c});
        for (size_t i = index + 1; i < e.size(); ++i) {
            if (e[i].component) e[i].component->*slot = static_cast<int32_t>(i);
        }
        // The running pass must not see the entry under its cursor twice.
        if (list.running && index <= list.cursor) ++list.cursor;
    }
    c->*slot = static_cast<int32_t>(index);
    ++list.live;
}

void Scene::Remove(UpdateList& list, Component* c, int32_t Component::*slot) {
    if (c->*slot < 0) return;
    // The entry stays as a hole, so other slots and the cursor of a running pass remain valid.
    list.entries[static_cast<size_t>(c->*slot)].component = nullptr;
    c->*slot = -1;
    --list.live;
}

void Scene::Sweep(UpdateList& list, int32_t Component::*slot, bool force) {
    auto& e = list.entries;
    size_t holes = e.size() - list.live;
    // Holes are cheap to step over and are refilled on re-enable; sweep once they are many.
    if (list.running || holes == 0 || (!force && (holes < 32 || holes * 2 < e.size()))) return;
    size_t out = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        if (!e[i].component) continue;
        e[out] = e[i];
        e[out].component->*slot = static_cast<int32_t>(out);
        ++out;
    }
    e.resize(out);
}

void Scene::Enabled(Component* c) {
    c->enabledCalled_ = true;
    if (c->uiBehaviour_) c->object_->MarkLayoutDirty();
    if (c->hasLook_) WatchUILook(c, true);
    if (!c->skipsUpdate_) Add(updates_, c, &Component::updateSlot_);
    if (!c->skipsLateUpdate_) Add(lateUpdates_, c, &Component::lateUpdateSlot_);
}

void Scene::Disabled(Component* c) {
    // enabledCalled_ must be read before it is cleared below; it keeps a second call from marking
    // the layout again.
    if (c->uiBehaviour_ && c->enabledCalled_) c->object_->MarkLayoutDirty();
    if (c->hasLook_) WatchUILook(c, false);
    c->enabledCalled_ = false;
    Remove(updates_, c, &Component::updateSlot_);
    Remove(lateUpdates_, c, &Component::lateUpdateSlot_);
}

void Scene::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    c->startSlot_ = static_cast<int32_t>(pendingStart_.size());
    pendingStart_.push_back(c);
}

void Scene::RunStarts() {
    // Start may add components that need starting too; they join this pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        // The slot is given up before Start runs, so a later teardown does not write into a queue
        // position the component no longer holds.
        pendingStart_[i] = nullptr;
        c->startSlot_ = -1;
        if (c->destroyed_ || c->started_) continue;
        if (!c->IsActiveAndEnabled()) {
            c->startQueued_ = false;  // queued again on its next enable
            continue;
        }
        // Set before the call, so a Start that switches the component off and on does not queue it
        // a second time.
        c->started_ = true;
        c->startQueued_ = false;
        c->Start();
    }
    pendingStart_.clear();
}

void Scene::RunPhase(UpdateList& list, bool late) {
    // Entries added during the pass (a component enabled by another's Update) are called in this
    // pass when they come later in creation order, as they would be in a walk of every component.
    list.running = true;
    // The cursor lives in the list so that Add can move it, and the size is read anew each step
    // because callbacks may add entries.
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        Component* c = list.entries[list.cursor].component;
        // A component enabled during this pass whose Start is still pending is passed over until a
        // later RunStarts has called it.
        if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
        if (late) {
            c->LateUpdate();
            if (c->skipsLateUpdate_) Remove(list, c, &Component::lateUpdateSlot_);
        } else {
            c->Update();
            // The flag is read after the call, so a component that has it set by then leaves the
            // list and is not called again.
            if (c->skipsUpdate_) Remove(list, c, &Component::updateSlot_);
        }
    }
    list.running = false;
}

void Scene::RunUpdates() { RunPhase(updates_, false); }

void Scene::RunLateUpdates() { RunPhase(lateUpdates_, true); }

void Scene::BroadcastApplicationPause(bool paused) {
    // The count is fixed first, so components added by a callback are left out of this broadcast.
    // Indexing stays valid when the list reallocates, and destroyed components are null slots.
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
    }
}

void Scene::BroadcastApplicationFocus(bool focused) {
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->IsActiveAndEnabled()) c->OnApplicationFocus(focused);
    }
}

void Scene::BroadcastApplicationQuit() {
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->IsActiveAndEnabled()) c->OnApplicationQuit();
    }
}

void Scene::QueueDestroy(Object* object) {
    if (object->destroyQueued_) return;
    object->destroyQueued_ = true;
    // The UI leaves out what is about to go from this frame on.
    if (object->parent_) object->parent_->MarkLayoutDirty();
    destroyQueue_.push_back(Ref<Object>(object));
}

void Scene::QueueDestroy(Component* component) {
    if (component->destroyQueued_) return;
    component->destroyQueued_ = true;
    componentDestroyQueue_.push_back(Ref<Component>(component));
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    c->StopAllRoutines();
    if (c->enabledCalled_) {
        Disabled(c);
        c->OnDisable();
    }
    c->destroyed_ = true;
    // A component on an object that was never active has had no Awake, so it gets no OnDestroy
    // either.
    if (c->awoken_) c->OnDestroy();
    c->MarkDead();
    // Its own lists can still hold it when OnDisable or OnDestroy enabled it again.
    Disabled(c);
    if (c->startSlot_ >= 0) {
        pendingStart_[static_cast<size_t>(c->startSlot_)] = nullptr;
        c->startSlot_ = -1;
    }
    if (c->sceneSlot_ >= 0) {
        components_[static_cast<size_t>(c->sceneSlot_)] = nullptr;
        c->sceneSlot_ = -1;
        ++deadComponents_;
    }
    if (c->typeSlot_ >= 0) {
        std::vector<Component*>& members = byType_[static_cast<size_t>(c->typeId_)];
        // The last member fills the gap: removing A from A, B, C leaves C, B. If c is itself last
        // it is written onto itself, so its slot may be set to -1 only afterwards.
        Component* last = members.back();
        members[static_cast<size_t>(c->typeSlot_)] = last;
        last->typeSlot_ = c->typeSlot_;
        members.pop_back();
        c->typeSlot_ = -1;
    }
}

void Scene::DestroyNow(Object* object) {
    if (!object->IsAlive()) return;
    object->destroyQueued_ = true;
    // Children first, so that a parent's OnDestroy sees its children gone.
    while (!object->children_.empty()) DestroyNow(object->children_.back());
    for (size_t i = 0; i < object->components_.size(); ++i) DestroyComponentNow(object->components_[i].get());
    if (object->tweened_) Tweens::KillTarget(object);
    if (object->parent_) {
        Object* parent = object->parent_;
        auto& siblings = parent->children_;
        if (!siblings.empty() && siblings.back() == object) {
            siblings.pop_back();
        } else {
            std::erase(siblings, object);
        }
        object->parent_ = nullptr;
        parent->MarkLayoutDirty();
    } else {
        RemoveRoot(object);
    }
    object->MarkDead();
    // Frees the object together with its components, so MarkDead has to come first and the object
    // must not be touched afterwards.
    objects_[object->sceneSlot_].reset();
    ++deadObjects_;
}

void Scene::SweepHoles(bool force) {
    Sweep(updates_, &Component::updateSlot_, force);
    Sweep(lateUpdates_, &Component::lateUpdateSlot_, force);
    // Destroyed slots are swept once they are a good share of the lists, so that a destroy costs
    // O(1) and the sweep is paid for by the destroys before it.
    if (deadComponents_ > 0 && (force || deadComponents_ * 4 >= components_.size())) {
        size_t out = 0;
        for (Component* c : components_) {
            if (!c) continue;
            c->sceneSlot_ = static_cast<int32_t>(out);
            components_[out++] = c;
        }
        components_.resize(out);
        deadComponents_ = 0;
    }
    if (deadObjects_ > 0 && (force || deadObjects_ * 4 >= objects_.size())) {
        std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o; });
        // The erase shifts the survivors, and DestroyNow relies on each stored slot being exact.
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
        deadObjects_ = 0;
    }
}

void Scene::FlushDestroys() {
    if (!delayedDestroys_.empty()) {
        double now = Time::time();
        size_t out = 0;
        for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
            DelayedDestroy& d = delayedDestroys_[i];
            if (!d.object) continue;
            // The small tolerance lets an entry count as due when rounding leaves the clock just
            // short of it.
            if (d.at <= now + 1e-6) {
                QueueDestroy(d.object.get());
                continue;
            }
            if (out != i) delayedDestroys_[out] = std::move(d);
            ++out;
        }
        delayedDestroys_.resize(out);
    }
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Each round works on lists swapped out of the scene, so callbacks can queue more without
        // disturbing the loop. Components go before objects.
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.get();
            // The component may have died since it was queued, for example along with its whole
            // object in an earlier round.
            if (!c) continue;
            Object* owner = c->object_;
            DestroyComponentNow(c);
            auto& list = owner->components_;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->get() == c) {
                    // This frees the component; until here its object's list kept the memory alive
                    // through the callbacks.
                    list.erase(it);
                    break;
                }
            }
        }
        std::vector<Ref<Object>> objs;
        objs.swap(destroyQueue_);
        for (const Ref<Object>& o : objs) {
            if (o) DestroyNow(o.get());
        }
    }
    SweepHoles(false);
}

double Scene::NextDelayedDestroy() const {
    // Returns a point in time, not a remaining delay, and -1 when no living object is waiting.
    double next = -1;
    for (const DelayedDestroy& d : delayedDestroys_) {
        if (d.object && (next < 0 || d.at < next)) next = d.at;
    }
    return next;
}

void Scene::Unload() {
    for (Object* root : std::vector<Object*>(roots_)) {
        // Only roots are asked, so a kept root keeps its whole subtree.
        if (!root->KeepOnSceneLoad()) QueueDestroy(root);
    }
    FlushDestroys();
    SweepHoles(true);
}

void Scene::Clear() {
    // Unlike Unload, this takes roots marked to be kept as well. The id and order counters run on,
    // so numbers are not reused.
    for (Object* root : std::vector<Object*>(roots_)) QueueDestroy(root);
    FlushDestroys();
    delayedDestroys_.clear();
    pendingStart_.clear();
    SweepHoles(true);
}

}  // namespace tessera
