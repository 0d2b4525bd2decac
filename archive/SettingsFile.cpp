#include "archive/SettingsFile.h"

#include "files/DurableFileSave.h"

#include <cerrno>
#include <charconv>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace korvelin {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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
    if (!value.empty() && value.front() == '+')
        value.remove_prefix(1);
    if (value.empty())
        return Language::None;

    long number = 0;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || stop != value.data() + value.size())
        return Language::None;
    if (number == 1)
        return Language::Polish;
    if (number == 2)
        return Language::English;
    return Language::None;
}

std::string settingsBytes(Language language)
{
    switch (language) {
    case Language::Polish:
        return "1\r\n";
    case Language::English:
        return "2\r\n";
    case Language::None:
        break;
    }
    return {};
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

Language SettingsFile::read() const
{
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Language::None;
    // The value sits on the first line; a short read is plenty.
    char head[256];
    std::size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    return languageOfSettings(std::string_view(head, got));
}

bool SettingsFile::write(Language language) const
{
    const std::string bytes = settingsBytes(language);
    if (bytes.empty())
        return false;
    return saveFileDurably(m_path, bytes).ok();
}

} // namespace korvelin
