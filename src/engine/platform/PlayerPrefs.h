#pragma once
// The stored-settings store: integer, float and text values under string keys,
// kept in memory and written to "settings.json" in the persistent-data folder
// by Save. The file is read on first use. Main thread by design; calls are
// serialised by a lock all the same, so a worker thread cannot corrupt it.
// Keys and texts are byte strings: those that are not valid UTF-8 are stored
// as their bytes and read back exactly as set. No call throws.
#include <cstdint>
#include <functional>
#include <string>

namespace qm {

class PlayerPrefs {
public:
    static constexpr const char* FILE_NAME = "settings.json";

    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    // The stored value, or the default when the key is absent or holds
    // another kind of value.
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes pending changes: temporary file, fsync, rename over the old file,
    // fsync of the folder. A failure is logged and the changes stay pending.
    static void Save();

    // Drops the in-memory store (unsaved changes too) and reads the file again
    // from the current persistent-data folder.
    static void Reload();
    // The file the store was read from (reads it first when needed).
    static std::string FilePath();

    // Test seam: called after the temporary file is written and synced and
    // before it is renamed into place. Empty removes it.
    static void SetBeforeRenameHookForTesting(std::function<void()> hook);
};

}  // namespace qm
