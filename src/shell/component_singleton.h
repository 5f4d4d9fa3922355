#pragma once
// ComponentSingleton<T>: a single-instance component made on first use.
//
//   class LocalizationService : public ComponentSingleton<LocalizationService> { ... };
//   if (auto* l = LocalizationService::Instance()) l->GetTextByKey("TITLE");
//
// Instance() finds a T in the scene or, when there is none, creates an object named after the
// type and adds a T to it. Once the instance has been destroyed it is not made again: Instance()
// answers null for the rest of the run, so nothing rebuilds it while the app shuts down.
// ResetLifetime() forgets that (a new world, as in tests that boot the app again).
// A T that overrides OnDestroy calls ComponentSingleton<T>::OnDestroy().
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

template <typename T>
class ComponentSingleton : public Component {
public:
    static T* Instance() {
        if (destroyed_) return nullptr;
        if (!instance_) {
            std::vector<T*> found = Scene::Current().FindAll<T>(true);
            if (!found.empty()) {
                instance_ = found.front();
            } else {
                instance_ = Object::Create(TypeName())->AddComponent<T>();
            }
        }
        return instance_.get();
    }
    static bool IsLive() { return !destroyed_; }
    static void ResetLifetime() {
        destroyed_ = false;
        instance_.reset();
    }

    void OnDestroy() override {
        if (instance_.get() == static_cast<T*>(this) || !instance_) {
            instance_.reset();
            destroyed_ = true;
        }
    }

    // The type's name without its namespace ("LocalizationService").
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
    inline static bool destroyed_ = false;
};

}  // namespace tessera
