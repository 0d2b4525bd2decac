#pragma once
// The About window's help text: the file's lines, each ended by a line break.

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>

namespace korvelin::ui {

// The text shown for a help file's bytes. A line ends at CR, CR LF or a lone
// LF. The bytes are read as UTF-8 when they are valid UTF-8, else as ISO
// 8859-1 (every byte one character).
QString helpTextFromBytes(const QByteArray& bytes);

// The help text of the file at `path`; empty when it cannot be read.
std::optional<QString> readHelpText(const std::filesystem::path& path);

} // namespace korvelin::ui
