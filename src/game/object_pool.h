#pragma once
// ObjectPoolingManager: ready-made, inactive objects of each ObjectPoolType, so that play never
// creates and destroys squares, texts, icons and effects in bulk. PoolObject: a pooled object
// that goes back by itself after a delay.
//
//   Object* burst = ObjectPoolingManager::Instance()->Get(ObjectPoolType::MINO_CLEAR_PARTICLE);
//   burst->SetPosition(p);
//   burst->SetActive(true);
//   ...
//   ObjectPoolingManager::Instance()->ReturnToPool(ObjectPoolType::MINO_CLEAR_PARTICLE, burst, 0.3f);
//
// The rows (which template serves which kind, how many are made up front, under which parent)
// are given when the component is added, because Awake builds the queues:
//   poolRoot->AddComponent<ObjectPoolingManager>(rows);
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/single_instance.h"
#include "config/object_pool_type.h"

namespace tessera {

// One configuration row. Each kind has exactly one row.
struct ObjectToPool {
    ObjectPoolType objectType = ObjectPoolType::SCORE_GRATITUDE;
    // The object template ("template" is a C++ keyword). Templates used here should build their
    // root inactive, so that nothing on it runs before the pool hands it out.
    Template objectTemplate = nullptr;
    int initialCount = 0;   // objects created when the pool is created
    Ref<Object> parent;     // where pooled objects wait; none: under the pool's own object
};

class ObjectPoolingManager : public Component, public SingleInstance<ObjectPoolingManager> {
public:
    // Most objects kept waiting per kind; a return beyond that destroys the object instead.
    static constexpr size_t MAX_POOL_OBJECTS = 100;

    ObjectPoolingManager() = default;
    explicit ObjectPoolingManager(std::vector<ObjectToPool> rows) : objectToPools(std::move(rows)) {}

    std::vector<ObjectToPool> objectToPools;
    std::map<ObjectPoolType, std::deque<Ref<Object>>> objectPoolDic;

    // A waiting object of that kind, or a new one when none is waiting (or the one at the front
    // was destroyed meanwhile). Always inactive: the caller positions and activates it. Null (with
    // an error line) only for a kind that has no row and nothing waiting.
    Object* Get(ObjectPoolType kind);

    // Puts the object back after `delay` game seconds (0: on the next frame). A missing object is
    // ignored; a full queue destroys it instead.
    void ReturnToPool(ObjectPoolType kind, Object* object, float delay);

    // The deferred part of ReturnToPool, done now: deactivate and queue, or destroy when full.
    // Returning an object that is already waiting changes nothing.
    void PutBack(ObjectPoolType kind, Object* object);

    // Live objects waiting in the kind's queue.
    size_t WaitingCount(ObjectPoolType kind) const;

    void Awake() override;
    void OnDestroy() override;

private:
    const ObjectToPool* RowFor(ObjectPoolType kind) const;
    Object* CreatePooledObject(const ObjectToPool& row, size_t number);
    Routine ReturnLater(ObjectPoolType kind, Ref<Object> object, float delay, uint64_t handOut);
    uint64_t HandOuts(const Object* object) const;

    // Times each object has been handed out: a deferred return applies to the hand-out it was
    // asked for, not to a later one (the object may have been put back early and handed out
    // again meanwhile).
    std::unordered_map<const Object*, uint64_t> handOuts_;
};

// On a pooled object that returns by itself (effects, texts).
class PoolObject : public Component {
public:
    PoolObject() = default;
    PoolObject(ObjectPoolType type, float delay, bool returnOnEnable = false)
        : poolType(type), destoryDelay(delay), returnWhenEnabled(returnOnEnable) {}

    ObjectPoolType poolType = ObjectPoolType::SCORE_GRATITUDE;
    float destoryDelay = 0.3f;  // seconds shown before going back
    // Effects that callers only activate (line and bomb effects) go back on their own: every
    // activation schedules the return.
    bool returnWhenEnabled = false;

    // Activates the object and returns it to `poolType` after `destoryDelay`.
    void EnableAndSetActive();

    void OnEnable() override;

private:
    void ScheduleReturn();
    Routine ReturnAfterDelay();
    RoutineHandle pending_;
};

}  // namespace tessera
