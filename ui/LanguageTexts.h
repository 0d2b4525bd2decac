#pragma once
// Every text of the two windows that follows the interface language, in the
// order the language switch sets them, and the texts the window shows before
// any language is applied.

#include "model/Language.h"
#include "ui/Controls.h"

#include <QString>

#include <array>
#include <string_view>
#include <variant>

namespace korvelin::ui {

enum class TextProperty { Caption, ToolTip, Text };

// A switched text no control shows as its own: the long name given to a map
// without a script.
enum class MainWindowText { NoName };

// Where a switched text goes: a control of the main window or of the About
// window, or one of the texts above.
using TextTarget = std::variant<Control, AboutControl, MainWindowText>;

// The words of the doctor's report that are not its controls' own.
enum class DoctorWord {
    PackColumn,
    MapColumn,
    ProblemColumn,
    FixColumn,
    Mends,
    CannotMend,
    Summary,
    NoProblems,
    FolderUnreadable,
    OwnPackFixes, // the folder has Korvelin's own pack: Fix goes through it
};

// A text of the doctor's window: on one of its controls, or a word of its report.
using DoctorTextTarget = std::variant<DoctorControl, DoctorWord>;

template <typename Target>
struct LanguageText {
    Target target;
    TextProperty property;
    std::string_view polish;  // UTF-8
    std::string_view english; // UTF-8

    QString text(Language language) const
    {
        const std::string_view chosen = language == Language::English ? english : polish;
        return QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
    }
};

using SwitchedText = LanguageText<TextTarget>;
using DoctorText = LanguageText<DoctorTextTarget>;

inline constexpr std::array<SwitchedText, 28> kSwitchedTexts = {{
    {Control::MapCaption, TextProperty::Caption, "Mapa", "Map"},
    {Control::GameTypeList, TextProperty::ToolTip, "Typ walki", "Type"},
    {Control::BotList, TextProperty::ToolTip, "Boty", "Bots"},
    {Control::MapCountCaption, TextProperty::Caption, "Map w pliku : ", "Maps in file : "},
    {Control::VisibleCaption, TextProperty::Caption, "Widoczna", " Visible "},
    {Control::ArenasFileNotice, TextProperty::Caption, " ARENAS.TXT - Zapisz !!!", " ARENAS.TXT - Save !!!"},
    {Control::PictureFrame, TextProperty::Caption, "Obraz", "Picture"},
    {Control::InMapNameCheck, TextProperty::Caption, "Nazwa BSP", "Name BSP"},
    {Control::LongNameCheck, TextProperty::Caption, "Nazwa SCR", "Name SCR"},
    {Control::ArchiveCountCaption, TextProperty::Caption, "Plików :", "Files :"},
    {Control::SiteIntroLabel, TextProperty::Caption, "Wersja specjalna dla", "Special Version for"},
    {Control::FileNamesOption, TextProperty::Caption, "Pliki", "File"},
    {Control::LongNamesOption, TextProperty::Caption, "Nazwa SCR", "Name SCR"},
    {Control::SaveButton, TextProperty::ToolTip, "Zapisz", "Save"},
    {Control::ChangePictureButton, TextProperty::ToolTip, "Zmień obraz", "Change Picture"},
    {Control::ExitButton, TextProperty::ToolTip, "Koniec", "Exit"},
    {Control::AboutButton, TextProperty::ToolTip, "O programie...", "About..."},
    {Control::CancelPictureButton, TextProperty::ToolTip, "Anuluj", "Cancel"},
    {Control::PasteInMapNameButton, TextProperty::ToolTip, "Wstaw", "Paste"},
    {Control::OpenPictureButton, TextProperty::ToolTip, "Otwórz obraz", "Open Picture"},
    {Control::HideButton, TextProperty::ToolTip, "Ustaw niewidoczna", "Set not visible"},
    {Control::DoctorButton, TextProperty::ToolTip, "Doktor folderu: co psuje menu gry", "Folder doctor: what breaks the game's menus"},
    {Control::GamesButton, TextProperty::ToolTip, "Gry na tym komputerze", "Games on this computer"},
    {Control::FilterCaption, TextProperty::Caption, "Pokaż", "Show"},
    {Control::OwnPackLabel, TextProperty::ToolTip,
     "Zmiany i ukrycia map trafiają do paczki Korvelina, którą gra czyta najpierw; paczki z mapami zostają bez "
     "zmian, więc gra przez sieć działa dalej",
     "Edits and hidden maps go into Korvelin's pack, which the game reads first; the map packs stay "
     "unchanged, so online play still works"},
    {AboutControl::Window, TextProperty::Caption, "O programie  Korvelin v1.6 SV", "About  Korvelin v1.6 SV"},
    {AboutControl::DescriptionLabel, TextProperty::Caption,
     "Program dodaje niestandardowe mapy do menu w Quake III Arena",
     "The programme adds unstandard maps to menu ad Quake III Arena"},
    {MainWindowText::NoName, TextProperty::Text, "BRAK NAZWY - zmień !!!", "NO NAME - change !!!"},
}};

// The hide button's tooltip while the map shown is one Korvelin hid: the
// button then brings it back. Set by the button's state, not by the switch.
inline constexpr SwitchedText kShowAgainToolTip = {Control::HideButton, TextProperty::ToolTip,
                                                   "pokaż znów w menu gry", "show in the menus again"};

// The row of `target`; the target must be one of the table's.
constexpr const SwitchedText& switchedText(TextTarget target)
{
    for (const SwitchedText& row : kSwitchedTexts)
        if (row.target == target)
            return row;
    return kSwitchedTexts.front(); // not reached for the table's own targets
}

// The folder doctor's window (DoctorWindow): its controls' texts, and the
// words its report is made of.
inline constexpr std::array<DoctorText, 17> kDoctorTexts = {{
    {DoctorControl::Window, TextProperty::Caption, "Doktor folderu", "Folder doctor"},
    {DoctorControl::FolderLabel, TextProperty::Caption, "Folder: %1", "Folder: %1"},
    {DoctorControl::FixButton, TextProperty::Caption, "Napraw", "Fix"},
    {DoctorControl::FixButton, TextProperty::ToolTip, "Napraw wszystko, co Korvelin umie naprawić",
     "Mend everything Korvelin can mend"},
    {DoctorControl::CloseButton, TextProperty::Caption, "Zamknij", "Close"},
    {DoctorWord::PackColumn, TextProperty::Text, "Paczka", "Pack"},
    {DoctorWord::MapColumn, TextProperty::Text, "Mapa", "Map"},
    {DoctorWord::ProblemColumn, TextProperty::Text, "Co się dzieje w grze", "What happens in the game"},
    {DoctorWord::FixColumn, TextProperty::Text, "Napraw", "Fix"},
    {DoctorWord::Mends, TextProperty::Text, "tak", "yes"},
    {DoctorWord::CannotMend, TextProperty::Text, "nie", "no"},
    {DoctorWord::Summary, TextProperty::Text, "%1, Napraw usunie %2", "%1, Fix mends %2"},
    {DoctorWord::NoProblems, TextProperty::Text, "Nic w tym folderze nie psuje menu gry.",
     "Nothing in this folder breaks the game's menus."},
    {DoctorWord::FolderUnreadable, TextProperty::Text, "Nie można odczytać folderu: %1", "The folder cannot be read: %1"},
    {DoctorControl::OwnPackButton, TextProperty::Caption, "Paczka Korvelina", "Korvelin's pack"},
    {DoctorControl::OwnPackNote, TextProperty::Caption,
     "Nie każda mapa mieści się na listach skryptów gry: paczka Korvelina wymienia je wszystkie, a paczki z mapami "
     "zostają bez zmian dla gry przez sieć.",
     "Not every map fits the game's lists of scripts: Korvelin's pack lists them all and leaves the map packs "
     "unchanged for online play."},
    {DoctorWord::OwnPackFixes, TextProperty::Text,
     "Folder ma paczkę Korvelina: Napraw uaktualnia ją, a paczki z mapami zostają bez zmian.",
     "The folder has Korvelin's pack: Fix brings it up to date and leaves the map packs unchanged."},
}};

// The doctor's text for `target` with `property` (a word's only row).
inline QString doctorText(DoctorTextTarget target, Language language,
                          TextProperty property = TextProperty::Caption)
{
    for (const DoctorText& row : kDoctorTexts)
        if (row.target == target && (row.property == property || row.property == TextProperty::Text))
            return row.text(language);
    return {};
}

// The filter's three choices (all, visible, not visible), set last by a switch.
inline constexpr std::array<std::string_view, 3> kFilterChoicesPolish = {"Wszystkie", "Widoczne", "Nie Widoczne"};
inline constexpr std::array<std::string_view, 3> kFilterChoicesEnglish = {"All", "Visible", "Not Visible"};
inline constexpr std::array<std::string_view, 3> kFilterChoicesInitial = {"Wszystkie", "Widoczne", "Nie widoczne"};

// Before a language is applied the window shows the Polish column but for these.
struct InitialText {
    Control control;
    TextProperty property;
    std::string_view text; // empty: no tooltip
};

inline constexpr std::array<InitialText, 9> kInitialTextExceptions = {{
    {Control::InMapNameCheck, TextProperty::Caption, "Nazwa BPS"},
    {Control::ArenasFileNotice, TextProperty::Caption, " ARENAS.TXT  !!! "},
    {Control::LongNamesOption, TextProperty::Caption, "Nazwa"},
    {Control::SaveButton, TextProperty::ToolTip, ""},
    {Control::ChangePictureButton, TextProperty::ToolTip, ""},
    {Control::CancelPictureButton, TextProperty::ToolTip, ""},
    {Control::PasteInMapNameButton, TextProperty::ToolTip, ""},
    {Control::OpenPictureButton, TextProperty::ToolTip, ""},
    {Control::HideButton, TextProperty::ToolTip, ""},
}};

inline QString qs(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace korvelin::ui
