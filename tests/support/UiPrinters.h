/*
 * Lets googletest print the ui values that checks compare. Each enum is named from a table whose
 * size a static_assert ties to its last enumerator. A MessageBoxSpec prints as one braced line
 * built from its text, its title and the three enum printers. Including this header also brings in
 * the archive and launch printers.
 */
#pragma once
// How a failed check prints the values of ui/ it compares (see
// FilesPrinters.h); the printers of the layers below come with it.

#include "support/ArchivePrinters.h"
#include "support/EnumNames.h"
#include "support/LaunchPrinters.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

#include <QString>

#include <ostream>

namespace korvelin::ui {

// The names follow the enumerators in order, and namesEvery checks the table against the last one,
// YesNoCancel; a new enumerator needs a name here too.
inline void PrintTo(MessageButtons buttons, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"Ok", "YesNo", "YesNoCancel"};
    static_assert(testsupport::namesEvery(MessageButtons::YesNoCancel, kNames));
    testsupport::printEnumName(buttons, kNames, out);
}

inline void PrintTo(DefaultButton button, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"Ok", "Yes", "No"};
    static_assert(testsupport::namesEvery(DefaultButton::No, kNames));
    testsupport::printEnumName(button, kNames, out);
}

inline void PrintTo(MessageIcon icon, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"None", "Warning", "Question"};
    static_assert(testsupport::namesEvery(MessageIcon::Question, kNames));
    testsupport::printEnumName(icon, kNames, out);
}

inline void PrintTo(Answer answer, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"Yes", "No", "Cancel"};
    static_assert(testsupport::namesEvery(Answer::Cancel, kNames));
    testsupport::printEnumName(answer, kNames, out);
}

inline void PrintTo(StartupOutcome outcome, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"ShowWindow", "EndProgram"};
    static_assert(testsupport::namesEvery(StartupOutcome::EndProgram, kNames));
    testsupport::printEnumName(outcome, kNames, out);
}

// QString has no stream output, so text and title go through toStdString. The buttons, default
// button and icon each reuse their overload above.
inline void PrintTo(const MessageBoxSpec& box, std::ostream* out)
{
    *out << "{text \"" << box.text.toStdString() << "\", title \"" << box.title.toStdString() << "\", buttons ";
    PrintTo(box.buttons, out);
    *out << ", default ";
    PrintTo(box.defaultButton, out);
    *out << ", icon ";
    PrintTo(box.icon, out);
    *out << "}";
}

} // namespace korvelin::ui
