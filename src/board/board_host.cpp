/*
 * Keeps the installed host beside a weak hold on its owner's life token, and forgets the host on
 * the first lookup that finds the owner gone.
 */
#include "board/board_host.h"

namespace tessera {

BoardHost* BoardHost::Current() {
    if (!current_) return nullptr;
    auto token = owner_.lock();
    if (!token || !token->alive) {
        current_ = nullptr;
        return nullptr;
    }
    return current_;
}

void BoardHost::Install(BoardHost* host, const Lifetime* owner) {
    current_ = host;
    owner_ = owner ? std::weak_ptr<LifeToken>(owner->LifeTokenPtr()) : std::weak_ptr<LifeToken>();
    if (!owner) current_ = nullptr;
}

void BoardHost::Remove(const BoardHost* host) {
    // A host that goes late must not evict its successor.
    if (current_ == host) {
        current_ = nullptr;
        owner_.reset();
    }
}

}  // namespace tessera
