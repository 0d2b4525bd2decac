#pragma once
// Every message box of the tool goes through this interface, so tests can
// answer the questions and read what was shown.

#include <QString>

namespace korvelin::ui {

enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class DefaultButton { Ok, Yes, No };
enum class MessageIcon { None, Warning, Question };

struct MessageBoxSpec {
    QString text;
    QString title; // never empty: a box given no title carries the program's title
    MessageButtons buttons = MessageButtons::Ok;
    DefaultButton defaultButton = DefaultButton::Ok;
    MessageIcon icon = MessageIcon::None;

    friend bool operator==(const MessageBoxSpec&, const MessageBoxSpec&) = default;
};

enum class Answer { Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A question with Yes and No; true when the answer is Yes. Escape and
    // the box's close button answer No.
    virtual bool ask(const MessageBoxSpec& box) = 0;
    // A question with Yes, No and Cancel. Escape and the box's close button
    // answer Cancel.
    virtual Answer askOrCancel(const MessageBoxSpec& box) = 0;
    // A box with OK only.
    virtual void tell(const MessageBoxSpec& box) = 0;
};

} // namespace korvelin::ui
