/*
 * Stores flags in a byte vector, finding each by index >> 3 for the byte and index & 7 for the
 * bit. Public access by index is range-checked before the bytes are touched. Filling and resizing
 * work on whole bytes and then clear the spare bits of the last one, which counting and later
 * growth rely on.
 */
#include "framework/collections/BitMask.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>

#include "engine/base/Exceptions.h"

namespace qm {

// Rounds up without adding first, so counts near the int maximum cannot overflow: 16 flags give 2
// bytes, 17 give 3.
int BitMask::ByteCount(int numFlags) {
    if (numFlags < 0) throw ArgumentOutOfRangeException("numFlags", "Non-negative number required.");
    return numFlags / 8 + (numFlags % 8 != 0 ? 1 : 0);
}

BitMask::BitMask(int numFlags, bool defaultValue)
    : _numFlags(numFlags), _bytes(static_cast<std::size_t>(ByteCount(numFlags)), 0) {
    if (defaultValue) SetAllFlags(true);
}

BitMask::BitMask(std::span<const bool> flagValues) {
    if (flagValues.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ArgumentOutOfRangeException("numFlags");
    _numFlags = static_cast<int>(flagValues.size());
    _bytes.assign(static_cast<std::size_t>(ByteCount(_numFlags)), 0);
    for (int i = 0; i < _numFlags; ++i)
        if (flagValues[static_cast<std::size_t>(i)]) _bytes[static_cast<std::size_t>(i) >> 3] |= static_cast<std::uint8_t>(1u << (i & 7));
}

void BitMask::CheckIndex(int index) const {
    if (index < 0 || index >= _numFlags)
        throw IndexOutOfRangeException("Invalid index (" + std::to_string(index) + ") for BitMask of length: " +
                                       std::to_string(_numFlags));
}

// Growth happens even when the value is false. A negative index never grows the mask and throws.
// Index 10 lands in byte 1 under the bit value 4.
void BitMask::SetFlag(int index, bool value, bool expandIfNecessary) {
    // The largest index has no count to grow to; it fails the check below.
    if (index >= _numFlags && expandIfNecessary && index < std::numeric_limits<int>::max()) Resize(index + 1);
    CheckIndex(index);
    const auto bit = static_cast<std::uint8_t>(1u << (index & 7));
    std::uint8_t& byte = _bytes[static_cast<std::size_t>(index) >> 3];
    byte = value ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

void BitMask::InvertFlag(int index) {
    CheckIndex(index);
    _bytes[static_cast<std::size_t>(index) >> 3] ^= static_cast<std::uint8_t>(1u << (index & 7));
}

bool BitMask::GetFlag(int index) const {
    CheckIndex(index);
    return Bit(index);
}

// The range test must come first, as Bit does no checking of its own.
bool BitMask::GetFlagIfItExists(int index) const { return HasFlag(index) && Bit(index); }

void BitMask::SetAllFlags(bool value) {
    if (!value) {
        _bytes.assign(_bytes.size(), 0);
        return;
    }
    _bytes.assign(_bytes.size(), 0xFF);
    ClearUnusedBits();
}

// The new bytes are built before any member changes, so a refused count leaves the mask as it was.
void BitMask::Resize(int numFlags) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(ByteCount(numFlags)), 0);
    const std::size_t kept = std::min(bytes.size(), _bytes.size());
    std::copy(_bytes.begin(), _bytes.begin() + static_cast<std::ptrdiff_t>(kept), bytes.begin());
    _bytes = std::move(bytes);
    _numFlags = numFlags;
    ClearUnusedBits();
}

// With 10 flags, 2 bits of the last byte are used and the mask is 3. A remainder of 0 means a full
// last byte or no bytes at all, where back() would be invalid.
void BitMask::ClearUnusedBits() {
    const int used = _numFlags % 8;
    if (used != 0) _bytes.back() &= static_cast<std::uint8_t>((1u << used) - 1u);
}

std::vector<bool> BitMask::ToArray() const {
    std::vector<bool> flags(static_cast<std::size_t>(_numFlags));
    for (int i = 0; i < _numFlags; ++i) flags[static_cast<std::size_t>(i)] = Bit(i);
    return flags;
}

int BitMask::CountTrueFlags() const {
    int count = 0;
    // Counts whole bytes, so a stray bit past the last flag would be counted too.
    for (std::uint8_t byte : _bytes) count += std::popcount(byte);
    return count;
}

}  // namespace qm
