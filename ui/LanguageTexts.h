#pragma once
// Every text of the two windows that follows the interface language, in the
// order the language switch sets them, and the texts the window shows before
// any language is applied.

#include "model/Language.h"

#include <QString>

#include <array>
#include <string_view>

namespace korvelin::ui {

enum class TextProperty { Caption, ToolTip, Text };

// Names of the table's rows that are not controls of the main window.
inline constexpr std::string_view kAboutCaption = "Form2";            // the About window's title
inline constexpr std::string_view kAboutDescription = "Form2.Label1"; // its description label
inline constexpr std::string_view kNoNameText = "Text2";              // long name of a map without a script

struct SwitchedText {
    std::string_view control; // object name of the control, or one of the names above
    TextProperty property;
    std::string_view polish;  // UTF-8
    std::string_view english; // UTF-8

    QString text(Language language) const
    {
        const std::string_view chosen = language == Language::English ? english : polish;
        return QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
    }
};

inline constexpr std::array<SwitchedText, 26> kSwitchedTexts = {{
    {"Label1", TextProperty::Caption, "Mapa", "Map"},
    {"List3", TextProperty::ToolTip, "Typ walki", "Type"},
    {"List2", TextProperty::ToolTip, "Boty", "Bots"},
    {"Label11", TextProperty::Caption, "Map w pliku : ", "Maps in file : "},
    {"Label14", TextProperty::Caption, "Widoczna", " Visible "},
    {"Label15", TextProperty::Caption, " ARENAS.TXT - Zapisz !!!", " ARENAS.TXT - Save !!!"},
    {"Frame2", TextProperty::Caption, "Obraz", "Picture"},
    {"Check1", TextProperty::Caption, "Nazwa BSP", "Name BSP"},
    {"Check2", TextProperty::Caption, "Nazwa SCR", "Name SCR"},
    {"Label9", TextProperty::Caption, "Plików :", "Files :"},
    {"Label18", TextProperty::Caption, "Wersja specjalna dla", "Special Version for"},
    {"Option3", TextProperty::Caption, "Pliki", "File"},
    {"Option4", TextProperty::Caption, "Nazwa SCR", "Name SCR"},
    {"Command1", TextProperty::ToolTip, "Zapisz", "Save"},
    {"Command2", TextProperty::ToolTip, "Zmień obraz", "Change Picture"},
    {"Command3", TextProperty::ToolTip, "Koniec", "Exit"},
    {"Command5", TextProperty::ToolTip, "O programie...", "About..."},
    {"Command6", TextProperty::ToolTip, "Anuluj", "Cancel"},
    {"Command7", TextProperty::ToolTip, "Wstaw", "Paste"},
    {"Command9", TextProperty::ToolTip, "Otwórz obraz", "Open Picture"},
    {"Command11", TextProperty::ToolTip, "Ustaw niewidoczna", "Set not visible"},
    {"CommandDoctor", TextProperty::ToolTip, "Doktor folderu: co psuje menu gry", "Folder doctor: what breaks the game's menus"},
    {"Label3", TextProperty::Caption, "Pokaż", "Show"},
    {kAboutCaption, TextProperty::Caption, "O programie  Korvelin v1.6 SV", "About  Korvelin v1.6 SV"},
    {kAboutDescription, TextProperty::Caption,
     "Program dodaje niestandardowe mapy do menu w Quake III Arena",
     "The programme adds unstandard maps to menu ad Quake III Arena"},
    {kNoNameText, TextProperty::Text, "BRAK NAZWY - zmień !!!", "NO NAME - change !!!"},
}};

// The row of `control`; the name must be one of the table's.
constexpr const SwitchedText& switchedText(std::string_view control)
{
    for (const SwitchedText& row : kSwitchedTexts)
        if (row.control == control)
            return row;
    return kSwitchedTexts.front(); // not reached for the table's own names
}

// The folder doctor's window (DoctorWindow): its controls by object name,
// and the words its report is made of.
inline constexpr std::array<SwitchedText, 14> kDoctorTexts = {{
    {"DoctorWindow", TextProperty::Caption, "Doktor folderu", "Folder doctor"},
    {"m_folderLabel", TextProperty::Caption, "Folder: %1", "Folder: %1"},
    {"m_fixButton", TextProperty::Caption, "Napraw", "Fix"},
    {"m_fixButton", TextProperty::ToolTip, "Napraw wszystko, co Korvelin umie naprawić",
     "Mend everything Korvelin can mend"},
    {"m_closeButton", TextProperty::Caption, "Zamknij", "Close"},
    {"Column.Pack", TextProperty::Text, "Paczka", "Pack"},
    {"Column.Map", TextProperty::Text, "Mapa", "Map"},
    {"Column.Problem", TextProperty::Text, "Co się dzieje w grze", "What happens in the game"},
    {"Column.Fix", TextProperty::Text, "Napraw", "Fix"},
    {"Mends", TextProperty::Text, "tak", "yes"},
    {"CannotMend", TextProperty::Text, "nie", "no"},
    {"Summary", TextProperty::Text, "%1, Napraw usunie %2", "%1, Fix mends %2"},
    {"NoProblems", TextProperty::Text, "Nic w tym folderze nie psuje menu gry.",
     "Nothing in this folder breaks the game's menus."},
    {"FolderUnreadable", TextProperty::Text, "Nie można odczytać folderu: %1", "The folder cannot be read: %1"},
}};

// The doctor's text `key` with `property` (the key's only row when it has one).
inline QString doctorText(std::string_view key, Language language,
                          TextProperty property = TextProperty::Caption)
{
    for (const SwitchedText& row : kDoctorTexts)
        if (row.control == key && (row.property == property || row.property == TextProperty::Text))
            return row.text(language);
    return {};
}

// The filter's three choices (all, visible, not visible), set last by a switch.
inline constexpr std::array<std::string_view, 3> kFilterChoicesPolish = {"Wszystkie", "Widoczne", "Nie Widoczne"};
inline constexpr std::array<std::string_view, 3> kFilterChoicesEnglish = {"All", "Visible", "Not Visible"};
inline constexpr std::array<std::string_view, 3> kFilterChoicesInitial = {"Wszystkie", "Widoczne", "Nie widoczne"};

// Before a language is applied the window shows the Polish column but for these.
struct InitialText {
    std::string_view control;
    TextProperty property;
    std::string_view text; // empty: no tooltip
};

inline constexpr std::array<InitialText, 9> kInitialTextExceptions = {{
    {"Check1", TextProperty::Caption, "Nazwa BPS"},
    {"Label15", TextProperty::Caption, " ARENAS.TXT  !!! "},
    {"Option4", TextProperty::Caption, "Nazwa"},
    {"Command1", TextProperty::ToolTip, ""},
    {"Command2", TextProperty::ToolTip, ""},
    {"Command6", TextProperty::ToolTip, ""},
    {"Command7", TextProperty::ToolTip, ""},
    {"Command9", TextProperty::ToolTip, ""},
    {"Command11", TextProperty::ToolTip, ""},
}};

inline QString qs(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace korvelin::ui
