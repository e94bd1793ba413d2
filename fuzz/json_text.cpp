// Feeds arbitrary text to the framework's JSON reader. A bad text may only be
// refused with JSONParseException; a text that reads must write back to text
// that reads to the same compact text, formatted or not, and formatting must
// strip back to the compact text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Debug.h"
#include "framework/serialization/JSON.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        qm::Debug::SetHandler([](const qm::LogEntry&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    qm::JSONValuePtr value;
    try {
        value = qm::JSONValue::FromString(text);
    } catch (const qm::JSONParseException&) {
        return 0;
    }
    if (!value) return 0;
    const std::string compact = value->GetJSONString(false);
    const std::string formatted = value->GetJSONString(true);
    try {
        Check(qm::JSONValue::FromString(compact)->GetJSONString(false) == compact, "compact text does not read back");
        Check(qm::JSONValue::FromString(formatted)->GetJSONString(false) == compact, "formatted text does not read back");
    } catch (const qm::JSONParseException& e) {
        std::fprintf(stderr, "written text refused: %s\n", e.what());
        std::abort();
    }
    if (dynamic_cast<qm::JSONObject*>(value.get()))
        Check(qm::JSONObject::StripFormattingFromJSONString(formatted) == compact, "formatting does not strip back");
    return 0;
}
