/*
 * Loads Qt's Polish translation the first time Polish is asked for, then installs or removes it as
 * the language changes. The two flags keep installs and removals paired, so the destructor removes
 * only a translator that was installed.
 */
#include "ui/QtOwnTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace korvelin::ui {

QtOwnTexts::~QtOwnTexts()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_polish);
}

void QtOwnTexts::follow(Language language)
{
    const bool polish = language == Language::Polish;
    // A load that fails leaves m_loaded false, so each later call for Polish tries again.
    if (polish && !m_loaded)
        m_loaded = m_polish.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (polish && m_loaded && !m_installed)
        m_installed = QCoreApplication::installTranslator(&m_polish);
    else if (!polish && m_installed) {
        QCoreApplication::removeTranslator(&m_polish);
        m_installed = false;
    }
}

} // namespace korvelin::ui
