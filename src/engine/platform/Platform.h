#pragma once
// Facts about the running platform and its folders.
//
// Folders (each an absolute path without a trailing "/"):
// - PersistentDataPath: the user's data folder: $QM_DATA_DIR when set, else
//   $XDG_DATA_HOME/quennemarch (when XDG_DATA_HOME is absolute), else
//   ~/.local/share/quennemarch. Stored settings and the log file live here.
// - DataPath: the authored content folder (assets/): $QM_ASSETS_DIR when set,
//   else the nearest folder "assets" holding the build list, searched from
//   the executable's folder upwards, else the source tree's assets the build
//   was made from (when they are still there), else "assets" in the working
//   folder.
// - StreamingAssetsPath: the built content folder: $QM_STREAMING_ASSETS_DIR
//   when set, else "assets" beside the executable when present, else
//   "assets" in the enclosing build tree (the folder holding CMakeCache.txt),
//   else DataPath.
#include <functional>
#include <string>

namespace qm {

class Platform {
public:
    static constexpr const char* LOG_FILE_NAME = "Player.log";
    static constexpr const char* BUILD_LIST_FILE = "build-list.json";

    static std::string PersistentDataPath();
    static std::string DataPath();
    static std::string StreamingAssetsPath();

    // Creates the persistent folder when needed and sends the log there too.
    // Returns the log file's path, or empty when the folder cannot be made.
    static std::string OpenLogFile();

    // The host name; "localhost" when the system gives none.
    static std::string DeviceName();
    // The application's version text, e.g. "0.1.0".
    static std::string Version();

    // Opens an http, https or mailto address in the system's browser or mail
    // program. Other schemes and addresses with control characters or spaces
    // are refused (logged, false): the text may come from outside.
    static bool OpenURL(const std::string& url);
    // The mouse pointer over the window; remembered, and applied whenever the
    // video system runs (so a headless run keeps only the value).
    static void SetCursorVisible(bool visible);
    static bool IsCursorVisible();
    // Test seam: replaces the system opener (empty restores SDL_OpenURL).
    static void SetUrlOpenerForTesting(std::function<bool(const std::string&)> opener);

    // Desktop builds report false; QM_MOBILE_PLATFORM=1 makes the phone paths
    // believe they run on a phone.
    static bool IsMobilePlatform();
    static bool IsEditor() { return false; }
    static bool IsDebugBuild();
};

}  // namespace qm
