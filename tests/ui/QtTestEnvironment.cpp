// One QApplication for the whole test program, on Qt's offscreen platform so
// the tests need no display. The machine's fonts are joined by look-alikes
// of the design's families (LookAlikeFonts.h), and the windows' own faces
// are loaded as the program loads them: every window test shows that the
// layout does not hang on what else a machine has installed.

#include "LookAlikeFonts.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Before the application reads the font configuration.
        ASSERT_TRUE(m_fonts.isValid());
        const QString configuration = korvelin::ui::testing::writeLookAlikeFonts(m_fonts.path());
        ASSERT_FALSE(configuration.isEmpty()) << "the look-alike fonts could not be made";
        qputenv("FONTCONFIG_FILE", configuration.toLocal8Bit());
        m_app = new QApplication(m_argc, m_argv);
        // Tests close windows; the application must outlive them.
        QApplication::setQuitOnLastWindowClosed(false);
        const auto problem = korvelin::ui::useDesignFonts(korvelin::ui::fontFolder());
        ASSERT_FALSE(problem.has_value()) << problem->file.toStdString();
    }

    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    char m_name[9] = "ui_tests";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    QApplication* m_app = nullptr;
    QTemporaryDir m_fonts;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
