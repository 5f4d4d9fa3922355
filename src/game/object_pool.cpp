#include "game/object_pool.h"

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace tessera {

void ObjectPoolingManager::Awake() {
    // One pool for the whole run: a second one (a scene loaded twice) removes itself.
    if (!ClaimInstance(Remove::Component)) return;
    objectPoolDic.clear();
    for (const ObjectToPool& row : objectToPools) {
        if (objectPoolDic.count(row.objectType)) {
            TLOG_ERROR("ObjectPoolingManager: a second row for " << EnumName(row.objectType) << " is ignored");
            continue;
        }
        auto& queue = objectPoolDic[row.objectType];
        for (int i = 0; i < row.initialCount; ++i) {
            if (Object* o = CreatePooledObject(row, static_cast<size_t>(i))) queue.emplace_back(o);
        }
    }
}

void ObjectPoolingManager::OnDestroy() {
    ReleaseInstance();
}

const ObjectToPool* ObjectPoolingManager::RowFor(ObjectPoolType kind) const {
    for (const ObjectToPool& row : objectToPools) {
        if (row.objectType == kind) return &row;
    }
    return nullptr;
}

Object* ObjectPoolingManager::CreatePooledObject(const ObjectToPool& row, size_t number) {
    if (!row.objectTemplate) {
        TLOG_ERROR("ObjectPoolingManager: no template for " << EnumName(row.objectType));
        return nullptr;
    }
    Object* o = row.objectTemplate(nullptr);
    if (!o) {
        TLOG_ERROR("ObjectPoolingManager: the template of " << EnumName(row.objectType) << " built nothing");
        return nullptr;
    }
    o->SetName(o->Name() + std::to_string(number));
    o->SetActive(false);
    Object* home = row.parent ? row.parent.get() : GetObject();
    o->SetParent(home, false);
    return o;
}

Object* ObjectPoolingManager::Get(ObjectPoolType kind) {
    auto& queue = objectPoolDic[kind];
    if (!queue.empty()) {
        Ref<Object> front = queue.front();
        queue.pop_front();
        if (front && !front->IsDestroyQueued()) {
            ++handOuts_[front.get()];
            return front.get();
        }
    }
    const ObjectToPool* row = RowFor(kind);
    if (!row) {
        TLOG_ERROR("ObjectPoolingManager: no row for " << EnumName(kind));
        return nullptr;
    }
    Object* made = CreatePooledObject(*row, queue.size());
    // A new object may sit where a destroyed one was: it starts its own count.
    if (made) handOuts_[made] = 1;
    return made;
}

uint64_t ObjectPoolingManager::HandOuts(const Object* object) const {
    auto it = handOuts_.find(object);
    return it == handOuts_.end() ? 0 : it->second;
}

void ObjectPoolingManager::ReturnToPool(ObjectPoolType kind, Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    if (!GetObject()->ActiveInHierarchy()) {
        // The pool cannot wait while inactive; taking the object back at once loses nothing.
        PutBack(kind, object);
        return;
    }
    StartRoutine(ReturnLater(kind, Ref<Object>(object), delay, HandOuts(object)));
}

Routine ObjectPoolingManager::ReturnLater(ObjectPoolType kind, Ref<Object> object, float delay, uint64_t handOut) {
    co_await Wait(delay < 0 ? 0 : delay);
    if (object && HandOuts(object.get()) != handOut) co_return;  // back already, and out again
    PutBack(kind, object.get());
}

void ObjectPoolingManager::PutBack(ObjectPoolType kind, Object* object) {
    if (!object || !object->IsAlive() || object->IsDestroyQueued()) return;
    auto& queue = objectPoolDic[kind];
    std::erase_if(queue, [](const Ref<Object>& r) { return !r || r->IsDestroyQueued(); });
    if (std::any_of(queue.begin(), queue.end(), [object](const Ref<Object>& r) { return r.get() == object; })) {
        return;
    }
    if (queue.size() >= MAX_POOL_OBJECTS) {
        Object::Destroy(object);
        return;
    }
    object->SetActive(false);
    // Back home, so that destroying whatever last held it (a holder, a screen) leaves it alone.
    const ObjectToPool* row = RowFor(kind);
    Object* home = row && row->parent ? row->parent.get() : GetObject();
    if (object->Parent() != home) object->SetParent(home, true);
    queue.emplace_back(object);
}

size_t ObjectPoolingManager::WaitingCount(ObjectPoolType kind) const {
    auto it = objectPoolDic.find(kind);
    if (it == objectPoolDic.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const Ref<Object>& r) { return r && !r->IsDestroyQueued(); }));
}

// ---- PoolObject ----------------------------------------------------------------------------

void PoolObject::EnableAndSetActive() {
    bool wasActive = GetObject()->ActiveInHierarchy();
    GetObject()->SetActive(true);
    // OnEnable has scheduled the return already when it runs on every activation.
    if (!returnWhenEnabled || wasActive) ScheduleReturn();
}

void PoolObject::OnEnable() {
    if (returnWhenEnabled) ScheduleReturn();
}

void PoolObject::ScheduleReturn() {
    pending_.Stop();
    if (!GetObject()->ActiveInHierarchy()) return;
    // Owned by this component, so a return that happened some other way (the object was
    // deactivated) cancels it: a later reuse is never handed back early.
    pending_ = StartRoutine(ReturnAfterDelay());
}

Routine PoolObject::ReturnAfterDelay() {
    co_await Wait(destoryDelay < 0 ? 0 : destoryDelay);
    if (ObjectPoolingManager* pool = ObjectPoolingManager::Instance()) {
        pool->PutBack(poolType, GetObject());
    } else {
        GetObject()->SetActive(false);
    }
}

}  // namespace tessera
