/*
 * Keeps typed settings in one process-wide map and mirrors them to a JSON file. Getters, setters,
 * deletes and Save go through Loaded, which takes the lock and reads the file on first use.
 * Changes touch only the map and set a dirty flag; Save turns the map into text with ToText and
 * replaces the file in one step, and FromText reverses that on load. A file that fails to parse is
 * moved aside and the store starts empty.
 */
#include "engine/platform/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <variant>

#include "engine/base/Debug.h"
#include "engine/platform/Platform.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace qm {
namespace {

using Value = std::variant<int32_t, float, std::string>;

// The mutex guards all the other fields. The path is fixed when the file is loaded, so Save writes
// back to that place even if the data folder setting changes later; Reload is what picks up a new
// folder.
struct Store {
    std::recursive_mutex mutex;  // a log handler may read settings while a load logs
    bool loaded = false;
    bool dirty = false;
    std::string path;
    std::map<std::string, Value> values;
    std::function<void()> beforeRename;
};

Store& TheStore() {
    static Store store;
    return store;
}

// JSON has no NaN or infinity; those floats are kept as their names.
json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // Every float fits a double exactly, so narrowing it again on load gives back the same value.
    return static_cast<double>(f);
}

std::optional<float> FloatFromJson(const json& j) {
    if (j.is_number()) {
        double d = j.get<double>();
        // Converting a finite double beyond the float range is undefined, so 1e39 is rejected
        // here, which makes EntryFromJson throw and the load treat the file as corrupt.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
        return static_cast<float>(d);
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

// The same test the JSON writer makes: shortest forms only, no surrogates,
// nothing past U+10FFFF.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            // Reached by stray continuation bytes (0x80 to 0xBF), by 0xC0 and 0xC1, which could
            // only start overlong forms, and by leads above 0xF4.
            return false;
        }
        // The remaining count includes the lead byte, so a three-byte lead (extra = 2) with only
        // two bytes left is refused before the loop could read past the end.
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0u) != 0x80u) return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (t & 0x3Fu);
        }
        // Two-byte forms need no overlong test, because a lead of 0xC2 already gives at least
        // 0x80. E0 80 80 decodes to 0 and fails the 0x800 bound.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Writes lower-case digits, high half first, so 0xAF gives "af". FromHex accepts lower case only,
// so the two must change together.
std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0Fu];
    }
    return hex;
}

// Odd lengths and characters outside 0-9 and a-f give nullopt; an empty text is valid and gives
// empty bytes.
std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes += static_cast<char>((hi << 4) | lo);
    }
    return bytes;
}

// JSON text must be UTF-8, so texts that are not are kept as "bytes" (hex of
// the raw bytes), and keys that are not go to "hexKeys" under their hex.
json EntryToJson(const Value& value) {
    // The member name records the kind, so the integer 1 and the float 1 stay distinct after a
    // round trip through JSON, where the number alone would not tell them apart.
    if (const auto* i = std::get_if<int32_t>(&value)) return {{"int", *i}};
    if (const auto* f = std::get_if<float>(&value)) return {{"float", FloatToJson(*f)}};
    const auto& text = std::get<std::string>(value);
    if (IsValidUtf8(text)) return {{"string", text}};
    return {{"bytes", ToHex(text)}};
}

// The map is ordered, so equal contents give equal text. Sending invalid UTF-8 through hex matters
// because dump throws on it.
std::string ToText(const std::map<std::string, Value>& values) {
    json settings = json::object();
    json hexKeys = json::object();
    for (const auto& [key, value] : values) {
        if (IsValidUtf8(key)) settings[key] = EntryToJson(value);
        else hexKeys[ToHex(key)] = EntryToJson(value);
    }
    json doc = {{"format", 1}, {"settings", settings}};
    if (!hexKeys.empty()) doc["hexKeys"] = hexKeys;
    return doc.dump(2) + "\n";
}

// An entry must be an object with exactly one member, named after its kind. One bad entry throws
// and so fails the whole load, not just its own key.
Value EntryFromJson(const std::string& key, const json& entry) {
    if (!entry.is_object() || entry.size() != 1) throw std::runtime_error("bad entry for key \"" + key + "\"");
    const std::string& kind = entry.begin().key();
    const json& v = entry.begin().value();
    if (kind == "int" && v.is_number_integer()) {
        // Non-negative numbers parse as unsigned; read them as such.
        bool inRange = v.is_number_unsigned()
                           ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                           : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                 v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        // For example, 2147483648 parses as unsigned, is one above the int32_t maximum and is
        // refused instead of wrapping to a negative number.
        if (!inRange) throw std::runtime_error("integer out of range for key \"" + key + "\"");
        return static_cast<int32_t>(v.get<int64_t>());
    }
    if (kind == "float" && FloatFromJson(v)) return *FloatFromJson(v);
    if (kind == "string" && v.is_string()) return v.get<std::string>();
    if (kind == "bytes" && v.is_string())
        if (auto bytes = FromHex(v.get<std::string>())) return *bytes;
    throw std::runtime_error("bad value for key \"" + key + "\"");
}

// Throws std::runtime_error (or json errors) on anything malformed.
std::map<std::string, Value> FromText(const std::string& text) {
    json doc = json::parse(text);
    if (!doc.is_object() || !doc.contains("settings") || !doc["settings"].is_object())
        throw std::runtime_error("no \"settings\" object");
    std::map<std::string, Value> values;
    for (const auto& [key, entry] : doc["settings"].items()) values[key] = EntryFromJson(key, entry);
    if (doc.contains("hexKeys")) {
        if (!doc["hexKeys"].is_object()) throw std::runtime_error("bad \"hexKeys\" object");
        for (const auto& [hexKey, entry] : doc["hexKeys"].items()) {
            auto key = FromHex(hexKey);
            if (!key) throw std::runtime_error("bad key \"" + hexKey + "\"");
            // The hex form is passed on for error messages, since the decoded key is raw bytes.
            // Being read second, an entry here replaces one of the same key from "settings".
            values[*key] = EntryFromJson(hexKey, entry);
        }
    }
    return values;
}

// The caller must hold the store's mutex.
void LoadLocked(Store& s) {
    // Set before anything is read or logged: a log handler that reads a setting during the
    // LogError below re-enters Loaded on this thread and must find the store loaded, or it would
    // start the load again.
    s.loaded = true;
    s.dirty = false;
    s.values.clear();
    s.path = (fs::path(Platform::PersistentDataPath()) / PlayerPrefs::FILE_NAME).string();
    std::ifstream in(s.path, std::ios::binary);
    if (!in) return;  // nothing stored yet
    std::ostringstream text;
    text << in.rdbuf();
    try {
        s.values = FromText(text.str());
    } catch (const std::exception& e) {
        s.values.clear();
        std::string aside = s.path + ".corrupt";
        std::error_code ec;
        // Moving the damaged file away keeps its contents from being overwritten by the next Save.
        // An earlier ".corrupt" file is replaced, and a failed move is only reported in the log
        // text.
        fs::rename(s.path, aside, ec);
        Debug::LogError("Stored settings file " + s.path + " is corrupt (" + e.what() + "); moved to " + aside +
                        (ec ? " failed: " + ec.message() : std::string()) + "; using defaults");
    }
}

// The lock belongs to the caller and stays held after the return; the reference may be used only
// while that lock lives.
Store& Loaded(std::unique_lock<std::recursive_mutex>& lock) {
    Store& s = TheStore();
    lock = std::unique_lock(s.mutex);
    if (!s.loaded) LoadLocked(s);
    return s;
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may accept only part of the data: if 60 of 100 bytes go out, the next pass
        // starts at byte 60 with 40 left.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Returns an error text, empty on success.
std::string WriteAtomically(const std::string& path, const std::string& text, const std::function<void()>& beforeRename) {
    fs::path target(path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return "cannot create " + target.parent_path().string() + ": " + ec.message();
    // The temporary file sits beside the target because rename cannot move a file across file
    // systems.
    std::string temp = path + ".tmp";
    // O_TRUNC discards what an interrupted save may have left behind, and mode 0600 creates the
    // file readable and writable by its owner only.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot create " + temp + ": " + std::strerror(errno);
    // The data must reach the disk before the rename, or a crash could leave the final name
    // pointing at an incomplete file.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    // close comes first in the expression so that the descriptor is released even when the write
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return "cannot write " + temp + ": " + std::strerror(err);
    }
    if (beforeRename) beforeRename();
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return "cannot replace " + path + ": " + std::strerror(err);
    }
    // The rename itself is durable only once the folder is synced.
    int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or synced is not
    // reported as a failed save.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

// Kinds are not converted: a key set as the integer 3 and read as a float yields the default. The
// result is copied while the lock is still held.
template <typename T>
T Get(const std::string& key, T defaultValue) {
    std::unique_lock<std::recursive_mutex> lock;
    Store& s = Loaded(lock);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

// Replaces any earlier value, whatever its kind, and marks the store dirty even when the new value
// equals the old one.
void Set(const std::string& key, Value value) {
    std::unique_lock<std::recursive_mutex> lock;
    Store& s = Loaded(lock);
    s.values[key] = std::move(value);
    s.dirty = true;
}

}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) { return Get<int32_t>(key, defaultValue); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    std::unique_lock<std::recursive_mutex> lock;
    return Loaded(lock).values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    std::unique_lock<std::recursive_mutex> lock;
    Store& s = Loaded(lock);
    // Deleting an absent key leaves the flag alone, so it does not cause a file write.
    if (s.values.erase(key) > 0) s.dirty = true;
}

// The file itself stays until the next Save, which then writes an empty "settings" object.
void PlayerPrefs::DeleteAll() {
    std::unique_lock<std::recursive_mutex> lock;
    Store& s = Loaded(lock);
    s.values.clear();
    s.dirty = true;
}

// The lock is held through the whole write, so other threads using the store wait for the disk.
void PlayerPrefs::Save() {
    std::unique_lock<std::recursive_mutex> lock;
    Store& s = Loaded(lock);
    if (!s.dirty) return;
    std::string error;
    // Building the JSON, path handling and the hook can throw; their message joins the same error
    // path as a failed write.
    try {
        error = WriteAtomically(s.path, ToText(s.values), s.beforeRename);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) {
        Debug::LogError("Cannot save stored settings: " + error);
        return;
    }
    // Cleared only after success, so a later Save tries the same changes again.
    s.dirty = false;
}

void PlayerPrefs::Reload() {
    // Goes around Loaded, which on first use would read the file once before LoadLocked reads it
    // again.
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
}

std::string PlayerPrefs::FilePath() {
    std::unique_lock<std::recursive_mutex> lock;
    return Loaded(lock).path;
}

void PlayerPrefs::SetBeforeRenameHookForTesting(std::function<void()> hook) {
    std::lock_guard lock(TheStore().mutex);
    TheStore().beforeRename = std::move(hook);
}

}  // namespace qm
