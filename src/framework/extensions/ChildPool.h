#pragma once
// ChildPool<T>: copies of a template under one parent, of which the first
// ElementCount are shown (active) and the rest hidden. Elements are switched
// on and off instead of created and destroyed; the pool only grows. An add
// batch (BeginAdding ... EndAdding) switches objects once, at the end.
//
// Elements are held as weak handles: a pooled copy destroyed from outside
// drops out of the pool (and out of the shown count when it was shown) the
// next time the pool is used, so the counts always describe live elements.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/extensions/GameObjectExtensions.h"

namespace qm {

template <class T>
class ChildPool {
public:
    // Deactivates the template unless it is a stored template asset.
    ChildPool(Transform* parentTransform, GameObject* elementPrefab, int initialPoolSize = 0)
        : _parentTransform(parentTransform), _elementPrefab(elementPrefab) {
        if (!elementPrefab) throw ArgumentNullException("elementPrefab");
        if (!GameObjectExtensions::IsPrefabAsset(elementPrefab)) elementPrefab->SetActive(false);
        SetElementCount(initialPoolSize);
        SetElementCount(0);
    }
    // The prototype's parent is the parent; the prototype is always deactivated.
    explicit ChildPool(GameObject* prototype, int initialPoolSize = 0)
        : _parentTransform(prototype ? prototype->transform()->parent() : nullptr), _elementPrefab(prototype) {
        if (!prototype) throw ArgumentNullException("prototype");
        prototype->SetActive(false);
        SetElementCount(initialPoolSize);
        SetElementCount(0);
    }

    int ElementCount() { Prune(); return _activeElementCount; }
    int PoolSize() { Prune(); return static_cast<int>(_elementPool.size()); }

    // The pool element at the index, shown or not; IndexOutOfRangeException outside the pool.
    T* GetElement(int index) {
        Prune();
        if (index < 0 || index >= static_cast<int>(_elementPool.size())) throw IndexOutOfRangeException();
        return _elementPool[static_cast<size_t>(index)].Get();
    }
    T* operator[](int index) { return GetElement(index); }

    void SetElementCount(int numElements) {
        Prune();
        _activeElementCount = numElements;
        while (static_cast<int>(_elementPool.size()) < numElements) GrowPool();
        for (size_t i = 0; i < _elementPool.size(); ++i)
            ObjectOf(i)->SetActive(static_cast<int>(i) < numElements);
    }
    void Clear() { SetElementCount(0); }

    void BeginAdding() {
        if (_inAddMode)
            throw InvalidOperationException(
                "ChildPool cannot enter add mode - Already in add mode! Ensure you always call EndAdding() after "
                "BeginAdding()");
        _activeElementCount = 0;
        _inAddMode = true;
    }
    void EndAdding() {
        if (!_inAddMode)
            throw InvalidOperationException(
                "ChildPool cannot exit add mode - Not in add mode! Ensure you always call BeginAdding() before "
                "EndAdding()");
        Prune();
        for (size_t i = 0; i < _elementPool.size(); ++i)
            ObjectOf(i)->SetActive(static_cast<int>(i) < _activeElementCount);
        _inAddMode = false;
    }

    // Shows one more element and returns it.
    T* Add() {
        Prune();
        const int n = _activeElementCount < 0 ? 0 : _activeElementCount;
        _activeElementCount = n + 1;
        if (n == static_cast<int>(_elementPool.size())) GrowPool();
        T* element = _elementPool[static_cast<size_t>(n)].Get();
        if (!_inAddMode) ObjectOf(static_cast<size_t>(n))->SetActive(true);
        element->transform()->SetAsLastSibling();
        return element;
    }

    // The last shown element, or null when none is shown.
    T* Peek() {
        Prune();
        if (_activeElementCount <= 0) return nullptr;
        return _elementPool[static_cast<size_t>(_activeElementCount - 1)].Get();
    }

    // Moves the element to the end of the pool and hides it; false when it is
    // not in the pool. A hidden element keeps the shown count as it is.
    bool Remove(T* item) {
        Prune();
        for (size_t i = 0; i < _elementPool.size(); ++i) {
            if (_elementPool[i].Get() != item) continue;
            const bool shown = static_cast<int>(i) < _activeElementCount;
            Ref<T> moved = _elementPool[i];
            _elementPool.erase(_elementPool.begin() + static_cast<std::ptrdiff_t>(i));
            _elementPool.push_back(moved);
            item->gameObject()->SetActive(false);
            if (shown) --_activeElementCount;
            return true;
        }
        return false;
    }

    // Walks the shown elements, index 0 upwards, re-reading the count before
    // each element (elements may be added or removed while walking).
    class Iterator {
    public:
        Iterator(ChildPool* pool, int index) : _pool(pool), _index(index) {}
        T* operator*() const { return _pool->_elementPool[static_cast<size_t>(_index)].Get(); }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        bool operator!=(const Iterator&) const {
            const int shown = _pool->ElementCount();
            return _index < shown && _index < static_cast<int>(_pool->_elementPool.size());
        }

    private:
        ChildPool* _pool;
        int _index;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, 0); }

private:
    GameObject* ObjectOf(size_t i) const { return _elementPool[i]->gameObject(); }

    void GrowPool() {
        GameObject* copy = Instantiate(_elementPrefab.Get(), _parentTransform.Get(), false);
        T* component = copy->GetComponentInChildren<T>(true);
        if (!component)
            throw InvalidOperationException("ChildPool template has no " + TypeOf<T>().Name() + " component");
        component->transform()->SetLocalScale(Vector3::one);
        component->transform()->SetAsLastSibling();
        _elementPool.emplace_back(component);
    }

    // Drops elements destroyed from outside, keeping the shown count to the
    // shown elements that are left.
    void Prune() {
        for (size_t i = _elementPool.size(); i-- > 0;) {
            if (_elementPool[i]) continue;
            if (static_cast<int>(i) < _activeElementCount) --_activeElementCount;
            _elementPool.erase(_elementPool.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    std::vector<Ref<T>> _elementPool;
    int _activeElementCount = 0;
    Ref<Transform> _parentTransform;
    Ref<GameObject> _elementPrefab;
    bool _inAddMode = false;
};

}  // namespace qm
