// One QApplication for the whole test program, on Qt's offscreen platform so
// the tests need no display.

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = new QApplication(m_argc, m_argv);
        // Tests close windows; the application must outlive them.
        QApplication::setQuitOnLastWindowClosed(false);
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
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
