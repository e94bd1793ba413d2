#pragma once
// Offscreen GL in tests: Mesa's driver keeps a few blocks of its own to the
// end. Pinning the driver keeps it loaded so the leak report can name it, and
// QM_GL_LEAK_SUPPRESSIONS (once per test executable, at file scope) leaves
// its blocks out of the report.
#include <dlfcn.h>
#include <link.h>

#include <string>

#define QM_GL_LEAK_SUPPRESSIONS                                                              \
    extern "C" const char* __lsan_default_suppressions() {                                   \
        return "leak:_dri.so\nleak:libEGL_mesa\nleak:libLLVM\nleak:libgallium\n";            \
    }

namespace qm::test {

// Marks the loaded GL driver libraries as never to be unloaded.
inline void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"_dri.so", "libEGL_mesa", "libLLVM", "libgallium"})
                if (path.find(part) != std::string::npos) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace qm::test
