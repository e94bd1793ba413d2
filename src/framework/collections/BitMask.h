#pragma once
// A resizable set of flags packed eight to a byte, least significant bit
// first, addressed by index or by the values of an enumeration. Bits beyond
// the flag count in the last byte are always zero. A negative flag count is
// refused with ArgumentOutOfRangeException("numFlags").
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "framework/collections/EnumUtils.h"

namespace qm {

class BitMask {
public:
    BitMask() = default;
    BitMask(int numFlags, bool defaultValue);
    explicit BitMask(std::span<const bool> flagValues);
    BitMask(const BitMask& mask) = default;
    BitMask& operator=(const BitMask& mask) = default;

    int NumFlags() const { return _numFlags; }
    // The packed bytes, flag i in byte i / 8 at bit i mod 8.
    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }

    // Grows to index + 1 flags first when expandIfNecessary and the index is
    // beyond the end; an index outside the mask then throws.
    void SetFlag(int index, bool value, bool expandIfNecessary = false);
    void InvertFlag(int index);
    bool GetFlag(int index) const;
    // False outside the mask; never throws.
    bool GetFlagIfItExists(int index) const;
    // Whether the index lies inside the mask, whatever the flag.
    bool HasFlag(int index) const { return index >= 0 && index < _numFlags; }
    void SetAllFlags(bool value);
    // Keeps the flags that still fit; flags beyond a shrink read false after
    // growing again.
    void Resize(int numFlags);
    std::vector<bool> ToArray() const;
    int CountTrueFlags() const;

    template <class E>
        requires std::is_enum_v<E>
    static BitMask EnumMask(std::span<const E> setEnumValues) {
        BitMask mask(EnumUtils::GetCount<E>(), false);
        for (E value : setEnumValues) mask.SetFlag(Index(value), true, false);
        return mask;
    }
    template <class E>
        requires std::is_enum_v<E>
    static BitMask EnumMask(bool defaultValue) {
        return BitMask(EnumUtils::GetCount<E>(), defaultValue);
    }

    template <class E>
    void SetEnumFlag(E enumFlag, bool value, bool expandIfNecessary = false) {
        SetFlag(Index(enumFlag), value, expandIfNecessary);
    }
    template <class E>
    void SetEnumFlags(bool value, std::span<const E> enumFlags) {
        for (E flag : enumFlags) SetFlag(Index(flag), value, false);
    }
    template <class E>
    void InvertEnumFlag(E enumFlag) { InvertFlag(Index(enumFlag)); }
    template <class E>
    bool GetEnumFlag(E enumFlag) const { return GetFlag(Index(enumFlag)); }
    template <class E>
    bool GetEnumFlagIfItExists(E enumFlag) const { return GetFlagIfItExists(Index(enumFlag)); }
    template <class E>
    bool HasEnumFlag(E enumFlag) const { return HasFlag(Index(enumFlag)); }
    // The value numbered i for every set flag i, ascending.
    template <class E>
    std::vector<E> GetTrueEnumFlags() const {
        std::vector<E> values;
        for (int i = 0; i < _numFlags; ++i)
            if (Bit(i)) values.push_back(static_cast<E>(i));
        return values;
    }

private:
    template <class E>
    static int Index(E value) {
        // A value outside the 32-bit index range maps to -1, an invalid index.
        const auto number = static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
        return number < INT32_MIN || number > INT32_MAX ? -1 : static_cast<int>(number);
    }
    static int ByteCount(int numFlags);
    void CheckIndex(int index) const;
    bool Bit(int index) const { return (_bytes[static_cast<std::size_t>(index) >> 3] >> (index & 7)) & 1; }
    void ClearUnusedBits();

    int _numFlags = 0;
    std::vector<std::uint8_t> _bytes;
};

}  // namespace qm
