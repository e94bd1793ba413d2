// Parses arbitrary text as each kind of asset file. A bad file may only be
// refused with an AssetFileException naming the file; anything else that
// escapes (a JSON type error, a crash, a sanitizer report) is a fault.
#include <cstdlib>
#include <cstdio>
#include <string>

#include "engine/assets/AssetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (qm::AssetKind kind : {qm::AssetKind::Scene, qm::AssetKind::Template, qm::AssetKind::Data}) {
        const std::string file = std::string("Fuzz/Input") + qm::AssetSuffix(kind);
        try {
            qm::AssetFile parsed = qm::ParseAssetFile(text, kind, file);
            if (parsed.kind != kind || parsed.file != file) std::abort();
            if (kind == qm::AssetKind::Template && parsed.objects.size() != 1) std::abort();
        } catch (const qm::AssetFileException& e) {
            if (e.File() != file || std::string(e.what()).rfind(file + ": ", 0) != 0) {
                std::fprintf(stderr, "message does not name the file: %s\n", e.what());
                std::abort();
            }
        }
    }
    return 0;
}
