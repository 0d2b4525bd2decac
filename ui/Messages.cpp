/*
 * Builds every message box of the tool as a MessageBoxSpec value, in Polish or English, for
 * callers to show through Dialogs. Each public function picks its language from the Language value
 * by one of two tests, polishByPolishOption or polishByEnglishOption. It then hands the text,
 * title and icon to the local okBox, or to yesNoBox, which starts from okBox and adds Yes/No
 * buttons with No preselected. Boxes given an empty title carry programTitle. Two shared pieces of
 * text, the list of maps shown again and the lines of changed characters, are built once in local
 * helpers and reused by more than one message.
 */
#include "ui/Messages.h"

#include "archive/EngineMessages.h"

#include "model/ProjectInfo.h"
#include "ui/LanguageTexts.h"

#include <QStringList>

namespace korvelin::ui {

namespace {

// Every box starts here. The title falls back to programTitle when the caller passes none or an
// empty one, and the icon defaults to none. Buttons keep whatever a fresh MessageBoxSpec starts
// with.
MessageBoxSpec okBox(QString text, QString title = {}, MessageIcon icon = MessageIcon::None)
{
    MessageBoxSpec box;
    box.text = std::move(text);
    box.title = title.isEmpty() ? programTitle() : std::move(title);
    box.icon = icon;
    return box;
}

MessageBoxSpec yesNoBox(QString text, QString title, MessageIcon icon)
{
    MessageBoxSpec box = okBox(std::move(text), std::move(title), icon);
    box.buttons = MessageButtons::YesNo;
    // No is preselected for every yes/no question built here. unsavedEditsQuestion is the only
    // caller that changes the buttons and the preselection afterwards.
    box.defaultButton = DefaultButton::No;
    return box;
}

} // namespace

// Taken from the project information, so every box left without a title shows the same name.
QString programTitle()
{
    return qs(project::kTitle);
}

MessageBoxSpec screenTooSmallMessage(Language language)
{
    // Decided by the Polish-option test. The warning icon and a title of its own set this box
    // apart from those that fall back to programTitle.
    if (polishByPolishOption(language))
        return okBox(QStringLiteral("Zmień Obraz - min. 800x600 !!!"), QStringLiteral("BŁĄD !"), MessageIcon::Warning);
    return okBox(QStringLiteral("Change Screen - min. 800x600 !!!"), QStringLiteral("ERROR !"), MessageIcon::Warning);
}

MessageBoxSpec archiveWithoutMapsMessage(Language language, const QString& fileName)
{
    if (polishByPolishOption(language))
        return okBox(QStringLiteral("Ten plik : ") + fileName + QStringLiteral("  nie zawiera map!"));
    return okBox(QStringLiteral("This file : ") + fileName + QStringLiteral("  does not includ the maps."));
}

MessageBoxSpec saveQuestion(Language language)
{
    return yesNoBox(polishByPolishOption(language) ? QStringLiteral("     Zapisać zmiany ?")
                                                   : QStringLiteral("     Save changes ?"),
                    {}, MessageIcon::Question);
}

MessageBoxSpec copyErrorMessage(Language language)
{
    return okBox(polishByPolishOption(language) ? QStringLiteral("Błąd kopiowania!") : QStringLiteral("Copy Error !"));
}

// An empty text still yields a box titled with programTitle, so the box alone tells that the work
// has ended.
MessageBoxSpec finishedMessage()
{
    return okBox(QString());
}

namespace {

// Shared by ownPackDoneMessage and shownAgainMessage, so both name the maps the same way. For maps
// "a" and "b" in English this gives "In the game's menus again: a, b".
QString shownAgainText(bool polish, const QStringList& maps)
{
    return (polish ? QStringLiteral("Znów w menu gry: ") : QStringLiteral("In the game's menus again: "))
        + maps.join(QStringLiteral(", "));
}

} // namespace

MessageBoxSpec ownPackDoneMessage(Language language, const QString& ownPack, const QString& mapPack, bool hidden,
                                  const QStringList& shownAgain)
{
    const bool polish = polishByPolishOption(language);
    // The hidden flag changes only the opening phrase. The rest of the text, which names both
    // packs, is the same for a save and for a hide.
    QString text = polish
        ? (hidden ? QStringLiteral("Mapa jest ukryta przez ") : QStringLiteral("Zapisano w ")) + ownPack
            + QStringLiteral(", paczce Korvelina, którą gra czyta najpierw.\nPaczka z mapą ") + mapPack
            + QStringLiteral(" zostaje bez zmian, więc gra przez sieć działa dalej.")
        : (hidden ? QStringLiteral("The map is hidden through ") : QStringLiteral("Saved in ")) + ownPack
            + QStringLiteral(", Korvelin's pack, which the game reads first.\nThe map pack ") + mapPack
            + QStringLiteral(" stays unchanged, so online play still works.");
    // The maps brought back get a line of their own only when there are any, so a save or hide
    // that brings none back gives just the two lines above.
    if (!shownAgain.isEmpty())
        text += QStringLiteral("\n") + shownAgainText(polish, shownAgain);
    return okBox(text);
}

MessageBoxSpec showAgainQuestion(Language language, const QString& map)
{
    // This question, the hide question and the game-not-found, own-pack, install and settings
    // messages decide by the English-option test. The rest of this file decides by the
    // Polish-option test, so while no language is applied these may come out in the other
    // language.
    const bool polish = polishByEnglishOption(language);
    return yesNoBox(polish ? QStringLiteral("Pokazać mapę %1 znów w menu gry?").arg(map)
                           : QStringLiteral("Show the map %1 in the game's menus again?").arg(map),
                    polish ? QStringLiteral("Pokaż znów w menu gry") : QStringLiteral("Show in the menus again"),
                    MessageIcon::None);
}

MessageBoxSpec shownAgainMessage(Language language, const QStringList& maps)
{
    return okBox(shownAgainText(polishByPolishOption(language), maps));
}

MessageBoxSpec hideQuestion(Language language)
{
    // The question has no text: the title carries the whole question, and yesNoBox adds Yes/No
    // with No preselected.
    return yesNoBox(QString(),
                    polishByEnglishOption(language) ? QStringLiteral("Ustaw niewidoczna")
                                                    : QStringLiteral("Set not visible"),
                    MessageIcon::None);
}

MessageBoxSpec gameNotFoundMessage(Language language)
{
    return okBox(polishByEnglishOption(language) ? QStringLiteral("Nie znalazłem Quake3.exe !")
                                                 : QStringLiteral("Not found Quake3.exe !"));
}

MessageBoxSpec ownPackChosenMessage(Language language, const QString& fileName)
{
    // Both languages put the file name first, through %1.
    return okBox(polishByEnglishOption(language)
                     ? QStringLiteral("%1 to paczka Korvelina: wpisuje do menu gry mapy z paczek tego folderu i sama "
                                      "nie ma map. Wybierz paczkę z mapą, by ją zmienić; Korvelin przebuduje swoją "
                                      "paczkę przy zapisie.")
                           .arg(fileName)
                     : QStringLiteral("%1 is Korvelin's pack: it puts the maps of this folder's packs in the game's "
                                      "menus and holds no map itself. Choose a map's pack to change it; Korvelin "
                                      "rebuilds its pack when you save.")
                           .arg(fileName));
}

MessageBoxSpec zoneMegsMessage(Language language, int megs)
{
    // The note comes from zoneMegsNoteText as a phrase. Its first character is raised to upper
    // case and a full stop is added, so a note beginning "the game" is shown as "The game …".
    QString text = QString::fromStdString(zoneMegsNoteText(language, megs));
    text[0] = text[0].toUpper();
    return okBox(text + QLatin1Char('.'));
}

MessageBoxSpec installWithoutPacksMessage(Language language, const QString& folder)
{
    return okBox(polishByEnglishOption(language)
                     ? QStringLiteral("W folderze %1 ani w jego baseq3 czy baseoa nie ma paczek gry (.pk3).").arg(folder)
                     : QStringLiteral("%1 holds no game packs (.pk3), nor does its baseq3 or baseoa.").arg(folder));
}

MessageBoxSpec gameSettingNotKeptMessage(Language language, const QString& settingsFile)
{
    return okBox(polishByEnglishOption(language)
                     ? QStringLiteral("Nie mogę zapisać ustawień w %1: wybór obowiązuje tylko do zamknięcia programu.")
                           .arg(settingsFile)
                     : QStringLiteral("Cannot write the settings to %1: the choice holds only until the program ends.")
                           .arg(settingsFile));
}

// fromStdString reads the engine's bytes as UTF-8, and no language test is made here.
MessageBoxSpec engineMessage(const std::string& text)
{
    return okBox(QString::fromStdString(text));
}

namespace {

// "map: characters → ?,   characters → space" for each map with such
// characters; empty when none has any.
QString changedCharacterLines(bool polish, const std::vector<ChangedCharacterNames>& names)
{
    QString text;
    const QString space = polish ? QStringLiteral("spacja") : QStringLiteral("space");
    // A map gets a line only when it has characters to report. For map "dm1" with toQuestionMarks
    // "é" and toSpaces "ß" in English, the line is "\ndm1: é → ?,   ß → space".
    for (const ChangedCharacterNames& name : names) {
        QStringList parts;
        if (!name.toQuestionMarks.isEmpty())
            parts << name.toQuestionMarks + QStringLiteral(" → ?");
        if (!name.toSpaces.isEmpty())
            parts << name.toSpaces + QStringLiteral(" → ") + space;
        if (!parts.isEmpty())
            text += QStringLiteral("\n") + name.map + QStringLiteral(": ") + parts.join(QStringLiteral(",   "));
    }
    // When no map has changed characters, the heading is left out too and the result is empty, so
    // the caller's box shows no such lines.
    if (text.isEmpty())
        return text;
    return (polish ? QStringLiteral("Gra pokaże te znaki nazwy inaczej:")
                   : QStringLiteral("The game will show these characters of the name otherwise:"))
        + text;
}

} // namespace

// An empty names list, or one in which no map has changed characters, gives a warning box with
// empty text.
MessageBoxSpec changedCharactersWarning(Language language, const std::vector<ChangedCharacterNames>& names)
{
    return okBox(changedCharacterLines(polishByPolishOption(language), names), {}, MessageIcon::Warning);
}

MessageBoxSpec closestAsciiQuestion(Language language, const std::vector<ChangedCharacterNames>& names)
{
    const bool polish = polishByPolishOption(language);
    QString text = changedCharacterLines(polish, names);
    // A blank line separates the changed-character lines from the question. Without such lines,
    // the question comes first.
    if (!text.isEmpty())
        text += QStringLiteral("\n\n");
    text += polish ? QStringLiteral("Czcionka gry dobrze pokazuje tylko litery ASCII. Zapisać nazwy z najbliższymi "
                                    "literami ASCII? (Nie: tak, jak wpisano)")
                   : QStringLiteral("The game's font shows only ASCII letters well. Save the names with the closest "
                                    "ASCII letters? (No: as typed)");
    // Maps with no closest-ASCII form are left out of this list, so a map can appear among the
    // changed lines above but not here.
    for (const ChangedCharacterNames& name : names) {
        if (!name.closestAscii.isEmpty())
            text += QStringLiteral("\n") + name.map + QStringLiteral(": ") + name.closestAscii;
    }
    return yesNoBox(text, {}, MessageIcon::Warning);
}

MessageBoxSpec listedTwiceQuestion(Language language, const QStringList& mapsAndFiles)
{
    // Each entry sits on its own line, indented by three spaces. The trailing newline puts the
    // follow-up sentence on a line of its own. For entries "a" and "b" the list is "\n   a\n
    // b\n".
    const QString list = QStringLiteral("\n   ") + mapsAndFiles.join(QStringLiteral("\n   ")) + QStringLiteral("\n");
    return yesNoBox(polishByPolishOption(language)
                        ? QStringLiteral("Gra już pokazuje w menu te mapy z innych plików:") + list
                            + QStringLiteral("Zapisanie ich zmian pokaże je w menu drugi raz.\nZapisać mimo to?")
                        : QStringLiteral("The game already lists these maps from other files:") + list
                            + QStringLiteral("Saving their changes lists them in the menus a second time.\nSave anyway?"),
                    {}, MessageIcon::Question);
}

MessageBoxSpec ownPackInsteadQuestion(Language language, const QStringList& mapsAndFiles)
{
    // Built exactly as in listedTwiceQuestion, so both questions show the maps in the same layout.
    const QString list = QStringLiteral("\n   ") + mapsAndFiles.join(QStringLiteral("\n   ")) + QStringLiteral("\n");
    return yesNoBox(
        polishByPolishOption(language)
            ? QStringLiteral("Gra już pokazuje w menu te mapy z innych plików:") + list
                + QStringLiteral("Paczka Korvelina może przyjąć ich zmiany: gra czyta ją najpierw i pokazuje każdą mapę "
                                 "raz, a paczki z mapami zostają bez zmian dla gry przez sieć.\n"
                                 "Zbudować paczkę Korvelina (~korvelin.pk3) i zapisać w niej?")
            : QStringLiteral("The game already lists these maps from other files:") + list
                + QStringLiteral("Korvelin's pack can take their changes: the game reads it first and lists every map "
                                 "once, and the map packs stay unchanged for online play.\n"
                                 "Build Korvelin's pack (~korvelin.pk3) and save there?"),
        {}, MessageIcon::Question);
}

MessageBoxSpec unsavedEditsQuestion(Language language, const QString& fileName)
{
    MessageBoxSpec box = yesNoBox(polishByPolishOption(language)
                                      ? QStringLiteral("Zmiany w pliku: ") + fileName
                                          + QStringLiteral(" nie są zapisane.\nZapisać je?")
                                      : QStringLiteral("Changes to the file: ") + fileName
                                          + QStringLiteral(" are not saved.\nSave them?"),
                                  {}, MessageIcon::Question);
    // Replaces the Yes/No set from yesNoBox with three buttons and moves the preselection to Yes.
    // This is the only box in the file that offers Cancel.
    box.buttons = MessageButtons::YesNoCancel;
    box.defaultButton = DefaultButton::Yes;
    return box;
}

MessageBoxSpec cannotOpenPictureMessage(Language language, const QString& path)
{
    if (polishByPolishOption(language))
        return okBox(QStringLiteral("Nie mogę otworzyć obrazu: ") + path
                     + QStringLiteral("\nBrak programu do oglądania obrazów."));
    return okBox(QStringLiteral("Cannot open the picture: ") + path
                 + QStringLiteral("\nNo picture viewer was found."));
}

MessageBoxSpec cannotOpenPageMessage(Language language, const QString& address)
{
    if (polishByPolishOption(language))
        return okBox(QStringLiteral("Nie mogę otworzyć strony: ") + address
                     + QStringLiteral("\nBrak przeglądarki internetowej."));
    return okBox(QStringLiteral("Cannot open the page: ") + address
                 + QStringLiteral("\nNo web browser was found."));
}

MessageBoxSpec fontFileMessage(Language language, const FontFileProblem& problem)
{
    const bool polish = polishByPolishOption(language);
    QString reason;
    // The reason comes first and the file name follows it, so each reason ends in a colon and a
    // space.
    switch (problem.kind) {
    case FontFileProblem::Kind::Missing:
        reason = polish ? QStringLiteral("Brak pliku czcionki: ") : QStringLiteral("The font file is missing: ");
        break;
    case FontFileProblem::Kind::Unreadable:
        reason = polish ? QStringLiteral("Nie mogę odczytać czcionki z pliku: ")
                        : QStringLiteral("The font file cannot be read: ");
        break;
    // Only this kind names the face the file was expected to hold, taken from problem.expected.
    case FontFileProblem::Kind::OtherFace:
        reason = (polish ? QStringLiteral("Plik nie zawiera czcionki %1: ")
                         : QStringLiteral("The file does not hold the font %1: "))
                     .arg(problem.expected);
        break;
    }
    // Every kind ends with the same line naming the package to install, and carries the warning
    // icon.
    return okBox(reason + problem.file
                     + (polish ? QStringLiteral("\nZainstaluj pakiet fonts-dejavu-core.")
                               : QStringLiteral("\nInstall the package fonts-dejavu-core.")),
                 {}, MessageIcon::Warning);
}

// Returns plain text rather than a MessageBoxSpec. The two languages name different help files.
QString helpFileMissingText(Language language)
{
    return polishByPolishOption(language) ? QStringLiteral("Korvelinp.inf - Pliku nie znaleziono")
                                          : QStringLiteral("Korvelina.inf - File not found");
}

} // namespace korvelin::ui
