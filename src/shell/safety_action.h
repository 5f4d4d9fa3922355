#pragma once
// SafeInvoke: calls an optional action with its arguments when it is set, so callers need not
// test every callback they were handed.
#include <functional>
#include <utility>

namespace tessera {

struct SafetyAction {
    template <typename... Args, typename... Given>
    static void SafeInvoke(const std::function<void(Args...)>& action, Given&&... args) {
        if (action) action(std::forward<Given>(args)...);
    }
};

}  // namespace tessera
