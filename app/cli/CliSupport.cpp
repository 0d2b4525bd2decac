/*
 * Shared helpers for the korvelin-cli commands. takeLanguage removes --lang from the arguments and
 * falls back to the settings file. loadOrReport and findMapOrReport report a failure through
 * failure() and return an empty optional, so a caller only has to return kExitFailed. terminalSafe
 * cleans text that came from an archive before it is printed. jsonString, isUtf8 and jsonBytes all
 * use utf8Length, so JSON output stays valid even when a name is not UTF-8.
 */
#include "CliSupport.h"

#include "archive/EngineMessages.h"
#include "archive/ProgramFolder.h"
#include "archive/ScriptEntries.h"
#include "archive/SettingsFile.h"
#include "files/Text.h"
#include "model/NameKeys.h"

#include <cstdio>
#include <iostream>

namespace korvelin::cli {

namespace {

// The window's settings file: the program folder and the per-user data
// folder are the same for both programs, so they find one file.
Language settingsLanguage()
{
    const SettingsFile settings(ProgramFolder::ofRunningProgram().settingsFile());
    const Language language = settings.read();
    // A read that gives Language::None means the file names no language, and Polish is the default
    // then.
    return language == Language::None ? Language::Polish : language;
}

std::optional<Language> languageOfValue(std::string_view value)
{
    // equalsNoCase means "PL" and "En" are accepted as well.
    if (equalsNoCase(value, "pl"))
        return Language::Polish;
    if (equalsNoCase(value, "en"))
        return Language::English;
    return std::nullopt;
}

} // namespace

std::optional<std::string> takeLanguage(Arguments& args, Language& language)
{
    // chosen holds the last --lang given, so "--lang pl --lang en" ends in English, but every
    // value is still checked.
    std::optional<Language> chosen;
    Arguments rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == "--lang") {
            // A "--lang" in last place has no value after it to take.
            if (i + 1 >= args.size())
                return "--lang needs pl or en";
            value = args[++i];
        } else if (args[i].starts_with("--lang=")) {
            // 7 is the length of "--lang=", so "--lang=en" gives "en". A bare "--lang=" gives an
            // empty value, which languageOfValue rejects.
            value = args[i].substr(7);
        } else {
            rest.push_back(args[i]);
            continue;
        }
        chosen = languageOfValue(value);
        if (!chosen)
            return "--lang takes pl or en, not '" + value + "'";
    }
    // args is replaced only on success. On an error return, args and language are left as they
    // were.
    args = std::move(rest);
    // The settings file is read only when no --lang was given.
    language = chosen ? *chosen : settingsLanguage();
    return std::nullopt;
}


std::vector<std::string> splitList(std::string_view list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // The test is <= so the item after the last comma is taken. For "a,b": the first pass takes
    // "a" (comma at 1). The second finds no comma, clamps npos to 3 and takes "b", and start
    // becomes 4. An empty list makes one pass with an empty item, which is dropped.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = trimSpaces(list.substr(start, comma - start));
        if (!item.empty())
            items.emplace_back(item);
        start = comma + 1;
    }
    return items;
}

std::filesystem::path pathArgument(const std::string& argument)
{
    return std::filesystem::path(argument);
}

bool looksLikeOption(const std::string& argument)
{
    // "-" alone is not an option, so it can be given as a value.
    return argument.size() > 1 && argument[0] == '-';
}

std::optional<LoadedArchive> loadOrReport(const std::string& archive, const LoadOptions& options,
                                          MapTable& table, const WorkFolder* workFolder,
                                          Language language, bool reportNotices)
{
    LoadedArchive loaded = loadArchive(pathArgument(archive), options, table, workFolder);
    // Unreadable and NoMaps are reported and give nothing back; only Loaded goes on.
    switch (loaded.status) {
    case LoadStatus::Unreadable:
        failure(archiveUnreadableText(language, archive, loaded.problem));
        return std::nullopt;
    case LoadStatus::NoMaps:
        failure(archiveWithoutMapsText(language, archive));
        return std::nullopt;
    case LoadStatus::Loaded:
        break;
    }
    // Notices name the entries the loader passed over, one line each, cleaned for the terminal.
    if (reportNotices) {
        for (const LoadNotice& notice : loaded.notices)
            std::cerr << "korvelin-cli: "
                      << terminalSafe(entrySkippedText(language, archive, notice.entry, notice.outcome))
                      << "\n";
    }
    return loaded;
}

void sayWhereItReallyIs(const std::string& archive, Language language)
{
    const std::filesystem::path path = pathArgument(archive);
    std::error_code error;
    // is_symlink with an error_code returns false on failure, for example for a missing file, so
    // nothing is printed then.
    if (!std::filesystem::is_symlink(path, error))
        return;
    // canonical follows every link in the chain; if it fails, nothing is said.
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    if (!error)
        std::cerr << "korvelin-cli: " << terminalSafe(writingThroughLinkText(language, archive, real.string())) << "\n";
}

std::optional<std::size_t> findMapOrReport(const LoadedArchive& loaded, const std::string& archive,
                                           const std::string& name, Language language)
{
    const auto& names = loaded.lists.mapNames;
    // An exact name wins over a key match, even if an earlier name has the same typedMapNameKey.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return i;
    }
    const std::string key = typedMapNameKey(name);
    // An empty key matches nothing, so a name whose key is empty can only be found exactly.
    for (std::size_t i = 0; i < names.size() && !key.empty(); ++i) {
        if (typedMapNameKey(names[i]) == key)
            return i;
    }
    failure(unknownMapText(language, archive, name));
    return std::nullopt;
}

std::string terminalSafe(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The C1 controls U+0080 to U+009F are encoded as 0xC2 followed by 0x80 to 0x9F. Both
        // bytes become one '?', and ++i skips the second.
        const bool c1 = c == 0xC2 && i + 1 < utf8.size()
            && static_cast<unsigned char>(utf8[i + 1]) >= 0x80
            && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (c1) {
            out.push_back('?');
            ++i;
        } else {
            // Every other byte, including the tails of multi-byte sequences, is copied unchanged,
            // so the text stays UTF-8.
            out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
        }
    }
    return out;
}

namespace {

// The length of the UTF-8 sequence at the front of `bytes`; 0 when none.
std::size_t utf8Length(std::string_view bytes)
{
    // Precondition: bytes is not empty, because at(0) is read at once. Both callers loop only
    // while bytes remain.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms. They fall to the else, as do stray
    // continuation bytes (0x80 to 0xBF) and 0xF5 and above.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size check comes before at(1), so a sequence cut off at the end gives 0 rather than
    // reading past it. For example, a lone 0xE2 at the end gives 0.
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    // Each byte after the second must be a plain continuation byte, 0x80 to 0xBF.
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

bool isUtf8(std::string_view bytes)
{
    // An empty string counts as UTF-8.
    while (!bytes.empty()) {
        const std::size_t length = utf8Length(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::string jsonBytes(std::string_view bytes)
{
    // Each byte gives its high nibble first; for example, 0xC3 gives "c3".
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    out += '"';
    return out;
}

std::string jsonString(std::string_view utf8)
{
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    while (!utf8.empty()) {
        // A run of printable ASCII needing no escape is copied at once.
        std::size_t plain = 0;
        // The run stops at control bytes, DEL, quote, backslash and any byte of 0x80 or above.
        // This holds whether char is signed (such bytes are negative) or unsigned (they are not
        // below 0x7F).
        while (plain < utf8.size() && utf8[plain] >= 0x20 && utf8[plain] < 0x7F && utf8[plain] != '"'
               && utf8[plain] != '\\')
            ++plain;
        if (plain > 0) {
            out.append(utf8.substr(0, plain));
            utf8.remove_prefix(plain);
            continue;
        }
        const char c = utf8.front();
        const auto byte = static_cast<unsigned char>(c);
        const std::size_t length = utf8Length(utf8);
        if (length == 0) {
            out += "\\ufffd";
            utf8.remove_prefix(1);
            continue;
        }
        // A valid multi-byte sequence is copied raw, because JSON strings may hold UTF-8 as it is.
        if (length > 1) {
            out.append(utf8.substr(0, length));
            utf8.remove_prefix(length);
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
        utf8.remove_prefix(1);
    }
    out += '"';
    return out;
}

} // namespace korvelin::cli
