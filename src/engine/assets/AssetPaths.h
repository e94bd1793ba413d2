#pragma once
// Asset paths: "/"-separated paths below the content folder without the file
// suffix ("Resources/Mobile/LanAssets"). They never leave the folder: "..",
// "." and empty parts, backslashes and control characters are refused, since
// a path may arrive from a file or a peer; leading and trailing "/" drop off.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetFile.h"

namespace qm {

// The path with leading and trailing "/" removed; nullopt when unsafe.
// The empty path (the folder itself) is allowed.
std::optional<std::string> NormalizeAssetPath(std::string_view path);

// The content folder assets load from: Platform::DataPath() unless set.
std::string AssetRoot();
// Tests point this at their fixtures; empty goes back to the default.
void SetAssetRoot(const std::string& folder);

// The file root/assetPath + suffix, when it exists.
std::optional<std::string> FindAssetFile(const std::string& root, const std::string& assetPath, const std::string& suffix);
std::optional<std::string> FindAssetFile(const std::string& assetPath, AssetKind kind);

struct AssetListing {
    std::string assetPath;
    size_t suffixIndex;  // position in the suffix list asked for
    std::string file;
};
// Path order, then suffix order.
bool AssetListingBefore(const AssetListing& a, const AssetListing& b);
// Every file below root/folder (sub-folders too) that ends in one of the
// suffixes, sorted by asset path, then by suffix position.
std::vector<AssetListing> ListAssets(const std::string& root, const std::string& folderAssetPath,
                                     const std::vector<std::string>& suffixes);

// Reads a whole file; throws IOException naming it when it cannot.
std::string ReadTextFile(const std::string& file);

}  // namespace qm
