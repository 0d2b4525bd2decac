// The tables of controls against the windows built from them: each control
// is exactly one widget of its window, found by its object name.

#include "UiTestSupport.h"

#include "ui/AboutWindow.h"
#include "ui/DoctorWindow.h"

#include <QToolButton>

namespace korvelin::ui::testing {
namespace {

// The window itself for its own row, else exactly one widget inside it.
template <typename Table>
void expectEachControlIsOneWidget(const QWidget& window, const Table& table)
{
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.objectName));
        const QString name = qs(row.objectName);
        const auto found = window.findChildren<QWidget*>(name);
        if (window.objectName() == name)
            EXPECT_TRUE(found.isEmpty());
        else
            EXPECT_EQ(found.size(), 1);
    }
}

TEST(Controls, EachControlOfTheTablesIsOneWidgetOfItsWindow)
{
    WindowHarness h;
    MainWindow& form = h.start();
    EXPECT_EQ(form.objectName(), qs(objectNameOf(Control::Window)));
    expectEachControlIsOneWidget(form, kControlNames);

    h.find<QToolButton>(Control::AboutButton)->click();
    ASSERT_NE(form.aboutWindow(), nullptr);
    EXPECT_EQ(form.aboutWindow()->objectName(), qs(objectNameOf(AboutControl::Window)));
    expectEachControlIsOneWidget(*form.aboutWindow(), kAboutControlNames);
    form.aboutWindow()->close();

    DoctorWindow doctor;
    EXPECT_EQ(doctor.objectName(), qs(objectNameOf(DoctorControl::Window)));
    expectEachControlIsOneWidget(doctor, kDoctorControlNames);
}

} // namespace
} // namespace korvelin::ui::testing
