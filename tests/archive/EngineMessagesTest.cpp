#include "archive/EngineMessages.h"

#include <gtest/gtest.h>

using namespace korvelin;

TEST(EngineMessages, FailuresNameTheArchiveAndTheReasonInTheLanguage)
{
    const FileOutcome readOnly = FileOutcome::failure(FileProblem::NoPermission, "no write permission");
    struct Case {
        std::string text;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {saveFailedText(Language::English, "pack.pk3", readOnly),
              "Cannot save the file : pack.pk3 - no write permission. The file is unchanged !"},
             {saveFailedText(Language::Polish, "pack.pk3", readOnly),
              "Nie mogę zapisać pliku : pack.pk3 - brak prawa zapisu. Plik pozostał bez zmian !"},
             {hideFailedText(Language::English, "pack.pk3", readOnly),
              "Cannot hide the map in the file : pack.pk3 - no write permission. The file is unchanged !"},
             {archiveUnreadableText(Language::Polish, "x.pk3",
                                    FileOutcome::failure(FileProblem::NotAZip, "not a zip archive")),
              "Nie mogę odczytać pliku : x.pk3 - to nie jest archiwum zip !"},
             {archiveUnreadableText(Language::Polish, "x.pk3",
                                    FileOutcome::failure(FileProblem::Failed, "input/output error")),
              "Nie mogę odczytać pliku : x.pk3 - błąd systemu (input/output error) !"},
             {archiveWithoutMapsText(Language::Polish, "x.pk3"), "Ten plik : x.pk3  nie zawiera map!"},
             {archiveWithoutMapsText(Language::English, "x.pk3"),
              "This file : x.pk3  does not includ the maps."},
             {unknownMapText(Language::English, "x.pk3", "dm7"),
              "This file : x.pk3  does not include the map : dm7 !"},
         }) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(EngineMessages, WithNoLanguageAppliedMessagesAreEnglishAndTheNoNameTextPolish)
{
    // As the window's own: messages follow the Polish option, the no-name
    // text (Text2) the window's first, Polish, texts.
    EXPECT_EQ(copyErrorText(Language::None), "Copy Error !");
    EXPECT_EQ(copyErrorText(Language::Polish), "Błąd kopiowania!");
    EXPECT_EQ(defaultLongNameText(Language::None), "BRAK NAZWY - zmień !!!");
    EXPECT_EQ(defaultLongNameText(Language::English), "NO NAME - change !!!");
}
