#pragma once
// A list or array whose element type is known only by its description: the
// JSON reader and the type utilities build collections for fields they find
// at run time. It owns a std::vector<E>; an array keeps its length.
#include <any>
#include <vector>

#include "engine/reflect/Type.h"

namespace qm {

class DynamicList {
public:
    // A growable list (capacity for `length` elements, none held) or an
    // array of `length` default elements. Throws NotSupportedException when
    // the element type cannot be a list element.
    DynamicList(const Type& element, size_t length, bool array);
    // A list or array holding the items in order; each item must hold
    // exactly the element's C++ type (ArgumentException otherwise).
    static DynamicList CreateList(const Type& element, const std::vector<std::any>& items);
    static DynamicList CreateArray(const Type& element, const std::vector<std::any>& items);

    DynamicList(const DynamicList& other);
    DynamicList(DynamicList&& other) noexcept;
    DynamicList& operator=(DynamicList other) noexcept;
    ~DynamicList();

    const Type& ElementType() const { return *_element; }
    // The description of the held std::vector<E>, to copy it into a field.
    const ValueDesc& Desc() const { return *_ops->list; }
    bool IsArray() const { return _array; }
    size_t Count() const;

    // Element access by value; indices are checked.
    std::any Get(size_t i) const;
    void Set(size_t i, const std::any& item);
    // Lists only: arrays have a fixed length.
    void Add(const std::any& item);

    // The held std::vector<E>.
    void* Data() { return _data; }
    const void* Data() const { return _data; }
    // Typed view; throws when E is not the element type.
    template <class E>
    std::vector<E>& As() {
        if (!_ops->list->Is<std::vector<E>>()) ThrowElementMismatch();
        return *static_cast<std::vector<E>*>(_data);
    }

private:
    void CheckIndex(size_t i) const;
    [[noreturn]] void ThrowElementMismatch() const;

    const Type* _element;
    const CollectionOps* _ops;
    void* _data;
    bool _array;
};

}  // namespace qm
