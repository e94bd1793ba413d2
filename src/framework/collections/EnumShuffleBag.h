#pragma once
// A shuffle bag of the values of a registered enumeration, in the order of
// its value list, optionally without some of them.
#include <algorithm>
#include <span>
#include <type_traits>
#include <vector>

#include "framework/collections/EnumUtils.h"
#include "framework/math/ShuffleBag.h"

namespace qm {

template <class T>
    requires std::is_enum_v<T>
class EnumShuffleBag : public ShuffleBag<T> {
public:
    EnumShuffleBag() : ShuffleBag<T>(EnumUtils::GetAllValues<T>()) {}

    explicit EnumShuffleBag(std::span<const T> excludedValues) : ShuffleBag<T>(EnumUtils::GetAllValues<T>()) {
        std::erase_if(this->_elements, [&](T value) {
            return std::find(excludedValues.begin(), excludedValues.end(), value) != excludedValues.end();
        });
    }
};

}  // namespace qm
