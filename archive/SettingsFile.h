#pragma once
// The settings file "Korvelin.ini": a first line holding the interface
// language, "1" for Polish or "2" for English, ended by CR LF; then, when
// the player chose them, the game chosen in the games list ("game=ID") and
// the install folder named for games whose install was not found
// ("install=PATH"), each on a line of its own. A file of the first line
// alone (as older versions wrote it) still reads, and they read the
// language of this one.

#include "model/Language.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvelin {

inline constexpr std::string_view kSettingsFileName = "Korvelin.ini";

// The language a settings file's bytes name. The first value (up to the first
// comma, blank or line end; leading blanks skipped) is read as a whole number:
// 1 is Polish, 2 English. Anything else, text that is not a whole number and
// an empty file included, names no language.
Language languageOfSettings(std::string_view bytes);

// What the settings keep of the player's game.
struct GameSettings {
    std::string gameId;                           // FoundGame::id; empty: none chosen
    std::optional<std::filesystem::path> install; // an install's base folder, as --base names it

    friend bool operator==(const GameSettings&, const GameSettings&) = default;
};

// The game settings of a settings file's bytes: the lines after the first
// that start "game=" or "install=" (the last of each counts; an empty
// value is none); other lines are passed over.
GameSettings gameSettingsOf(std::string_view bytes);

// The bytes a settings file holds for `language`: "1" or "2" and CR LF,
// then the lines of `game` that are set. Language::None has no number and
// gives an empty string; a value holding a line break is left out.
std::string settingsBytes(Language language, const GameSettings& game = {});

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
    // The game settings it holds; none set when it is missing or unreadable.
    GameSettings readGame() const;

    // Replaces the whole file with the number of `language` (Polish or
    // English), keeping the game settings it holds. The old file stays
    // whole until the new one is complete. False when it cannot be written
    // or `language` is None.
    bool write(Language language) const;
    // The same with `game` in place of the game settings, keeping the
    // language (Polish when the file names none). False when a value holds
    // a line break, or the file cannot be written.
    bool write(const GameSettings& game) const;

private:
    std::string readBytes() const;

    std::filesystem::path m_path;
};

} // namespace korvelin
