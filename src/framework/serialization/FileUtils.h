#pragma once
// Paths relative to the application's folders, and whole-file reads,
// writes, deletes and listings.
//
// Every operation comes in an absolute-path form and a local-path form with
// a root, which goes through GetAbsolutePath first. Local paths stay inside
// their root: a ".." segment, or an absolute path outside the root, is
// refused with ArgumentException (parameter "localPath").
//
// Writes create the missing folders of the file's real parent folder, so a
// file without an extension is never made into a folder. File-system
// failures of reads, writes and listings throw IOException; DeleteFile logs
// them instead.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class FileUtils {
public:
    enum class PathRoot : int32_t {
        Assets = 0,
        Project = 1,
        Packages = 2,
        Resources = 3,
        StreamingAssets = 4,
        PlayerLog = 5,
        EditorLog = 6,
        PersistantData = 7,
    };

    // Assets: the data folder; Project: the folder above it; Resources: its
    // "Resources" folder; StreamingAssets and PersistantData: those folders.
    // A leading "Assets/", "Resources/" or "StreamingAssets/" naming the root
    // itself is dropped; the root's own name alone is the root folder.
    // Packages, PlayerLog and EditorLog: ArgumentOutOfRangeException
    // ("relativeRoot").
    static std::string GetAbsolutePath(std::string_view localPath, PathRoot relativeRoot);
    // The root folder itself.
    static std::string GetRootPath(PathRoot relativeRoot);

    static bool FileExists(const std::string& path);
    static bool FileExists(std::string_view localPath, PathRoot root);
    static bool DirectoryExists(const std::string& path);
    static bool DirectoryExists(std::string_view localPath, PathRoot root);

    // UTF-8 without byte-order mark, replacing the file. With
    // formatLineBreaksForWindows every line feed and lone carriage return is
    // written as CR LF (an existing CR LF pair stays one pair).
    static void WriteTextFile(const std::string& path, std::string_view text, bool formatLineBreaksForWindows = false);
    static void WriteTextFile(std::string_view localPath, PathRoot root, std::string_view text,
                              bool formatLineBreaksForWindows = false);
    static std::string ReadTextFile(const std::string& path);
    static std::string ReadTextFile(std::string_view localPath, PathRoot root);
    static void WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes);
    static void WriteBinaryFile(std::string_view localPath, PathRoot root, const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> ReadBinaryFile(const std::string& path);
    static std::vector<uint8_t> ReadBinaryFile(std::string_view localPath, PathRoot root);
    // A missing file is no failure; other failures are logged.
    static void DeleteFile(const std::string& path);
    static void DeleteFile(std::string_view localPath, PathRoot root);
    // The paths of the files whose names match the pattern ("*" any run,
    // "?" one character), sorted; in sub-folders too when asked.
    static std::vector<std::string> GetFiles(const std::string& folder, std::string_view searchPattern,
                                             bool includeChildDirectories);
    static std::vector<std::string> GetFiles(std::string_view localFolder, PathRoot root, std::string_view searchPattern,
                                             bool includeChildDirectories);

    // Backslashes become "/", then leading and trailing "/" go.
    static std::string SanitizeFilePath(std::string_view path);
    static std::string GetFileName(std::string_view path, bool includeExtension);
    // A path without "." unchanged; else the sanitized path up to its last "/".
    static std::string GetDirectoryPath(std::string_view path);
    // Lower case, with or without the dot; empty when there is none.
    static std::string GetFileExtension(std::string_view path, bool includeDot);
    // No "." in the path.
    static bool IsDirectoryPath(std::string_view path);

private:
    // Creates the parent folder of an absolute file path; true when it did.
    static bool EnsureDirectoryExists(const std::string& absoluteFilePath);
};

}  // namespace qm
