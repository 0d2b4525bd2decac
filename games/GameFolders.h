#pragma once
// What the finding of games asks of a folder: whether it holds packs,
// which game folders a home has, when its packs last changed, and whether
// two paths name one folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// Whether `folder` holds a ".pk3" file (any case; links followed) directly.
bool holdsPacks(const std::filesystem::path& folder);

// The names of the subfolders of `home` that hold packs, `baseFolderName`
// left out, sorted by their bytes.
std::vector<std::string> modFoldersOf(const std::filesystem::path& home, std::string_view baseFolderName);

// The newest modification time of `folder` and of the packs in it (adding
// or removing a pack changes the folder's, a pack written over changes its
// own); none when `folder` cannot be read.
std::optional<std::filesystem::file_time_type> newestPackChange(const std::filesystem::path& folder);

// `path` made absolute with every link resolved (as far as it exists, the
// rest tidied): two names of one file or folder give one answer.
std::filesystem::path resolvedPath(const std::filesystem::path& path);

// Whether `inner` is `outer` or lies inside it, both resolved.
bool folderHolds(const std::filesystem::path& outer, const std::filesystem::path& inner);

bool isFolder(const std::filesystem::path& path);
bool isExecutableFile(const std::filesystem::path& path);

} // namespace korvelin
