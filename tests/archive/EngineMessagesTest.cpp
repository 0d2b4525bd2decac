/*
 * Checks the texts the archive engine shows the user, in English and Polish, by comparing each
 * helper's whole result with an exact string. Failure texts are built from a FileOutcome made by
 * FileOutcome::failure. The cases show the wording chosen from the problem kind (NoPermission,
 * NotAZip), while a Failed outcome's own reason is kept in brackets. The counted-word helpers are
 * checked over a range of numbers first, then through the engine messages that embed them.
 */
#include "archive/EngineMessages.h"
#include "model/CountedWords.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

using namespace korvelin;

TEST(EngineMessages, FailuresNameTheArchiveAndTheReasonInTheLanguage)
{
    // One outcome serves the save, create and hide cases. The Polish texts say "brak prawa zapisu"
    // and not the reason string, so in Polish the kind, not the reason, gives the words.
    const FileOutcome readOnly = FileOutcome::failure(FileProblem::NoPermission, "no write permission");
    struct Case {
        std::string text;
        std::string expected;
    };
    // Every text is made while the vector is built and the loop only compares, so a failure prints
    // both strings. Blanks count, as in the two spaces before the "nie zawiera" and "does not"
    // parts.
    for (const Case& c : std::vector<Case>{
             {saveFailedText(Language::English, "pack.pk3", readOnly),
              "Cannot save the file: pack.pk3 - no write permission. The file is unchanged !"},
             {saveFailedText(Language::Polish, "pack.pk3", readOnly),
              "Nie mogę zapisać pliku: pack.pk3 - brak prawa zapisu. Plik pozostał bez zmian !"},
             {createFailedText(Language::English, "~korvelin.pk3", readOnly),
              "Cannot create the file: ~korvelin.pk3 - no write permission. Nothing was written !"},
             {createFailedText(Language::Polish, "~korvelin.pk3", readOnly),
              "Nie mogę utworzyć pliku: ~korvelin.pk3 - brak prawa zapisu. Nic nie zapisano !"},
             {hideFailedText(Language::English, "pack.pk3", readOnly),
              "Cannot hide the map in the file: pack.pk3 - no write permission. The file is unchanged !"},
             {archiveUnreadableText(Language::Polish, "x.pk3",
                                    FileOutcome::failure(FileProblem::NotAZip, "not a zip archive")),
              "Nie mogę odczytać pliku: x.pk3 - to nie jest archiwum zip !"},
             {archiveUnreadableText(Language::Polish, "x.pk3",
                                    FileOutcome::failure(FileProblem::Failed, "input/output error")),
              "Nie mogę odczytać pliku: x.pk3 - błąd systemu (input/output error) !"},
             {archiveWithoutMapsText(Language::Polish, "x.pk3"), "Ten plik : x.pk3  nie zawiera map!"},
             {archiveWithoutMapsText(Language::English, "x.pk3"),
              "This file : x.pk3  does not includ the maps."},
             {unknownMapText(Language::English, "x.pk3", "dm7"),
              "This file: x.pk3 does not include the map: dm7 !"},
         }) {
        EXPECT_EQ(c.text, c.expected);
    }
}

// The two helpers fall back differently on Language::None, so each fallback is pinned: English for
// the copy error, Polish for the no-name text.
TEST(EngineMessages, WithNoLanguageAppliedMessagesAreEnglishAndTheNoNameTextPolish)
{
    // As the window's own: messages follow the Polish option, the no-name
    // text (Text2) the window's first, Polish, texts.
    EXPECT_EQ(copyErrorText(Language::None), "Copy Error !");
    EXPECT_EQ(copyErrorText(Language::Polish), "Błąd kopiowania!");
    EXPECT_EQ(defaultLongNameText(Language::None), "BRAK NAZWY - zmień !!!");
    // This is the same text as kNoName, which loadPack in the fixtures passes as the default long
    // name.
    EXPECT_EQ(defaultLongNameText(Language::English), "NO NAME - change !!!");
}

// Polish has three forms of a counted word: one, a few (2-4 but 12-14), many.
TEST(EngineMessages, CountedWordsAgreeWithTheirNumber)
{
    struct Case {
        std::size_t count;
        const char* polish;
        const char* english;
    };
    // The counts hit each edge of the Polish rule. Only 1 takes the singular, so 21 and 101 take
    // "zmian". A last digit of 2 to 4 takes "zmiany" (22, 1024), unless the last two digits are 12
    // to 14 (12, 14, 112). 0, 5 and 11 take "zmian". English uses the singular only for 1.
    for (const Case& c : {Case{0, "0 zmian", "0 changes"}, Case{1, "1 zmiana", "1 change"},
                          Case{2, "2 zmiany", "2 changes"}, Case{4, "4 zmiany", "4 changes"},
                          Case{5, "5 zmian", "5 changes"}, Case{11, "11 zmian", "11 changes"},
                          Case{12, "12 zmian", "12 changes"}, Case{14, "14 zmian", "14 changes"},
                          Case{21, "21 zmian", "21 changes"}, Case{22, "22 zmiany", "22 changes"},
                          Case{101, "101 zmian", "101 changes"}, Case{112, "112 zmian", "112 changes"},
                          Case{1024, "1024 zmiany", "1024 changes"}}) {
        // Both expectations share one loop, so the trace names the count that failed.
        SCOPED_TRACE(c.count);
        EXPECT_EQ(countedPolish(c.count, "zmiana", "zmiany", "zmian"), c.polish);
        EXPECT_EQ(countedEnglish(c.count, "change", "changes"), c.english);
    }

    // The engine's counted messages, and no blank before a colon in them.
    struct Text {
        std::string text;
        std::string expected;
    };
    // Each message passes its number through those rules: 94 ends in 4 so it takes "bajty", 22
    // gives "problemy" and 5 "problemów". fixSummaryText's last argument true gives the "to mend"
    // / "Do naprawy" wording, false the "mended" / "Naprawiono" one. doctorSummaryText takes the
    // pack, problem and mended counts in that order.
    for (const Text& t : std::vector<Text>{
             {packFixedText(Language::English, "a.pk3", 1), "Mended the file: a.pk3 (1 change)"},
             {packFixedText(Language::Polish, "a.pk3", 1), "Naprawiono plik: a.pk3 (1 zmiana)"},
             {packFixedText(Language::Polish, "a.pk3", 3), "Naprawiono plik: a.pk3 (3 zmiany)"},
             {packFixedText(Language::Polish, "a.pk3", 5), "Naprawiono plik: a.pk3 (5 zmian)"},
             {wouldWriteText(Language::English, "a.pk3", "scripts/a.arena", 1),
              "a.pk3: would write scripts/a.arena (1 byte)"},
             {wouldWriteText(Language::Polish, "a.pk3", "scripts/a.arena", 94),
              "a.pk3: zapisałbym scripts/a.arena (94 bajty)"},
             {doctorSummaryText(Language::English, 1, 1, 1), "1 pack, 1 problem, 1 of them mended by fix."},
             {doctorSummaryText(Language::Polish, 2, 5, 2), "2 paczki, 5 problemów, fix naprawi 2."},
             {doctorSummaryText(Language::Polish, 1, 22, 0), "1 paczka, 22 problemy, fix naprawi 0."},
             {fixSummaryText(Language::English, 1, 0, false), "1 pack mended, 0 failed."},
             {fixSummaryText(Language::English, 2, 1, true), "2 packs to mend, 1 failed."},
             {fixSummaryText(Language::Polish, 1, 0, false), "Naprawiono 1 paczkę, nie udało się: 0."},
             {fixSummaryText(Language::Polish, 5, 1, true), "Do naprawy: 5 paczek, nie udało się: 1."},
         }) {
        EXPECT_EQ(t.text, t.expected);
    }
}
