/*
 * Fills memory with random bytes from the kernel, repeating the request until the whole buffer is
 * covered.
 */
#include "engine/platform/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/base/Exceptions.h"

namespace qm {

void SecureRandom::Fill(void* buffer, size_t size) {
    auto* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        ssize_t n = getrandom(p, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOException(std::string("secure random bytes unavailable: ") + std::strerror(errno));
        }
        // getrandom may deliver fewer bytes than asked, so the rest is requested again; a signal
        // before any byte arrives is simply retried above.
        p += n;
        size -= static_cast<size_t>(n);
    }
}

uint32_t SecureRandom::NextUInt32() {
    uint32_t v = 0;
    Fill(&v, sizeof v);
    return v;
}

}  // namespace qm
