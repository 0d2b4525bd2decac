#pragma once
// The settings file "Korvelin.ini": one line holding the interface language,
// "1" for Polish or "2" for English, ended by CR LF. Nothing else is stored.

#include "model/Language.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace korvelin {

inline constexpr std::string_view kSettingsFileName = "Korvelin.ini";

// The language a settings file's bytes name. The first value (up to the first
// comma, blank or line end; leading blanks skipped) is read as a whole number:
// 1 is Polish, 2 English. Anything else, text that is not a whole number and
// an empty file included, names no language.
Language languageOfSettings(std::string_view bytes);

// The bytes a settings file holds for `language`: "1" or "2" and CR LF.
// Language::None has no number and gives an empty string.
std::string settingsBytes(Language language);

class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& path() const { return m_path; }

    // True when an ordinary file is there.
    bool exists() const;

    // Writes "1" + CR LF when no file is there yet. False when it cannot.
    bool createIfMissing() const;

    // The language the file names; None when it is missing or unreadable.
    Language read() const;

    // Replaces the whole file with the number of `language` (Polish or
    // English). The old file stays whole until the new one is complete.
    // False when it cannot be written or `language` is None.
    bool write(Language language) const;

private:
    std::filesystem::path m_path;
};

} // namespace korvelin
