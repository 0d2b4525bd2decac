#pragma once
// What the archive commands of korvelin-cli share: the --lang option and
// the settings file's language, lists given on the command line, loading an
// archive with its failures reported, and JSON text.

#include "Commands.h"

#include "archive/ArchiveLoader.h"
#include "model/Language.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::cli {

// Takes "--lang pl|en" (or "--lang=pl|en") out of `args`, which every
// command accepts. Without it the language is the settings file's (read,
// never created or changed), and Polish when it names none. Returns an
// error text for wrong usage.
std::optional<std::string> takeLanguage(Arguments& args, Language& language);

// "a,b, c" -> {"a", "b", "c"}: spaces around items removed, empty items dropped.
std::vector<std::string> splitList(std::string_view list);

// An argument that names a file or folder (the bytes as given).
std::filesystem::path pathArgument(const std::string& argument);

// True for "-x" and "--x" (but not "-" alone).
bool looksLikeOption(const std::string& argument);

// Loads `archive` as the window does; on failure prints the message (naming
// the archive as given and the reason) and returns nothing. Notices about
// entries passed over go to standard error when `reportNotices`.
std::optional<LoadedArchive> loadOrReport(const std::string& archive, const LoadOptions& options,
                                          MapTable& table, const WorkFolder* workFolder,
                                          Language language, bool reportNotices);

// The map index of `name` in the loaded archive: the exact name, else the
// first equal without regard to case. Reports an unknown name.
// When ARCHIVE is a symbolic link, says on standard error which file is
// written, before it is.
void sayWhereItReallyIs(const std::string& archive, Language language);

std::optional<std::size_t> findMapOrReport(const LoadedArchive& loaded, const std::string& archive,
                                           const std::string& name, Language language);

// Text from an archive made safe to print on a terminal: control characters
// (C0, DEL and C1) become '?', so a pack cannot send escape sequences.
std::string terminalSafe(std::string_view utf8);

// A JSON string literal for UTF-8 text. Bytes that are not UTF-8 (a file
// name the file system gives as it is) become U+FFFD, so the output stays
// JSON; give such a name's bytes with jsonBytes too.
std::string jsonString(std::string_view utf8);
// Whether the bytes are UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF).
bool isUtf8(std::string_view bytes);
// The bytes as a JSON string of lower-case hex digits, two a byte.
std::string jsonBytes(std::string_view bytes);

} // namespace korvelin::cli
