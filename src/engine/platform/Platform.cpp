/*
 * Resolves the folders the program reads and writes, and wraps host name, mouse pointer and link
 * opening for the rest of the engine. Each folder lookup tries an environment variable first, then
 * falls back to places probed on disk, and passes its result through Clean. Nothing is cached, so
 * a changed variable takes effect on the next call. The state kept between calls is the
 * replaceable URL opener, guarded by a mutex, and the remembered pointer visibility.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/base/Debug.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

// An unset variable and one set to nothing both come back empty, so callers treat them alike and
// move on to their fallback.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Works on the text of the path only, so symbolic links are not resolved: "/a/b/../c/" becomes
// "/a/c". The size test in the loop keeps a lone "/" from being reduced to nothing.
std::string Clean(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    std::string s = (ec ? p : abs).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// The /proc link names the running binary itself, whatever the working folder is; the working
// folder is used only when that link cannot be read.
fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

// The error_code overload turns a failed lookup, such as an unreadable folder, into "absent"
// instead of an exception.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

struct UrlState {
    std::mutex mutex;
    std::function<bool(const std::string&)> opener;
};

UrlState& Urls() {
    static UrlState state;
    return state;
}

bool HasAllowedScheme(const std::string& url) {
    static const char* const schemes[] = {"http://", "https://", "mailto:"};
    for (const char* s : schemes) {
        std::string prefix(s);
        if (url.size() > prefix.size()) {
            bool same = true;
            for (size_t i = 0; i < prefix.size() && same; ++i)
                same = static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) == prefix[i];
            if (same) return true;
        }
    }
    return false;
}

}  // namespace

std::string Platform::PersistentDataPath() {
    std::string dir = Env("QM_DATA_DIR");
    if (!dir.empty()) return Clean(dir);
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return Clean(fs::path(xdg) / "quennemarch");
    return Clean(fs::path(HomeFolder()) / ".local" / "share" / "quennemarch");
}

std::string Platform::DataPath() {
    std::string dir = Env("QM_ASSETS_DIR");
    if (!dir.empty()) return Clean(dir);
    for (fs::path p = ExecutableFolder(); !p.empty(); p = p.parent_path()) {
        if (Exists(p / "assets" / BUILD_LIST_FILE)) return Clean(p / "assets");
        // The parent of the root is the root itself, so without this break the walk would never
        // end.
        if (p == p.root_path()) break;
    }
#ifdef QM_SOURCE_ASSETS_DIR
    // A build tree anywhere else still finds the sources it was built from.
    if (Exists(fs::path(QM_SOURCE_ASSETS_DIR) / BUILD_LIST_FILE)) return Clean(QM_SOURCE_ASSETS_DIR);
#endif
    return Clean("assets");
}

std::string Platform::StreamingAssetsPath() {
    std::string dir = Env("QM_STREAMING_ASSETS_DIR");
    if (!dir.empty()) return Clean(dir);
    fs::path exe = ExecutableFolder();
    if (Exists(exe / "assets")) return Clean(exe / "assets");
    for (fs::path p = exe; !p.empty(); p = p.parent_path()) {
        // The nearest ancestor holding the cache file decides; its "assets" folder is returned
        // whether or not it exists yet.
        if (Exists(p / "CMakeCache.txt")) return Clean(p / "assets");
        if (p == p.root_path()) break;
    }
    return DataPath();
}

std::string Platform::OpenLogFile() {
    fs::path dir = PersistentDataPath();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Debug::LogWarning("Cannot create the log folder " + dir.string() + ": " + ec.message());
        return {};
    }
    std::string path = (dir / LOG_FILE_NAME).string();
    Debug::SetLogFile(path);
    return path;
}

std::string Platform::DeviceName() {
    // The zeroed array and the one byte held back from gethostname keep the text terminated even
    // when a long name is cut.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

std::string Platform::Version() { return QM_VERSION; }

namespace {
bool cursorVisible = true;
}  // namespace

void Platform::SetCursorVisible(bool visible) {
    if (visible == cursorVisible) return;
    cursorVisible = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Platform::IsCursorVisible() { return cursorVisible; }

bool Platform::OpenURL(const std::string& url) {
    bool clean = HasAllowedScheme(url);
    // Every byte is checked, not just those after the scheme. Bytes from 0x80 up pass, so UTF-8
    // text is accepted.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) clean = false;
    if (!clean) {
        Debug::LogWarning("Refusing to open address: " + url);
        return false;
    }
    // The opener is copied out and called after the lock is released, so one that calls
    // SetUrlOpenerForTesting does not deadlock on the non-recursive mutex.
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard lock(Urls().mutex);
        opener = Urls().opener;
    }
    if (opener) return opener(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::LogWarning("Cannot open address " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void Platform::SetUrlOpenerForTesting(std::function<bool(const std::string&)> opener) {
    std::lock_guard lock(Urls().mutex);
    Urls().opener = std::move(opener);
}

bool Platform::IsMobilePlatform() { return Env("QM_MOBILE_PLATFORM") == "1"; }

bool Platform::IsDebugBuild() {
#ifdef QM_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

}  // namespace qm
