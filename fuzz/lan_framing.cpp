// Feeds arbitrary bytes to the stream framing, in chunks of varying size, and
// checks that every frame read writes back to the same bytes.
#include <cstdlib>

#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanStream.h"
#include "mobile/lan/LanWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t chunk = 1 + data[0] % 16;
    int32_t limit = (data[0] & 0x80) ? qm::LanWire::MaxPacket : qm::LanMessage(qm::LanWire::Hello).limit;
    qm::LanMemoryStream stream(std::vector<uint8_t>(data + 1, data + size), chunk);
    for (;;) {
        size_t start = stream.Position();
        qm::LanPacket payload;
        try {
            payload = qm::LanWire::ReadPacket(stream, limit);
        } catch (const qm::Exception&) {
            return 0;
        }
        if (payload.empty() || payload.size() > static_cast<size_t>(limit)) std::abort();
        qm::LanMemoryStream echo;
        qm::LanWire::WritePacket(echo, payload);
        const auto& written = echo.Written();
        if (written.size() != stream.Position() - start ||
            !std::equal(written.begin(), written.end(), data + 1 + start))
            std::abort();
    }
}
