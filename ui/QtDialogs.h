#pragma once
// The message boxes as the user sees them.

#include "ui/Dialogs.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace korvelin::ui {

// The width a box needs for its title `title` to show whole in the title bar.
int titleFitWidth(const QString& title);
// Widens `box` so its title shows whole.
void keepTitleWhole(QMessageBox& box);

class QtDialogs final : public Dialogs {
public:
    // The boxes are centred over `owner` once it is set; before, over the screen.
    void setOwner(QWidget* owner) { m_owner = owner; }

    bool ask(const MessageBoxSpec& box) override;
    Answer askOrCancel(const MessageBoxSpec& box) override;
    void tell(const MessageBoxSpec& box) override;

private:
    int show(const MessageBoxSpec& box);

    QPointer<QWidget> m_owner;
};

} // namespace korvelin::ui
