// The message boxes as the player meets them: the toolkit's own buttons in
// the window's language, and what Escape and the close button answer.

#include "ui/Messages.h"
#include "ui/QtDialogs.h"
#include "ui/QtOwnTexts.h"
#include "support/UiPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace korvelin::ui {
namespace {

// Shows the question `shown` as the player meets it and answers it by `act`
// once it is open; the button texts it offered land in `offered`.
Answer answerShownBox(const MessageBoxSpec& shown, const std::function<void(QMessageBox&)>& act,
                      QStringList* offered = nullptr)
{
    QtDialogs dialogs;
    // With a delay of zero the lambda waits in the event queue and runs from the modal loop that
    // askOrCancel starts below, so it finds the box already open.
    QTimer::singleShot(0, [&] {
        // qobject_cast yields null both when no modal widget is open and when the modal widget is
        // not a QMessageBox; either way the case fails instead of hanging.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no box open";
            return;
        }
        // The texts are taken before acting, since the act may close the box.
        for (QAbstractButton* button : box->buttons()) {
            if (offered != nullptr)
                *offered << button->text();
        }
        act(*box);
    });
    // The answer returned here is the one the tests compare; it comes back only after the act has
    // closed the box.
    return dialogs.askOrCancel(shown);
}

// Sends the key straight to the box, as the player's Escape would arrive, rather than calling
// reject(), so the box's own key handling decides the answer.
void pressEscape(QMessageBox& box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
}

// The edits question has a Cancel button, so Escape and the close button map to Cancel there; the
// save question has only Yes and No, so the same gestures must answer No.
TEST(QtDialogs, EscapeAndTheCloseButtonCancelTheEditsQuestionAndAnswerNoToAYesNoQuestion)
{
    const MessageBoxSpec edits = unsavedEditsQuestion(Language::English, QStringLiteral("edited.pk3"));
    const MessageBoxSpec save = saveQuestion(Language::English);
    const struct {
        const char* name;
        MessageBoxSpec box;
        std::function<void(QMessageBox&)> act;
        Answer answer;
    } cases[] = {
        {"edits, Escape", edits, pressEscape, Answer::Cancel},
        {"edits, close button", edits, [](QMessageBox& box) { box.close(); }, Answer::Cancel},
        {"edits, Cancel", edits, [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); }, Answer::Cancel},
        {"edits, No", edits, [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, Answer::No},
        {"edits, Enter: Yes is preselected", edits,
         [](QMessageBox& box) {
             // Return presses the box's default button, so expecting Yes proves that Yes is the
             // preselected button of the edits question.
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(&box, &press);
         },
         Answer::Yes},
        {"save, Escape", save, pressEscape, Answer::No},
        {"save, close button", save, [](QMessageBox& box) { box.close(); }, Answer::No},
    };
    for (const auto& c : cases) {
        // Names the failing row, as every case runs through the same assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answerShownBox(c.box, c.act), c.answer);
    }
}

TEST(QtDialogs, TheEditsQuestionOffersTheToolkitsButtonsInTheWindowsLanguage)
{
    // follow() loads Qt's own button texts for the language, which the box then shows instead of
    // the game's texts.
    QtOwnTexts texts;
    for (Language language : {Language::English, Language::Polish}) {
        texts.follow(language);
        // GTEST_SKIP ends the whole test, but English comes first in the loop, so its check has
        // already run.
        if (language == Language::Polish && !texts.polishInUse())
            GTEST_SKIP() << "Qt's Polish texts are not installed (qt6-translations-l10n)";
        QStringList offered;
        answerShownBox(unsavedEditsQuestion(language, QStringLiteral("edited.pk3")), pressEscape, &offered);
        // Sorting makes the check independent of the platform's button order; '&' sorts before
        // letters, so the expected lists are already in sorted order.
        offered.sort();
        const QStringList expected = language == Language::English
            ? QStringList{QStringLiteral("&No"), QStringLiteral("&Yes"), QStringLiteral("Cancel")}
            : QStringList{QStringLiteral("&Nie"), QStringLiteral("&Tak"), QStringLiteral("Anuluj")};
        EXPECT_EQ(offered, expected);
    }
}

} // namespace
} // namespace korvelin::ui
