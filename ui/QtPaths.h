#pragma once
// Paths between Qt and the engine's std::filesystem::path, in the file
// system's own encoding. Only the window and its tests need them.

#include <QString>

#include <filesystem>

namespace korvelin {

QString qtPath(const std::filesystem::path& path);
std::filesystem::path fsPath(const QString& path);

} // namespace korvelin
