#pragma once
// SingleInstance<T>: the one live T of the run, for managers that the rest of the game reaches
// through T::Instance(). The first T to wake stays; a later one (a scene built twice) takes
// itself out before it listens to anything.
//
//   class CoinManager : public Component, public SingleInstance<CoinManager> {
//       void Awake() override {
//           if (!ClaimInstance()) return;   // a duplicate: disabled and on its way out
//           ...
//       }
//       void OnDestroy() override { ReleaseInstance(); }
//   };
//
// Everything else the duplicate does (OnEnable, Start, OnDestroy) tests IsDuplicate() or simply
// relies on being disabled.
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

template <typename T>
class SingleInstance {
public:
    static T* Instance() { return instance_.get(); }
    // This one lost to an earlier instance and is on its way out.
    bool IsDuplicate() const { return duplicate_; }

protected:
    // What a duplicate removes: its whole object, or only the component (when the object carries
    // other things that must stay, such as the pool's waiting objects).
    enum class Remove { Object, Component };

    // Call first in Awake. True when this T is now the instance (or already was). False for a
    // duplicate, which is disabled and destroyed at the end of the frame.
    bool ClaimInstance(Remove remove = Remove::Object) {
        T* self = static_cast<T*>(this);
        if (instance_ && instance_.get() != self) {
            duplicate_ = true;
            TLOG_INFO(TypeName() << ": one exists already; the new one removes itself");
            self->SetEnabled(false);
            if (remove == Remove::Object) {
                Object::Destroy(self->GetObject());
            } else {
                Object::Destroy(self);
            }
            return false;
        }
        instance_ = self;
        return true;
    }
    // Call in OnDestroy: the instance is forgotten when it is this one.
    void ReleaseInstance() {
        if (!duplicate_ && instance_.get() == static_cast<T*>(this)) instance_.reset();
    }

    // The type's name without its namespace ("CoinManager"), for logs.
    static std::string TypeName() {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string name = status == 0 && demangled ? demangled : typeid(T).name();
        std::free(demangled);
        const size_t colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }

private:
    inline static Ref<T> instance_;
    bool duplicate_ = false;
};

}  // namespace tessera
