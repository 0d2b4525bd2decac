/*
 * Reads Steam's "libraryfolders.vdf" and lists the player's Steam libraries. tokensOf splits
 * Keyvalues text into bare, quoted and brace tokens. libraryFoldersIn walks those tokens, tracking
 * brace depth to tell library paths from other keys. steamLibraries reads the file in each of
 * three Steam folders. It passes every folder through addOnce, which drops folders that do not
 * exist and those whose resolved path was already seen.
 */
#include "games/SteamLibraries.h"

#include "files/Text.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace korvelin {

namespace {

// `brace` marks only structural braces, so a quoted "{" stays an ordinary text token.
struct Token {
    std::string text;
    bool brace = false; // "{" or "}"
};

// Skips spaces and "//" comments; false at the end.
bool skipSpace(std::string_view text, std::size_t& at)
{
    while (at < text.size()) {
        // A comment runs to the end of its line. In a comment with no newline after it, scanning
        // jumps to the end of the text.
        if (text.compare(at, 2, "//") == 0) {
            const std::size_t end = text.find('\n', at);
            at = end == std::string_view::npos ? text.size() : end + 1;
        } else if (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n') {
            ++at;
        } else {
            return true;
        }
    }
    return false;
}

std::string quotedToken(std::string_view text, std::size_t& at)
{
    std::string value;
    // `at` starts on the opening quote. An unclosed quote takes the rest of the text, and the
    // later ++at moves past the end, which stops the token loop.
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) {
            ++at;
            // Only "n" and "t" are translated. Any other escaped character is kept as is, so "\\"
            // gives "\" and "\"" gives a quote. A backslash as the very last character is kept
            // literally.
            value += text[at] == 'n' ? '\n' : text[at] == 't' ? '\t' : text[at];
        } else {
            value += text[at];
        }
    }
    ++at; // the closing quote
    return value;
}

std::vector<Token> tokensOf(std::string_view text)
{
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (skipSpace(text, at)) {
        const char c = text[at];
        if (c == '{' || c == '}') {
            tokens.push_back({std::string(1, c), true});
            ++at;
        } else if (c == '"') {
            tokens.push_back({quotedToken(text, at), false});
        } else {
            const std::size_t start = at;
            // A bare token ends at whitespace, a brace or a quote, which then starts the next
            // token.
            while (at < text.size() && std::string_view(" \t\r\n{}\"").find(text[at]) == std::string_view::npos)
                ++at;
            tokens.push_back({std::string(text.substr(start, at - start)), false});
        }
    }
    return tokens;
}

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void addOnce(std::vector<std::filesystem::path>& libraries, std::vector<std::filesystem::path>& resolved,
             const std::filesystem::path& library)
{
    std::error_code error;
    // Folders that do not exist fail to resolve and are dropped. The first spelling of a folder is
    // kept, while its resolved form is used for comparison.
    const std::filesystem::path real = std::filesystem::canonical(library, error);
    if (error)
        return;
    for (const std::filesystem::path& known : resolved) {
        if (known == real)
            return;
    }
    resolved.push_back(real);
    libraries.push_back(library);
}

std::string fileText(const std::filesystem::path& path)
{
    // An unreadable or missing file yields empty text, which names no folders.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

std::vector<std::filesystem::path> libraryFoldersIn(std::string_view vdfText)
{
    const std::vector<Token> tokens = tokensOf(vdfText);
    std::vector<std::filesystem::path> folders;
    int depth = 0;
    // Example: "libraryfolders" { "0" { "path" "/mnt/g" } } gives "/mnt/g", because "path" sits at
    // depth 2. "0" is followed by a brace, so it is skipped as a key. In the older layout, "1"
    // "/mnt/g" at depth 1 counts, while a non-numeric key such as "TimeNextStatsReport" does not.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.brace) {
            depth += token.text == "{" ? 1 : -1;
            continue;
        }
        // A key followed by a brace opens a block rather than taking a value. A trailing lone
        // token is ignored.
        if (i + 1 >= tokens.size() || tokens[i + 1].brace)
            continue;
        // A key with a value: "path" inside an entry, or a numbered key
        // straight under the list in the older layout.
        const std::string& value = tokens[i + 1].text;
        if ((depth == 2 && equalsNoCase(token.text, "path")) || (depth == 1 && allDigits(token.text)))
            folders.emplace_back(value);
        // Skips the value so that it is not read as the next key.
        ++i;
    }
    return folders;
}

std::vector<std::filesystem::path> steamLibraries(const GameEnvironment& environment)
{
    // When one of these folders is a link to another, addOnce keeps only the first spelling found
    // in this order.
    const std::filesystem::path steamFolders[] = {environment.home / ".steam" / "steam",
                                                  environment.home / ".local" / "share" / "Steam",
                                                  dataHome(environment) / "Steam"};
    std::vector<std::filesystem::path> libraries;
    std::vector<std::filesystem::path> resolved;
    for (const std::filesystem::path& steam : steamFolders) {
        // The Steam folder itself counts as a library, and comes before the libraries its file
        // lists.
        addOnce(libraries, resolved, steam);
        for (const std::filesystem::path& library :
             libraryFoldersIn(fileText(steam / "steamapps" / "libraryfolders.vdf")))
            addOnce(libraries, resolved, library);
    }
    return libraries;
}

} // namespace korvelin
