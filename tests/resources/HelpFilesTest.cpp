// The help files the About window shows: CR LF lines, UTF-8, written in the
// words the window itself uses, and copied unchanged beside the built programs.

#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

struct HelpFile {
    const char* name;
    // Texts the window shows in this language (captions, tooltips, the
    // no-name text, the arenas notice), and the command line's name: the
    // manual must call things what the window calls them.
    std::vector<const char*> windowWords;
};

// A case by its name in the list of tests, not its bytes.
void PrintTo(const HelpFile& file, std::ostream* out)
{
    *out << file.name;
}

const HelpFile kHelpFiles[] = {
    {"Korvelinp.inf",
     {"Mapa", "Widoczna", "Nazwa SCR", "Nazwa BSP", "Frag limit", "Map w pliku", "Typ walki", "Boty",
      "Pokaż", "Wszystkie", "Widoczne", "Nie Widoczne", "Plików", "Obraz", "Start", "Ustaw",
      "niewidoczna", "Otwórz obraz", "Zmień obraz", "Anuluj", "OK", "Zapisz", "O programie", "Koniec",
      "BRAK NAZWY - zmień !!!", " ARENAS.TXT - Zapisz !!!", " Compres TGA !", "Korvelin.cfg",
      "Korvelin.ini", "korvelin-cli", "Doktor folderu", "Napraw", "w menu gry", "nie ma jej w menu gry",
      "ukryta przez Korvelin", "korvelin/hidden/"}},
    {"Korvelina.inf",
     {"Map", "Visible", "Name SCR", "Name BSP", "Frag limit", "Maps in file", "Type", "Bots", "Show",
      "All", "Not Visible", "Files", "Start", "Set not", "visible", "Open Picture", "Change",
      "Picture", "Cancel", "OK", "Save", "About...", "Exit", "NO NAME - change !!!",
      " ARENAS.TXT - Save !!!", " Compres TGA !", "Korvelin.cfg", "Korvelin.ini", "korvelin-cli", "Folder doctor", "Fix",
      "in the game's menus", "not in the game's menus", "hidden by Korvelin", "korvelin/hidden/"}},
};

class HelpFiles : public ::testing::TestWithParam<HelpFile> {};

TEST_P(HelpFiles, AreUtf8WithEveryLineEndedByCrLf)
{
    const QByteArray bytes = readFile(QStringLiteral(KORVELIN_HELP_FOLDER "/") + GetParam().name);
    ASSERT_FALSE(bytes.isEmpty());
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    EXPECT_FALSE(utf8.hasError());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "a byte-order mark would show as a character";
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
        }
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
        }
        ASSERT_NE(bytes[i], '\t') << "a tab at byte " << i << " would not line up in the text box";
    }
}

TEST_P(HelpFiles, UseTheWordsOfTheWindow)
{
    const QString text = QString::fromUtf8(readFile(QStringLiteral(KORVELIN_HELP_FOLDER "/") + GetParam().name));
    for (const char* word : GetParam().windowWords)
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
}

TEST_P(HelpFiles, AreCopiedUnchangedBesideTheBuiltPrograms)
{
    EXPECT_EQ(readFile(QStringLiteral(KORVELIN_APP_FOLDER "/") + GetParam().name),
              readFile(QStringLiteral(KORVELIN_HELP_FOLDER "/") + GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HelpFiles, ::testing::ValuesIn(kHelpFiles),
                         [](const ::testing::TestParamInfo<HelpFile>& info) {
                             return std::string(info.param.name).substr(0, 9);
                         });

TEST(HelpFilesText, PolishOneIsWrittenWithPolishLetters)
{
    // A Polish text saved in an 8-bit code page, or with its letters
    // stripped, would still pass the checks above.
    const QString text = QString::fromUtf8(readFile(QStringLiteral(KORVELIN_HELP_FOLDER "/Korvelinp.inf")));
    for (const char* letter : {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ż"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(letter))) << letter;
}

} // namespace
