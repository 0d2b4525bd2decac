// One QGuiApplication for the whole test program (icons need one), on Qt's
// offscreen platform so the tests need no display.

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = new QGuiApplication(m_argc, m_argv);
    }

    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    char m_name[16] = "resources_tests";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    QGuiApplication* m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
