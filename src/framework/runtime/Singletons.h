#pragma once
// One live instance per type T (T derives from the base over itself:
// class LevelManager : public SingletonBehaviour<LevelManager>).
//
//   SingletonBehaviour<T>      hand-placed component; the first to wake wins,
//                              a later one destroys its object and registers nothing
//   AutoSingletonBehaviour<T>  created on first access on a new object named
//                              Titelize(T's full name) ("Game Manager")
//   AutoSingletonPrefab<T>     created on first access from the resource
//                              template Titelize(T's short name)
//   Singleton<T>               a plain object made on first access
//   ScriptableObjectSingleton<T>  a data asset loaded on first access
//   ProjectSettingsObject<T>   the settings asset "<Category> Project Settings"
//
// Derived classes with creation or destruction work of their own override
// Awake / OnDestroy and call the base's first. The auto kinds create nothing
// when the engine is not playing (after shutdown, say): Instance is then null.
//
// The bases are no types of their own in the registry: each answers its
// engine base's description (ScriptBehaviour or ScriptableObject), so
// QM_OBJECT(T, SingletonBehaviour<T>) registers T under that engine base.
// Singleton<T> needs a parameterless constructor it can reach (befriend it).
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "framework/runtime/StringExtensions.h"
#include "framework/runtime/StringUtils.h"

namespace qm {

namespace singleton_detail {
inline bool MayCreate() { return Application::isPlaying(); }
}  // namespace singleton_detail

template <class T>
class SingletonBehaviour : public ScriptBehaviour {
public:
    using QmSelf = SingletonBehaviour;
    static const Type& StaticType() { return ScriptBehaviour::StaticType(); }

    // The registered instance, or null; never searches or creates.
    static T* Instance() { return _instance.Get(); }
    static bool HasInstance() { return static_cast<bool>(_instance); }
    // Adopts any active T of the loaded scenes when none is registered.
    static T* FindInstance() {
        if (!_instance) _instance = Object::FindAnyObjectByType<T>();
        return _instance.Get();
    }

protected:
    void Awake() override {
        if (!_instance) _instance = static_cast<T*>(this);
        else if (_instance.Unchecked() != this) Object::Destroy(gameObject());
    }
    void OnDestroy() override {
        if (_instance.Unchecked() == this) _instance.Reset();
    }

    static inline Ref<T> _instance;
};

namespace singleton_detail {
// The two auto kinds: Self::CreateInstance makes the instance on first access.
template <class T, class Self>
class AutoSingleton : public ScriptBehaviour {
public:
    static const Type& StaticType() { return ScriptBehaviour::StaticType(); }

    static T* Instance() {
        EnsureInstanceExists();
        return _instance.Get();
    }
    static bool HasInstance() { return static_cast<bool>(_instance); }
    static void EnsureInstanceExists() {
        if (!_instance && MayCreate()) Self::CreateInstance();
    }

protected:
    // The first to wake registers; a later one is destroyed, after `onExtra`.
    template <class OnExtra>
    void RegisterOrDestroy(OnExtra&& onExtra) {
        if (!_instance) {
            _instance = static_cast<T*>(this);
        } else if (_instance.Unchecked() != this) {
            onExtra();
            Object::Destroy(gameObject());
        }
    }
    void OnDestroy() override {
        if (_instance.Unchecked() == this) {
            _instance.Reset();
            Object::Destroy(gameObject());
        }
    }

    static inline Ref<T> _instance;
};
}  // namespace singleton_detail

template <class T>
class AutoSingletonBehaviour : public singleton_detail::AutoSingleton<T, AutoSingletonBehaviour<T>> {
    using Base = singleton_detail::AutoSingleton<T, AutoSingletonBehaviour<T>>;
    friend Base;

public:
    using QmSelf = AutoSingletonBehaviour;

protected:
    void Awake() override {
        this->RegisterOrDestroy([] {});
    }

private:
    static void CreateInstance() {
        GameObject* go = GameObject::Create(StringUtils::Titelize(TypeOf<T>().FullName()));
        T* component = go->AddComponent<T>();
        // The component's Awake registered it, unless a derived Awake
        // skipped the base's: register it here all the same.
        if (!Base::_instance) Base::_instance = component;
    }
};

template <class T>
class AutoSingletonPrefab : public singleton_detail::AutoSingleton<T, AutoSingletonPrefab<T>> {
    using Base = singleton_detail::AutoSingleton<T, AutoSingletonPrefab<T>>;
    friend Base;

public:
    using QmSelf = AutoSingletonPrefab;

protected:
    void Awake() override {
        this->RegisterOrDestroy([] { Debug::Log("Destroying additional SingletonBehaviour: " + TypeOf<T>().FullName()); });
    }

private:
    static void Fail(const std::string& why) {
        const std::string message = "Could not load AutoSingletonPrefab: " + TypeOf<T>().FullName() + " - " + why;
        Debug::LogError(message);
        throw InvalidOperationException(message);
    }
    static void CreateInstance() {
        GameObject* prefab = Resources::Load<GameObject>(StringUtils::Titelize(TypeOf<T>().Name()));
        if (!prefab)
            if (T* asset = Resources::Load<T>("")) prefab = asset->gameObject();
        if (!prefab) Fail("Make sure it exists in the Resources directory.");
        auto* copy = dynamic_cast<GameObject*>(Object::Instantiate(prefab));
        T* component = copy ? copy->GetComponent<T>() : nullptr;
        if (!component) {
            if (copy) Object::Destroy(copy);
            Fail("Prefab does not have the component.");
        }
        if (!Base::_instance) Base::_instance = component;
        copy->SetName(StringExtensions::RemoveFromEnd(copy->name(), "(Clone)"));
    }
};

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!_instance) _instance.reset(new T());
        return *_instance;
    }
    static bool HasInstance() { return _instance != nullptr; }

protected:
    Singleton() = default;
    static inline std::unique_ptr<T> _instance;
};

template <class T>
class ScriptableObjectSingleton : public ScriptableObject {
public:
    using QmSelf = ScriptableObjectSingleton;
    static const Type& StaticType() { return ScriptableObject::StaticType(); }

    static T* Instance() {
        if (!_instance) LoadInstance();
        return _instance.Get();
    }
    static bool HasInstance() { return static_cast<bool>(_instance); }
    static void EnsureInstanceExists() {
        if (!_instance && singleton_detail::MayCreate()) LoadInstance();
    }

protected:
    static inline Ref<T> _instance;

private:
    static void LoadInstance() {
        const std::string& name = TypeOf<T>().Name();
        T* found = Resources::Load<T>(StringUtils::Titelize(name));
        if (!found) found = Resources::Load<T>(name);
        if (!found) {
            auto all = Resources::LoadAll<T>("");
            if (!all.empty()) found = all.front();
        }
        if (!found)
            Debug::LogError("Could not load ScriptableObjectSingleton: " + TypeOf<T>().FullName() +
                            " - Make sure it exists in a Resources directory.");
        _instance = found;
    }
};

template <class T>
class ProjectSettingsObject : public ScriptableObject {
public:
    using QmSelf = ProjectSettingsObject;
    static const Type& StaticType() { return ScriptableObject::StaticType(); }

    // The settings asset, or null (logged) when it is missing; a later
    // access tries again.
    static T* Instance() {
        if (!_instance) {
            _instance = Resources::Load<T>(ResourcePath());
            if (!_instance)
                Debug::LogError("Settings asset for " + TypeOf<T>().Name() + " not found at: " + ResourcePath());
        }
        return _instance.Get();
    }

    // "Sound Manager" for SoundManagerSettings.
    static const std::string& CategoryName() {
        static const std::string name = [] {
            std::string title = StringUtils::Titelize(TypeOf<T>().Name());
            title = StringExtensions::RemoveFromEnd(title, "Project Settings");
            title = StringExtensions::RemoveFromEnd(title, "Settings");
            return Trim(title);
        }();
        return name;
    }
    static std::string AssetPath() { return "Assets/Resources/" + CategoryName() + " Project Settings.asset"; }
    static std::string ResourcePath() { return CategoryName() + " Project Settings"; }

private:
    static std::string Trim(const std::string& s) {
        const auto first = s.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return {};
        return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
    }
    static inline Ref<T> _instance;
};

}  // namespace qm
