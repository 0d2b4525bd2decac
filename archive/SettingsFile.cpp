/*
 * Turns settings bytes into a language and game settings and back. SettingsFile reads at most 64
 * KiB from its path and saves the whole file through saveFileDurably. Each write rebuilds the file
 * from a language and a GameSettings, taking the other half from the current file, so changing one
 * keeps the other.
 */
#include "archive/SettingsFile.h"

#include "files/DurableFileSave.h"

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <utility>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace korvelin {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view kGameKey = "game=";
constexpr std::string_view kInstallKey = "install=";
// Bytes past this are never read: a longer file is cut, not refused.
constexpr std::size_t kMostSettingsBytes = 64 * 1024;

bool holdsLineBreak(std::string_view value)
{
    return value.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

Language languageOfSettings(std::string_view bytes)
{
    std::size_t begin = 0;
    while (begin < bytes.size() && isBlank(bytes[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < bytes.size() && bytes[end] != ',' && !isBlank(bytes[end]) && bytes[end] != '\r'
           && bytes[end] != '\n')
        ++end;
    std::string_view value = bytes.substr(begin, end - begin);
    // The plus is dropped here because from_chars rejects it, so "+2" still names English.
    if (!value.empty() && value.front() == '+')
        value.remove_prefix(1);
    if (value.empty())
        return Language::None;

    long number = 0;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The value must be all digits, so "2x" names no language, and neither does a number out of
    // range.
    if (error != std::errc() || stop != value.data() + value.size())
        return Language::None;
    if (number == 1)
        return Language::Polish;
    if (number == 2)
        return Language::English;
    return Language::None;
}

GameSettings gameSettingsOf(std::string_view bytes)
{
    GameSettings game;
    bool first = true;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The first line is always taken as the language, even when it starts with "game=".
        if (std::exchange(first, false))
            continue; // the language
        if (line.starts_with(kGameKey))
            game.gameId = std::string(line.substr(kGameKey.size()));
        else if (line.starts_with(kInstallKey)) {
            const std::string_view value = line.substr(kInstallKey.size());
            game.install = value.empty() ? std::nullopt : std::optional<std::filesystem::path>(std::string(value));
        }
    }
    return game;
}

std::string settingsBytes(Language language, const GameSettings& game)
{
    std::string bytes;
    switch (language) {
    case Language::Polish:
        bytes = "1\r\n";
        break;
    case Language::English:
        bytes = "2\r\n";
        break;
    case Language::None:
        // None writes nothing, not even the game lines; write(Language) treats the empty string as
        // failure.
        return {};
    }
    // A value with a line break would split into lines of its own, so it is dropped;
    // write(GameSettings) refuses such values before this.
    if (!game.gameId.empty() && !holdsLineBreak(game.gameId))
        bytes += std::string(kGameKey) + game.gameId + "\r\n";
    if (game.install && !holdsLineBreak(game.install->string()))
        bytes += std::string(kInstallKey) + game.install->string() + "\r\n";
    return bytes;
}

bool SettingsFile::exists() const
{
    std::error_code error;
    return std::filesystem::is_regular_file(m_path, error);
}

bool SettingsFile::createIfMissing() const
{
    if (exists())
        return true;
    return write(Language::Polish);
}

std::string SettingsFile::readBytes() const
{
    // O_NONBLOCK keeps open from waiting when the path is a FIFO; O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    // A few short lines; anything longer than this is no settings file.
    std::string bytes(kMostSettingsBytes, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // An interrupted read is retried; end of file or any other error ends the loop with what
        // was read so far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    return bytes;
}

Language SettingsFile::read() const
{
    return languageOfSettings(readBytes());
}

GameSettings SettingsFile::readGame() const
{
    return gameSettingsOf(readBytes());
}

bool SettingsFile::write(Language language) const
{
    // A missing or unreadable file gives empty game settings, so those are dropped.
    const std::string bytes = settingsBytes(language, readGame());
    if (bytes.empty())
        return false;
    return saveFileDurably(m_path, bytes).ok();
}

bool SettingsFile::write(const GameSettings& game) const
{
    if (holdsLineBreak(game.gameId) || (game.install && holdsLineBreak(game.install->string())))
        return false;
    const Language language = read();
    // A file that names no language, including a missing one, gets Polish, so the game lines still
    // follow a first line.
    return saveFileDurably(m_path, settingsBytes(language == Language::None ? Language::Polish : language, game))
        .ok();
}

} // namespace korvelin
