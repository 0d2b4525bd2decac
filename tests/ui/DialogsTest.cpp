// What a failed comparison of two message boxes shows: their fields and
// enumerators in words (tests/support/UiPrinters.h), not raw bytes.

#include "ui/Dialogs.h"
#include "support/UiPrinters.h"

#include <gtest/gtest.h>

namespace korvelin::ui {
namespace {

TEST(Dialogs, ABoxPrintsItsFieldsInWords)
{
    const MessageBoxSpec box{QStringLiteral("Zapisać zmiany?"), QStringLiteral("Korvelin"), MessageButtons::YesNoCancel,
                             DefaultButton::No, MessageIcon::Question};
    EXPECT_EQ(::testing::PrintToString(box),
              "{text \"Zapisać zmiany?\", title \"Korvelin\", buttons YesNoCancel, default No, icon Question}");
    // Inside a container, as the tests that record every box shown compare them.
    EXPECT_EQ(::testing::PrintToString(std::vector<MessageBoxSpec>{MessageBoxSpec{}}),
              "{ {text \"\", title \"\", buttons Ok, default Ok, icon None} }");
}

} // namespace
} // namespace korvelin::ui
