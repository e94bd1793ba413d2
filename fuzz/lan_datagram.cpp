// Feeds arbitrary datagrams to the discovery decoders and checks what they
// produce: cleaned names and valid answers that parse back.
#include <cstdlib>
#include <string_view>

#include "mobile/lan/LanDiscovery.h"
#include "mobile/lan/LanText.h"

namespace {

const std::string NONCE = "0123456789abcdef0123456789abcdef";

// Cleaning must be idempotent: sanitizing a clean name again changes nothing.
void ExpectClean(const std::string& text) {
    if (qm::LanText::Sanitize(text) != text || text.find('|') != std::string::npos) std::abort();
    size_t units = 0;
    for (char32_t c : qm::LanText::Decode(text)) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) std::abort();
        // The limit counts UTF-16 units, where a character from U+10000 up takes two: three emoji
        // count as 6, three letters as 3.
        units += c >= 0x10000 ? 2 : 1;
    }
    if (units > qm::LanDiscovery::NAME_LENGTH) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ExpectClean(qm::LanDiscovery::Clean(text));
    // The input serves as both the first and the fourth argument, and the parity of its size sets
    // the last flag, so both settings get tried.
    if (auto reply = qm::LanDiscovery::Answer(text, "fp", NONCE, text, "123456", size % 2 == 0)) {
        if (size > qm::LanDiscovery::MAX_DATAGRAM) std::abort();
        if (qm::LanDiscovery::Split(*reply).size() != 8) std::abort();
    }
    // Nothing is checked when no room comes back.
    if (auto room = qm::LanDiscovery::Heard(text, "fp", NONCE, "10.0.0.1", {})) {
        ExpectClean(room->Name);
        if (!qm::LanDiscovery::Token(room->Id) || !qm::LanDiscovery::IsRoomCode(room->Pin)) std::abort();
    }
    return 0;
}
