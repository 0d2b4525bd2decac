// The language switch: the settings file, every switched text, the filter's
// choices, and an empty panel afterwards.

#include "ui/MainWindow.h"

#include "archive/SettingsFile.h"
#include "ui/Captions.h"
#include "ui/DoctorWindow.h"
#include "ui/GamesWindow.h"
#include "ui/AboutWindow.h"

#include <QComboBox>
#include <QRadioButton>

namespace korvelin::ui {

Language MainWindow::language() const
{
    if (m_polishOption->isChecked())
        return Language::Polish;
    if (m_englishOption->isChecked())
        return Language::English;
    return Language::None;
}

void MainWindow::onPolishChosen()
{
    if (!m_polishOption->isChecked())
        return;
    switchLanguage(Language::Polish);
}

void MainWindow::onEnglishChosen()
{
    if (!m_englishOption->isChecked())
        return;
    switchLanguage(Language::English);
}

void MainWindow::switchLanguage(Language chosen)
{
    applyPendingEdits();
    // Edits not yet saved are offered a save first, in the chosen language;
    // kept, the language stays as it was, in the settings file too.
    m_qtTexts.follow(chosen);
    const EditsQuestion question(*this);
    if (question.cancelled()) {
        showLanguageAsApplied();
        return;
    }
    m_languageApplied = chosen;
    // A settings file that cannot be written keeps the old language for the
    // next start; this one goes on in the chosen language.
    SettingsFile(m_programFolder.settingsFile()).write(chosen);

    for (const SwitchedText& row : kSwitchedTexts)
        applySwitchedText(row.target, row.property, row.text(chosen));
    keepPictureNoticesApart();
    if (m_doctor != nullptr)
        m_doctor->setLanguage(chosen);
    if (m_games != nullptr)
        m_games->setLanguage(chosen);

    const auto& choices = chosen == Language::English ? kFilterChoicesEnglish : kFilterChoicesPolish;
    m_filterChoice->clear();
    for (std::string_view choice : choices)
        m_filterChoice->addItem(qs(choice));
    // The filter's first choice, run anew, leaves no archive shown.
    m_chains.select(m_filterChoice, 0);
}

void MainWindow::applySwitchedText(TextTarget target, TextProperty property, const QString& text)
{
    if (const auto* about = std::get_if<AboutControl>(&target)) {
        (*about == AboutControl::Window ? m_aboutCaption : m_aboutDescription) = text;
        if (m_about != nullptr)
            m_about->setLanguageTexts(m_aboutCaption, m_aboutDescription);
        return;
    }
    if (std::holds_alternative<MainWindowText>(target)) {
        m_noNameText = text;
        return;
    }
    QWidget* widget = findChild<QWidget*>(qs(objectNameOf(std::get<Control>(target))));
    if (widget == nullptr)
        return;
    if (property == TextProperty::ToolTip)
        widget->setToolTip(text);
    else
        setCaption(widget, text);
}

} // namespace korvelin::ui
