/*
 * Resolves local paths against the application's folders and reads, writes, deletes and lists
 * files there. An overload that takes a root turns its local path into an absolute one with
 * GetAbsolutePath, then hands over to the plain-path overload that does the work. Text and binary
 * writes first make the parent folder and then share WriteAll, and both kinds of read share
 * ReadAll. Fail throws the file-system failures of reads, writes and listings, while DeleteFile
 * sends its own to the log. No state is kept between calls.
 */
#include "framework/serialization/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/platform/Platform.h"
#include "framework/runtime/Unicode.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

// The folder name that a local path may repeat at its front. Null means no prefix is dropped, so
// under Project "Assets/a.txt" keeps its "Assets" segment.
const char* RootFolderName(FileUtils::PathRoot root) {
    switch (root) {
        case FileUtils::PathRoot::Assets: return "Assets";
        case FileUtils::PathRoot::Packages: return "Packages";
        case FileUtils::PathRoot::Resources: return "Resources";
        case FileUtils::PathRoot::StreamingAssets: return "StreamingAssets";
        default: return nullptr;
    }
}

// Whether path lies in root or is root (both lexically normal).
bool IsInside(const fs::path& path, const fs::path& root) {
    // Whole segments are compared, not characters, so "/database" is not inside "/data". Only the
    // text counts; neither path has to exist.
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        // A root ending in "/" yields a last, empty segment. This test comes before the
        // end-of-path test so that "/data" still counts as inside "/data/".
        if (r->empty() && std::next(r) == root.end()) return true;  // root ends in "/"
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// The default error code means "no error" and adds no message, so callers without a code can leave
// it out.
[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::error_code& error = {}) {
    throw IOException(what + " '" + path + "'" + (error ? ": " + error.message() : std::string()));
}

// '*' any run of characters, '?' one character (UTF-8 code point).
bool Matches(std::string_view name, std::string_view pattern) {
    // Only the latest '*' is remembered: starP is its place in the pattern, starN the place in the
    // name where its run ends. On a mismatch the run grows by one character and matching resumes
    // behind the star. With "*.txt" and "a.b.txt" the first dot matches, "b" fails against "t",
    // and the run grows until it covers "a.b".
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            // '?' must step over a whole code point, or it would stop inside a multi-byte
            // character. Literals can go byte by byte, and they are case-sensitive.
            if (pattern[p] == '?') Unicode::Next(name, n);
            else ++n;
            ++p;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            Unicode::Next(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Stars skipped above stand for empty runs; anything else left in the pattern means the name
    // ended too early.
    return p == pattern.size();
}

std::string WindowsLineBreaks(std::string_view text) {
    std::string out;
    // Leaves room for one added byte per 16 bytes of input; with more line breaks than that the
    // string simply grows.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // Skips the line feed of an existing pair, which would otherwise become a second
            // break: CR LF LF gives two breaks, not three.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

void WriteAll(const std::string& path, const char* data, size_t size) {
    // Binary mode keeps the runtime on Windows from expanding line feeds itself, which would turn
    // a converted CR LF into CR CR LF. Opening empties an existing file before the first byte is
    // written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) Fail("Could not write file", path);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) Fail("Could not write file", path);
}

template <class Bytes>
Bytes ReadAll(const std::string& path) {
    std::error_code error;
    // Tested first because some platforms let a folder be opened as a stream. For a missing path
    // the test is false, and the failed open below reports it.
    if (fs::is_directory(path, error)) Fail("Could not read file, it is a folder:", path);
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("Could not find file", path);
    // The bytes are kept as they are: line breaks are not converted and a byte-order mark is not
    // removed, for text reads too.
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) Fail("Could not read file", path);
    return bytes;
}

}  // namespace

std::string FileUtils::GetRootPath(PathRoot relativeRoot) {
    fs::path root;
    switch (relativeRoot) {
        case PathRoot::Assets: root = Platform::DataPath(); break;
        // With a data folder "/app/Data" this is "/app/Data/..", which normalizes to "/app/"; the
        // slash is trimmed below to give "/app".
        case PathRoot::Project: root = fs::path(Platform::DataPath()) / ".."; break;
        case PathRoot::Resources: root = fs::path(Platform::DataPath()) / "Resources"; break;
        case PathRoot::StreamingAssets: root = Platform::StreamingAssetsPath(); break;
        case PathRoot::PersistantData: root = Platform::PersistentDataPath(); break;
        default:
            throw ArgumentOutOfRangeException("relativeRoot", "Specified argument was out of the range of valid values. "
                                                              "Actual value was " +
                                                                  std::to_string(static_cast<int32_t>(relativeRoot)) + ".");
    }
    // Trailing slashes go so that callers can append "/name"; the size test keeps the file-system
    // root "/" from becoming empty.
    std::string text = root.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string FileUtils::GetAbsolutePath(std::string_view localPath, PathRoot relativeRoot) {
    // Resolved first, so an unsupported root throws before the local path is looked at.
    const std::string root = GetRootPath(relativeRoot);
    std::string path = SanitizeFilePath(localPath);
    if (const char* name = RootFolderName(relativeRoot)) {
        const std::string prefix = std::string(name) + "/";
        // The name is dropped once and only as a whole segment: under Assets,
        // "Assets/Assets/a.txt" becomes "Assets/a.txt", and "AssetsOld/a.txt" stays unchanged.
        if (path.rfind(prefix, 0) == 0) path.erase(0, prefix.size());
        else if (path == name) path.clear();
    }
    // This has to run before normalizing, which would fold ".." away. Even "a/../b" is refused,
    // though it would end inside the root, while a name such as "a..b" passes.
    for (const auto& part : fs::path(path))
        if (part == "..") throw ArgumentException("The path leaves its root folder: " + std::string(localPath), "localPath");
    // Joining with an absolute right-hand path, such as one with a drive letter on Windows,
    // discards the root; the IsInside test below catches that.
    const fs::path joined = (fs::path(root) / path).lexically_normal();
    if (!IsInside(joined, fs::path(root).lexically_normal()))
        throw ArgumentException("The path leaves its root folder: " + std::string(localPath), "localPath");
    std::string text = joined.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool FileUtils::FileExists(const std::string& path) {
    // Passing an error code makes a failed lookup count as "does not exist" instead of throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}
bool FileUtils::FileExists(std::string_view localPath, PathRoot root) { return FileExists(GetAbsolutePath(localPath, root)); }

bool FileUtils::DirectoryExists(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}
bool FileUtils::DirectoryExists(std::string_view localPath, PathRoot root) {
    return DirectoryExists(GetAbsolutePath(localPath, root));
}

// Both writers call this before opening the file, since a stream does not create folders. False
// covers a bare file name without a parent as well as a folder that already exists.
bool FileUtils::EnsureDirectoryExists(const std::string& absoluteFilePath) {
    const fs::path folder = fs::path(absoluteFilePath).parent_path();
    if (folder.empty()) return false;
    std::error_code error;
    if (fs::is_directory(folder, error)) return false;
    const bool made = fs::create_directories(folder, error);
    if (error) Fail("Could not create folder", folder.string(), error);
    return made;
}

void FileUtils::WriteTextFile(const std::string& path, std::string_view text, bool formatLineBreaksForWindows) {
    EnsureDirectoryExists(path);
    // Only the conversion needs a second copy of the text; otherwise the caller's bytes are
    // written directly.
    if (formatLineBreaksForWindows) {
        const std::string converted = WindowsLineBreaks(text);
        WriteAll(path, converted.data(), converted.size());
    } else {
        WriteAll(path, text.data(), text.size());
    }
}
void FileUtils::WriteTextFile(std::string_view localPath, PathRoot root, std::string_view text,
                              bool formatLineBreaksForWindows) {
    WriteTextFile(GetAbsolutePath(localPath, root), text, formatLineBreaksForWindows);
}

std::string FileUtils::ReadTextFile(const std::string& path) { return ReadAll<std::string>(path); }
std::string FileUtils::ReadTextFile(std::string_view localPath, PathRoot root) {
    return ReadTextFile(GetAbsolutePath(localPath, root));
}

void FileUtils::WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    EnsureDirectoryExists(path);
    WriteAll(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
void FileUtils::WriteBinaryFile(std::string_view localPath, PathRoot root, const std::vector<uint8_t>& bytes) {
    WriteBinaryFile(GetAbsolutePath(localPath, root), bytes);
}

std::vector<uint8_t> FileUtils::ReadBinaryFile(const std::string& path) { return ReadAll<std::vector<uint8_t>>(path); }
std::vector<uint8_t> FileUtils::ReadBinaryFile(std::string_view localPath, PathRoot root) {
    return ReadBinaryFile(GetAbsolutePath(localPath, root));
}

void FileUtils::DeleteFile(const std::string& path) {
    std::error_code error;
    // Looks at the path itself without following a link, so a link is removed rather than its
    // target, and a broken link still counts as present.
    const fs::file_status status = fs::symlink_status(path, error);
    // Checked before the error code, which may be set for a missing path as well.
    if (status.type() == fs::file_type::not_found) return;
    // fs::remove would delete an empty folder, so folders are turned into an error here.
    if (!error && status.type() == fs::file_type::directory)
        error = std::make_error_code(std::errc::is_a_directory);
    else if (!error)
        fs::remove(path, error);
    if (error)
        Debug::LogError("Error deleting file: " + path + "\n\n" + "IOException: " + error.message() + " '" + path + "'\n");
}
void FileUtils::DeleteFile(std::string_view localPath, PathRoot root) { DeleteFile(GetAbsolutePath(localPath, root)); }

std::vector<std::string> FileUtils::GetFiles(const std::string& folder, std::string_view searchPattern,
                                             bool includeChildDirectories) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) Fail("Could not find a part of the path", folder);
    std::vector<std::string> files;
    auto take = [&](const fs::directory_entry& entry) {
        // A separate code, so that one entry whose state cannot be read is passed over without
        // ending the listing.
        std::error_code e;
        if (entry.is_regular_file(e) && Matches(entry.path().filename().string(), searchPattern))
            files.push_back(entry.path().string());
    };
    if (includeChildDirectories) {
        // A failed step sets error and ends the loop; the throw below then discards the partial
        // list. Links to folders are not entered.
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) take(*it);
    } else {
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) take(*it);
    }
    if (error) Fail("Could not list folder", folder, error);
    // Directory iteration has no defined order; sorting by bytes makes the result repeatable, with
    // upper-case ASCII before lower-case.
    std::sort(files.begin(), files.end());
    return files;
}
std::vector<std::string> FileUtils::GetFiles(std::string_view localFolder, PathRoot root, std::string_view searchPattern,
                                             bool includeChildDirectories) {
    return GetFiles(GetAbsolutePath(localFolder, root), searchPattern, includeChildDirectories);
}

// "\a\b\" becomes "a/b", and a path of nothing but separators becomes empty. Repeated separators
// in the middle stay.
std::string FileUtils::SanitizeFilePath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    const size_t first = out.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const size_t last = out.find_last_not_of('/');
    return out.substr(first, last - first + 1);
}

// Accepts both kinds of separator, so the path need not be sanitized first. Only the last
// extension is cut: "a.tar.gz" gives "a.tar". A path ending in a separator gives an empty name.
std::string FileUtils::GetFileName(std::string_view path, bool includeExtension) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!includeExtension) {
        const size_t dot = name.rfind('.');
        if (dot != std::string_view::npos) name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string FileUtils::GetDirectoryPath(std::string_view path) {
    if (IsDirectoryPath(path)) return std::string(path);
    const std::string sanitized = SanitizeFilePath(path);
    const size_t slash = sanitized.rfind('/');
    return slash == std::string::npos ? sanitized : sanitized.substr(0, slash);
}

// Searches the file name alone, so the dot in "v1.2/readme" is not taken for an extension. "a.PNG"
// gives ".png" or "png", and a name ending in a dot gives an empty result.
std::string FileUtils::GetFileExtension(std::string_view path, bool includeDot) {
    const std::string name = GetFileName(path, true);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return {};
    std::string ext = Unicode::ToLower(std::string_view(name).substr(includeDot ? dot : dot + 1));
    return ext;
}

// Judges the text only, whereas DirectoryExists asks the disk. A dot in any segment counts, so
// "v1.2/data" is no directory path here.
bool FileUtils::IsDirectoryPath(std::string_view path) { return path.find('.') == std::string_view::npos; }

}  // namespace qm
