// Feeds arbitrary bytes to the readers of the network session layer: the
// property maps, replicated lists' deltas, arrays and strings. A reader may
// refuse its input only with InvalidDataException (or, for a repeated key,
// ArgumentException); texts read must survive a round trip.
#include <cstdlib>
#include <span>
#include <string>

#include "engine/netcode/NetworkBuffer.h"
#include "engine/netcode/NetworkVariable.h"
#include "network/session/SessionPropertyExtensions.h"

namespace {

template <class F>
void Refusable(F&& read) {
    try {
        read();
    } catch (const qm::InvalidDataException&) {
    } catch (const qm::ArgumentException&) {
    }
}

void ExpectStable(const std::string& text) {
    if (qm::Utf16ToUtf8(qm::Utf8ToUtf16(text)) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::span<const uint8_t> bytes(data + 1, size - 1);
    qm::BufferReader reader(bytes);
    switch (data[0] % 5) {
        case 0:
            Refusable([&] {
                qm::BufferSerializer s(reader);
                qm::SessionProperties p;
                qm::SessionPropertyExtensions::SerializeValue(s, p);
                for (const auto& [k, v] : p) ExpectStable(k), ExpectStable(v.Value);
            });
            break;
        case 1:
            Refusable([&] {
                qm::BufferSerializer s(reader);
                qm::PlayerProperties p;
                qm::SessionPropertyExtensions::SerializeValue(s, p);
            });
            break;
        case 2:
            Refusable([&] {
                qm::NetworkList<int32_t> list;
                list.ReadDelta(reader, false);
            });
            break;
        case 3:
            Refusable([&] {
                qm::NetworkList<std::string> list;
                list.ReadField(reader);
                for (const auto& s : list.Items()) ExpectStable(s);
            });
            break;
        default:
            Refusable([&] {
                while (reader.Remaining() > 0) ExpectStable(reader.ReadString());
            });
            break;
    }
    return 0;
}
