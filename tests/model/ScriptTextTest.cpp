/*
 * Checks the functions that show a player how a typed long name will read in the Latin-1 script
 * and offer substitutes. longNameAsWritten is compared with the text writeArenaBlock actually
 * produces. charactersShownAsQuestionMarks and charactersChangedInScript must name every altered
 * character, and applying their list back to the typed text must give the written text.
 * withPlainPolishLetters and withClosestAsciiLetters are checked as replacement offers.
 */
#include "model/ArenaScriptWriter.h"
#include "model/ScriptText.h"
#include "files/Text.h"
#include "support/ModelPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvelin;

namespace {

struct LongNameCase {
    const char* typed;   // UTF-8
    const char* written; // UTF-8 of what the script holds
    // Characters that became '?', each listed once in typing order; a stray byte is listed as
    // U+FFFD.
    std::u32string questionMarks;
};

// The long name line of the block the writer writes, as UTF-8.
std::string longNameLineOf(const std::string& longName)
{
    MapRow row;
    row.longName = longName;
    row.fragLimit = "20";
    // The writer produces Latin-1, so the block is turned back into UTF-8 before it is compared
    // with UTF-8 cases.
    const std::string block = utf8FromLatin1(writeArenaBlock("dm7", row));
    // 10 is the length of `longname "`. The name must give a non-empty value, because the writer
    // leaves an empty key out and the line would not be there.
    const std::size_t start = block.find("longname \"") + 10;
    return block.substr(start, block.find("\"\r\n", start) - start);
}

} // namespace

TEST(ScriptText, ShowsALongNameAsTheScriptHoldsItAndNamesWhatBecomesAQuestionMark)
{
    // A double quote, a semicolon, a backslash, CR and LF each become one space, so `"; ` after
    // Keep gives three spaces. Letters in Latin-1 such as ó and é stay, and anything else becomes
    // '?'.
    const std::vector<LongNameCase> cases = {
        {"Castle of Doom", "Castle of Doom", U""},
        {"The \"Keep\"; v2", "The  Keep   v2", U""},
        {"back\\slash\r\nline", "back slash  line", U""},
        {"Zamek \xC3\xB3 \xC3\xA9", "Zamek \xC3\xB3 \xC3\xA9", U""}, // ó and é are 8-bit letters
        {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xC5\xBC", "Za?\xC3\xB3?? ?", U"żłć"},
        {"\xE2\x82\xAC and \xF0\x9F\x98\x80", "? and ?", U"€😀"},
        {"stray \x80 byte", "stray ? byte", U"\uFFFD"},
    };
    for (const LongNameCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(longNameAsWritten(c.typed), c.written);
        // What is shown is exactly what the writer puts in the script.
        EXPECT_EQ(longNameAsWritten(c.typed), longNameLineOf(c.typed));
        // ż appears twice in its case but is listed once.
        const std::vector<char32_t> marks = charactersShownAsQuestionMarks(c.typed);
        EXPECT_EQ(std::u32string(marks.begin(), marks.end()), c.questionMarks);
    }
}

TEST(ScriptText, PolishLettersTheCodePageLacksBecomePlainLetters)
{
    // ń is not in Latin-1, so it is replaced by a plain n; ó is in Latin-1 and stays. A character
    // with no plain form, such as the euro sign, is left as it was.
    EXPECT_EQ(withPlainPolishLetters("BRAK NAZWY - zmie\xC5\x84 !!!"), "BRAK NAZWY - zmien !!!");
    EXPECT_EQ(withPlainPolishLetters("\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC"
                                     "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB"),
              "aceln\xC3\xB3szzACELN\xC3\x93SZZ");
    EXPECT_EQ(withPlainPolishLetters("\xE2\x82\xAC"), "\xE2\x82\xAC");
    EXPECT_EQ(utf8OfCharacter(U'ż'), "\xC5\xBC");
}

namespace {

struct AsciiCase {
    const char* name;
    const char* typed; // UTF-8
    const char* ascii; // what the offer gives
};

} // namespace

TEST(ScriptText, OffersTheClosestAsciiLettersAndKeepsWhatHasNone)
{
    // One character may become several ASCII letters (ß, æ, œ, the ellipsis), and a no-break space
    // becomes a plain space. Characters with no close form, and stray bytes, pass through
    // unchanged.
    const std::vector<AsciiCase> cases = {
        {"plain ASCII stays", "Castle of Doom \"v2\"", "Castle of Doom \"v2\""},
        {"Polish letters", "Zardzewiałe Rury żółć ŚąĘŹŃ", "Zardzewiale Rury zolc SaEZN"},
        {"German sharp s and umlauts", "Straße öÄü", "Strasse oAu"},
        {"French and Nordic letters", "Café Ça æ Ø œ", "Cafe Ca ae O oe"},
        {"dashes", "a – b — c", "a - b - c"},
        {"quotation marks", "„Keep” “X” ‘y’", "\"Keep\" \"X\" 'y'"},
        {"ellipsis and a space that does not break", "Wait…\u00A0now", "Wait... now"},
        {"no close form stays", "€ 5 漢", "€ 5 漢"},
        {"a stray byte stays", "stray \x80 byte", "stray \x80 byte"},
    };
    for (const AsciiCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withClosestAsciiLetters(c.typed), c.ascii);
    }
    // An empty result means there is nothing to offer, as for a letter that is already ASCII.
    EXPECT_EQ(closestAsciiOf(U'a'), "");
    EXPECT_EQ(closestAsciiOf(U'ł'), "l");
}

namespace {

struct ChangeCase {
    const char* name;
    const char* typed; // UTF-8
    std::vector<ChangedCharacter> changed;
};

// `typed` with every listed character replaced by what the script holds.
std::string withChangesApplied(std::string_view typed, const std::vector<ChangedCharacter>& changed)
{
    std::string out;
    for (std::size_t at = 0; at < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[at]);
        // Length comes from the lead byte alone: a continuation byte, 0xC0 or 0xC1 counts as one
        // byte and decodes to U+FFFD, matching how the stray-byte case lists it.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
        const std::string_view one = typed.substr(at, length);
        at += length;
        char32_t c = lead < 0x80 ? lead : 0xFFFD;
        if (length > 1) {
            // Keeps the payload bits of the lead byte, then adds six bits per continuation byte.
            // For ż (C5 BC): 0xC5 & 0x1F = 5, and (5 << 6) | 0x3C = 0x17C.
            c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
            for (std::size_t k = 1; k < one.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(one[k]) & 0x3F);
        }
        const auto change = std::find_if(changed.begin(), changed.end(),
                                         [c](const ChangedCharacter& x) { return x.typed == c; });
        if (change != changed.end())
            out.push_back(change->written);
        else
            out.append(one);
    }
    return out;
}

} // namespace

TEST(ScriptText, NamesEveryCharacterTheScriptHoldsOtherwiseWhateverTheReason)
{
    // Each character is listed once, in the order it is first typed, whatever the reason it
    // changes: a value-ending character becomes a space, and one outside the code page becomes
    // '?'.
    const std::vector<ChangeCase> cases = {
        {"plain", "Castle of Doom", {}},
        {"8-bit letters stay", "Zamek \xC3\xB3 \xC3\xA9", {}},
        {"value enders become spaces", "The \"Keep\"; v\\2", {{U'"', ' '}, {U';', ' '}, {U'\\', ' '}}},
        {"line ends become spaces", "a\r\nb", {{U'\r', ' '}, {U'\n', ' '}}},
        {"letters outside the code page, each once", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xC5\xBC",
         {{U'ż', '?'}, {U'ł', '?'}, {U'ć', '?'}}},
        {"both reasons in typing order", "\xC5\x81\xC3\xB3\x64\xC5\xBA \"x\"", {{U'Ł', '?'}, {U'ź', '?'}, {U'"', ' '}}},
        {"stray byte", "stray \x80 byte", {{U'\uFFFD', '?'}}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(charactersChangedInScript(c.typed), c.changed);
        // Nothing the script changes goes unnamed.
        EXPECT_EQ(withChangesApplied(c.typed, c.changed), longNameAsWritten(c.typed));
    }
}
