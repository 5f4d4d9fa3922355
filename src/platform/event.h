#pragma once
// Multicast event with RAII subscriptions.
//
//   inline static Event<GameState, GameState> GameStateChanged;
//   Subscription sub = GameStateChanged.Subscribe([](GameState now, GameState old) { ... });
//   GameStateChanged.Raise(GameState::Playing, GameState::Prepare);
//
// Listeners run synchronously in subscription order. A listener may unsubscribe itself or any
// other listener during a raise; an unsubscribed listener is never called afterwards, even later
// in the same raise. Listeners added during a raise are first called on the next raise.
// A Subscription outliving its Event is harmless (it holds the event's state weakly).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessera {

namespace detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> state, uint64_t id) : state_(std::move(state)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Unsubscribe();
            state_ = std::move(o.state_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (id_ == 0) return;
        if (auto s = state_.lock()) s->Remove(id_);
        state_.reset();
        id_ = 0;
    }
    bool Active() const { return id_ != 0 && !state_.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> state_;
    uint64_t id_ = 0;
};

// A component's set of subscriptions, dropped together (typically in OnDisable).
class SubscriptionBag {
public:
    void Add(Subscription s) { subs_.push_back(std::move(s)); }
    SubscriptionBag& operator+=(Subscription s) { Add(std::move(s)); return *this; }
    void Clear() { subs_.clear(); }
    size_t Size() const { return subs_.size(); }

private:
    std::vector<Subscription> subs_;
};

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener fn) {
        uint64_t id = ++state_->nextId;
        state_->slots.push_back({id, std::move(fn)});
        return Subscription(state_, id);
    }

    void Raise(Args... args) {
        // Keep the state alive even if a listener destroys the owner of this event.
        std::shared_ptr<State> state = state_;
        size_t count = state->slots.size();
        ++state->depth;
        for (size_t i = 0; i < count && i < state->slots.size(); ++i) {
            if (state->slots[i].id == 0) continue;
            // Copy: the listener may unsubscribe (and so clear) itself while running.
            Listener fn = state->slots[i].fn;
            fn(args...);
        }
        if (--state->depth == 0) state->Compact();
    }

    void Clear() {
        for (auto& slot : state_->slots) slot.id = 0;
        state_->dirty = true;
        if (state_->depth == 0) state_->Compact();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& slot : state_->slots) n += slot.id != 0;
        return n;
    }

private:
    struct Slot {
        uint64_t id;
        Listener fn;
    };
    struct State : detail::EventStateBase {
        std::vector<Slot> slots;
        uint64_t nextId = 0;
        int depth = 0;
        bool dirty = false;
        void Remove(uint64_t id) override {
            for (auto& slot : slots) {
                if (slot.id == id) {
                    slot.id = 0;
                    dirty = true;
                    break;
                }
            }
            if (depth == 0) Compact();
        }
        void Compact() {
            if (!dirty) return;
            std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
            dirty = false;
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace tessera
