// Feeds arbitrary payloads to the message decoders: the handshake checks, the
// partner filter and the value reader. Texts read must be valid UTF-8.
#include <cstdlib>
#include <span>

#include "mobile/lan/LanCodec.h"
#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanHandshake.h"
#include "mobile/lan/LanText.h"
#include "mobile/lan/LanWire.h"

namespace {

void ExpectValid(const std::string& text) {
    if (qm::LanText::Sanitize(text) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> payload(data, size);
    try {
        if (auto reason = qm::LanHandshake::HelloRefusal(payload, "fp", "123456")) ExpectValid(*reason);
    } catch (const qm::Exception&) {
    }
    try {
        qm::LanHandshake::CheckReply(payload, "fp");
    } catch (const qm::IOException& e) {
        ExpectValid(e.what());
    }
    for (bool toHost : {true, false}) {
        bool ok = qm::LanHandshake::PartnerMaySend(toHost, payload);
        if (ok && payload.empty()) std::abort();
    }
    // Reads a value sequence steered by the bytes themselves.
    qm::LanReader r(payload);
    try {
        while (r.Remaining() > 0) {
            switch (r.ReadByte() % 7) {
                case 0: ExpectValid(r.ReadString()); break;
                case 1: r.ReadInt32(); break;
                case 2: r.ReadUInt16(); break;
                case 3: r.ReadFloat(); break;
                case 4: r.ReadDouble(); break;
                case 5: r.Read7BitEncodedInt(); break;
                default: r.ReadBool(); break;
            }
        }
    } catch (const qm::Exception&) {
    }
    return 0;
}
