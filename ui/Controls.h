#pragma once
// The windows' controls, named for their roles, and each one's object name.
// Object names are the widgets' own names (the tests and the timing harness
// find widgets by them; Image3(0) is "Image3_0"); the layout code sets them
// from these tables and the texts table keys its rows by the same controls.

#include <array>
#include <cstddef>
#include <string_view>

namespace korvelin::ui {

// The main window's controls. Which handler each one runs is wired in
// MainWindow::wireHandlers (MainWindowLayout.cpp).
enum class Control {
    Window,
    // The toolbar
    Toolbar,
    StartButton,         // start the game on the map
    HideButton,          // set the map not visible
    OpenPictureButton,   // open the picture in a viewer
    ChangePictureButton, // open the picture browser
    CancelPictureButton, // cancel the picture browser
    AcceptPictureButton, // accept the browsed picture
    SaveButton,          // save the archive
    AboutButton,         // open the About window
    ExitButton,
    DoctorButton,        // open the folder doctor; outside the toolbar's frame
    GamesButton,         // open the games found; beside the language choice
    // The archive browser
    BrowserFrame,
    ArchiveDriveList,    // drive of the archive folder
    ArchiveFolderList,   // the archive folder
    ArchiveFileList,     // hidden; the folder listed
    FileKindLabel,       // kind of file listed
    ArchiveCountCaption,
    ArchiveCountLabel,   // number of archives listed
    ArchiveList,         // archives by file name
    VisibleArchiveList,  // kept archives by long name
    FilterCaption,
    FilterChoice,
    FileNamesOption,     // show the file names
    LongNamesOption,     // show the long names
    PictureDriveList,    // the picture browser, in the archive browser's place
    PictureFolderList,
    PictureFileList,     // pictures to choose from
    // The language choice
    LanguageFrame,
    PolishOption,
    EnglishOption,
    // The map details
    DetailsFrame,
    MapCaption,
    MapChoice,           // the map whose details show
    VisibleCaption,      // caption of the visibility marks
    MapStateLabel,       // the chosen map in the game's menus
    FirstVisibleMark,
    SecondVisibleMark,
    LongNameCheck,       // long name caption, greyed
    LongNameEdit,
    PasteInMapNameButton, // paste the in-map name as the long name
    InMapNameCheck,      // read the in-map names
    InMapNameEdit,       // read only
    FragLimitCaption,
    FragLimitEdit,
    MapCountCaption,
    MapCountBox,         // number of maps
    OwnPackLabel,        // names Korvelin's own pack when edits go there
    // The picture panel
    PictureFrame,
    PictureView,         // the map's picture
    ArenasFileNotice,    // notice of an arenas file
    PictureKindLabel,    // kind of the picture shown
    // Game types and bots
    TypesAndBotsFrame,
    GameTypeList,
    BotList,
    // The title
    TitleLabel,
    EditionLabel,        // edition after the title
    SiteIntroLabel,      // introduces the site's name
    SiteNameLabel,
};

// The About window's controls.
enum class AboutControl {
    Window,
    SideStrip,          // picture strip down the left side
    GamingGroupPicture, // opens the gaming group's page
    SitePicture,        // opens the site's page
    SiteBanner,         // opens the site's page
    HelpText,           // hidden at first
    DescriptionLabel,   // what the tool is for
    SiteIntroLabel,     // introduction of the site's name
    SiteNameLabel,
    AuthorFrame,
    AuthorCreditLabel,
    HomePageLink,       // the author's home page
    HelpButton,         // shows or hides the help text
    CloseButton,
};

// The folder doctor's window's controls.
enum class DoctorControl {
    Window,
    FolderLabel,
    ProblemList,
    SummaryLabel,
    ProgressBar,
    FixButton,
    CloseButton,
    OwnPackButton, // builds Korvelin's own pack, when the folder needs one
    OwnPackNote,   // why the own pack, or that Fix goes through it
};

template <typename Enum>
struct ControlName {
    Enum control;
    std::string_view objectName;
};

inline constexpr auto kControlNames = std::to_array<ControlName<Control>>({
    {Control::Window, "Form1"},
    {Control::Toolbar, "Frame6"},
    {Control::StartButton, "Command10"},
    {Control::HideButton, "Command11"},
    {Control::OpenPictureButton, "Command9"},
    {Control::ChangePictureButton, "Command2"},
    {Control::CancelPictureButton, "Command6"},
    {Control::AcceptPictureButton, "Command4"},
    {Control::SaveButton, "Command1"},
    {Control::AboutButton, "Command5"},
    {Control::ExitButton, "Command3"},
    {Control::DoctorButton, "CommandDoctor"},
    {Control::GamesButton, "CommandGames"},
    {Control::BrowserFrame, "Frame3"},
    {Control::ArchiveDriveList, "Drive1"},
    {Control::ArchiveFolderList, "Dir1"},
    {Control::ArchiveFileList, "File1"},
    {Control::FileKindLabel, "Label6"},
    {Control::ArchiveCountCaption, "Label9"},
    {Control::ArchiveCountLabel, "Label17"},
    {Control::ArchiveList, "List1"},
    {Control::VisibleArchiveList, "List8"},
    {Control::FilterCaption, "Label3"},
    {Control::FilterChoice, "Combo2"},
    {Control::FileNamesOption, "Option3"},
    {Control::LongNamesOption, "Option4"},
    {Control::PictureDriveList, "Drive2"},
    {Control::PictureFolderList, "Dir2"},
    {Control::PictureFileList, "File2"},
    {Control::LanguageFrame, "Frame5"},
    {Control::PolishOption, "Option1"},
    {Control::EnglishOption, "Option2"},
    {Control::DetailsFrame, "Frame1"},
    {Control::MapCaption, "Label1"},
    {Control::MapChoice, "Combo1"},
    {Control::VisibleCaption, "Label14"},
    {Control::MapStateLabel, "LabelMapState"},
    {Control::FirstVisibleMark, "Image3_0"},
    {Control::SecondVisibleMark, "Image3_1"},
    {Control::LongNameCheck, "Check2"},
    {Control::LongNameEdit, "Text3"},
    {Control::PasteInMapNameButton, "Command7"},
    {Control::InMapNameCheck, "Check1"},
    {Control::InMapNameEdit, "Text5"},
    {Control::FragLimitCaption, "Label4"},
    {Control::FragLimitEdit, "Text4"},
    {Control::MapCountCaption, "Label11"},
    {Control::MapCountBox, "Text1"},
    {Control::OwnPackLabel, "LabelOwnPack"},
    {Control::PictureFrame, "Frame2"},
    {Control::PictureView, "Image1"},
    {Control::ArenasFileNotice, "Label15"},
    {Control::PictureKindLabel, "Label13"},
    {Control::TypesAndBotsFrame, "Frame7"},
    {Control::GameTypeList, "List3"},
    {Control::BotList, "List2"},
    {Control::TitleLabel, "Label2"},
    {Control::EditionLabel, "Label8"},
    {Control::SiteIntroLabel, "Label18"},
    {Control::SiteNameLabel, "Label16"},
});

inline constexpr auto kAboutControlNames = std::to_array<ControlName<AboutControl>>({
    {AboutControl::Window, "Form2"},
    {AboutControl::SideStrip, "Image1"},
    {AboutControl::GamingGroupPicture, "Image2"},
    {AboutControl::SitePicture, "Image4"},
    {AboutControl::SiteBanner, "Image3"},
    {AboutControl::HelpText, "Text1"},
    {AboutControl::DescriptionLabel, "Label1"},
    {AboutControl::SiteIntroLabel, "Label3"},
    {AboutControl::SiteNameLabel, "Label5"},
    {AboutControl::AuthorFrame, "Frame1"},
    {AboutControl::AuthorCreditLabel, "Label4"},
    {AboutControl::HomePageLink, "Label2"},
    {AboutControl::HelpButton, "Command2"},
    {AboutControl::CloseButton, "Command1"},
});

inline constexpr auto kDoctorControlNames = std::to_array<ControlName<DoctorControl>>({
    {DoctorControl::Window, "DoctorWindow"},
    {DoctorControl::FolderLabel, "m_folderLabel"},
    {DoctorControl::ProblemList, "m_problemList"},
    {DoctorControl::SummaryLabel, "m_summaryLabel"},
    {DoctorControl::ProgressBar, "m_progressBar"},
    {DoctorControl::FixButton, "m_fixButton"},
    {DoctorControl::CloseButton, "m_closeButton"},
    {DoctorControl::OwnPackButton, "OwnPackButton"},
    {DoctorControl::OwnPackNote, "OwnPackNote"},
});

// A table lists its controls in the enum's order, each once, so a control's
// row is found by its value.
template <typename Enum, std::size_t Size>
constexpr bool inEnumOrder(const std::array<ControlName<Enum>, Size>& table)
{
    for (std::size_t i = 0; i < Size; ++i)
        if (static_cast<std::size_t>(table[i].control) != i)
            return false;
    return true;
}

static_assert(inEnumOrder(kControlNames) && kControlNames.back().control == Control::SiteNameLabel);
static_assert(inEnumOrder(kAboutControlNames) && kAboutControlNames.back().control == AboutControl::CloseButton);
static_assert(inEnumOrder(kDoctorControlNames) && kDoctorControlNames.back().control == DoctorControl::OwnPackNote);

constexpr std::string_view objectNameOf(Control control)
{
    return kControlNames[static_cast<std::size_t>(control)].objectName;
}

constexpr std::string_view objectNameOf(AboutControl control)
{
    return kAboutControlNames[static_cast<std::size_t>(control)].objectName;
}

constexpr std::string_view objectNameOf(DoctorControl control)
{
    return kDoctorControlNames[static_cast<std::size_t>(control)].objectName;
}

} // namespace korvelin::ui
