/*
 * Handles a vector whose element type is known only at run time, by passing an untyped pointer to
 * the function table its element type supplies. The table creates, clones, reads, changes and
 * destroys the storage, so pointer and table must stay paired. Each object owns its storage, and a
 * moved-from one holds null.
 */
#include "engine/reflect/DynamicList.h"

#include <utility>

#include "engine/base/Exceptions.h"

namespace qm {
namespace {
const CollectionOps& OpsOf(const Type& element) {
    const CollectionOps* ops = element.Collections();
    if (!ops) throw NotSupportedException("No list can hold elements of type " + element.FullName());
    return *ops;
}
}  // namespace

// OpsOf throws for unsupported element types before any storage is made. create leaves the vector
// empty, so an array is then resized to hold its default elements.
DynamicList::DynamicList(const Type& element, size_t length, bool array)
    : _element(&element), _ops(&OpsOf(element)), _data(_ops->create(length)), _array(array) {
    if (array) _ops->list->list->resize(_data, length);
}

DynamicList DynamicList::CreateList(const Type& element, const std::vector<std::any>& items) {
    DynamicList l(element, items.size(), false);
    for (const auto& item : items) l.Add(item);
    return l;
}

// The elements exist from the start, so items are assigned by index; Add would refuse an array.
DynamicList DynamicList::CreateArray(const Type& element, const std::vector<std::any>& items) {
    DynamicList a(element, items.size(), true);
    for (size_t i = 0; i < items.size(); ++i) a.Set(i, items[i]);
    return a;
}

DynamicList::DynamicList(const DynamicList& other)
    : _element(other._element), _ops(other._ops), _data(other._ops->clone(other._data)), _array(other._array) {}

DynamicList::DynamicList(DynamicList&& other) noexcept
    : _element(other._element), _ops(other._ops), _data(std::exchange(other._data, nullptr)), _array(other._array) {}

// Taking the parameter by value serves copy and move alike: the swap hands the old storage to it,
// and its destructor frees that.
DynamicList& DynamicList::operator=(DynamicList other) noexcept {
    std::swap(_element, other._element);
    std::swap(_ops, other._ops);
    std::swap(_data, other._data);
    std::swap(_array, other._array);
    return *this;
}

DynamicList::~DynamicList() {
    if (_data) _ops->destroy(_data);
}

// A moved-from object counts as empty, so CheckIndex makes Get and Set throw for any index.
size_t DynamicList::Count() const { return _data ? _ops->list->list->size(_data) : 0; }

void DynamicList::CheckIndex(size_t i) const {
    if (i >= Count())
        throw ArgumentOutOfRangeException("index", "Index " + std::to_string(i) + " is outside a list of " +
                                                       std::to_string(Count()) + " elements");
}

std::any DynamicList::Get(size_t i) const {
    CheckIndex(i);
    return _ops->get(_data, i);
}

void DynamicList::Set(size_t i, const std::any& item) {
    CheckIndex(i);
    if (!_ops->assign(_data, i, item)) ThrowElementMismatch();
}

void DynamicList::Add(const std::any& item) {
    if (_array) throw NotSupportedException("An array of " + _element->FullName() + " has a fixed length");
    if (!_data) throw InvalidOperationException("The list was moved from");
    if (!_ops->append(_data, item)) ThrowElementMismatch();
}

void DynamicList::ThrowElementMismatch() const {
    throw ArgumentException("The value is not a " + _element->FullName(), "item");
}

}  // namespace qm
