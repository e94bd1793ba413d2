#pragma once
// Bytes from the operating system's secure generator (getrandom).
#include <cstddef>
#include <cstdint>

namespace qm {

class SecureRandom {
public:
    // Fills the buffer; throws IOException when the system cannot supply bytes.
    static void Fill(void* buffer, size_t size);
    static uint32_t NextUInt32();
};

}  // namespace qm
