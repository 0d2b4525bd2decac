#pragma once
// Fakes and a harness for driving the real window in tests.

#include "archive/ProgramFolder.h"
#include "archive/WorkFolder.h"
#include "launch/ProcessStarter.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/LanguageTexts.h"
#include "ui/MainWindow.h"
#include "ui/QtPaths.h"
#include "ui/TemporaryWorkFolder.h"
#include "ui/UrlOpener.h"
#include "ui/WorkFolderHooks.h"
#include "support/UiPrinters.h"

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace korvelin::ui {

// A control in a test's message: its object name.
inline std::ostream& operator<<(std::ostream& out, Control control) { return out << objectNameOf(control); }
inline std::ostream& operator<<(std::ostream& out, AboutControl control) { return out << objectNameOf(control); }
inline std::ostream& operator<<(std::ostream& out, DoctorControl control) { return out << objectNameOf(control); }

} // namespace korvelin::ui

namespace korvelin::ui::testing {

// The texts of a list's or a combo box's items, in order.
inline QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

inline QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Answers questions from a queue and records every box shown.
class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        bool question;
        MessageBoxSpec box;
    };

    void answer(bool yes) { m_answers.push_back(yes ? Answer::Yes : Answer::No); }
    void answer(Answer given) { m_answers.push_back(given); }

    bool ask(const MessageBoxSpec& box) override
    {
        const Answer given = next(box);
        EXPECT_NE(given, Answer::Cancel) << "a question of Yes and No: " << box.text.toStdString();
        return given == Answer::Yes;
    }

    Answer askOrCancel(const MessageBoxSpec& box) override { return next(box); }

    void tell(const MessageBoxSpec& box) override
    {
        m_shown.push_back({false, box});
        if (whenShown)
            whenShown();
    }

    const std::vector<Shown>& shown() const { return m_shown; }

    // Runs as each box shows, while the window stands as the player sees it
    // behind the box.
    std::function<void()> whenShown;

private:
    Answer next(const MessageBoxSpec& box)
    {
        m_shown.push_back({true, box});
        if (whenShown)
            whenShown();
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << box.text.toStdString();
            return Answer::No;
        }
        const Answer given = m_answers.front();
        m_answers.pop_front();
        return given;
    }

    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url.toString());
        return opens;
    }
    std::vector<QString> opened;
    bool opens = true; // false: as on a desktop without a viewer or browser
};

// A real work folder under the test's own parent, recording what the window asks of it.
class RecordingWorkFolder final : public WorkFolderHooks {
public:
    explicit RecordingWorkFolder(const QString& parent) : m_folder(fsPath(parent)) {}

    void prepare() override
    {
        calls.push_back("prepare");
        m_folder.prepare();
    }
    void empty() override
    {
        calls.push_back("empty");
        m_folder.empty();
    }
    const WorkFolder* folder() const override { return m_folder.folder(); }

    std::vector<std::string> calls;

private:
    TemporaryWorkFolder m_folder;
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Typed as the user types: replaces the box's text key by key, so the box
// counts as edited.
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->selectAll();
    if (text.isEmpty()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        return;
    }
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// A user's click on row `row` of a list: a press and a release on the item.
inline void clickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << "no row " << row;
    list->scrollToItem(item);
    const QPointF at = list->visualItemRect(item).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
}

inline QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A main window in a temporary program folder, with its own game folder.
class WindowHarness {
public:
    WindowHarness()
        : work(workParent.path())
    {
        programPath = programDir.path();
        gamePath = gameDir.path();
        // No game is ever found through the tester's own home folder or PATH.
        launchEnvironment.homeFolder = programPath.toStdString();
    }

    // The settings file's bytes before startup; absent: no file.
    void setSettings(const QByteArray& bytes) { writeFile(settingsPath(), bytes); }
    QString settingsPath() const { return programPath + QStringLiteral("/Korvelin.ini"); }

    void addArchive(const QString& name) { writeFile(gamePath + QLatin1Char('/') + name, "PK"); }

    MainWindow& make()
    {
        MainWindowOptions options;
        options.defaultGameFolder = defaultFolder.isNull() ? gamePath : defaultFolder;
        options.screenGeometry = [this] { return screen; };
        options.workFolder = &work;
        options.launchEnvironment = launchEnvironment;
        form = std::make_unique<MainWindow>(ProgramFolder(fsPath(programPath)), dialogs, urls, starter, options);
        return *form;
    }

    MainWindow& start()
    {
        make();
        outcome = form->start();
        return *form;
    }

    template <typename Widget>
    Widget* find(Control control) const
    {
        auto* widget = form->findChild<Widget*>(qs(objectNameOf(control)));
        EXPECT_NE(widget, nullptr) << control;
        return widget;
    }

    QTemporaryDir programDir;
    QTemporaryDir gameDir;
    QTemporaryDir workParent;
    QString programPath;
    QString gamePath;
    QString defaultFolder; // null: the game folder
    QRect screen{0, 0, 1024, 768};
    ScriptedDialogs dialogs;
    RecordingUrlOpener urls;
    RecordingWorkFolder work;
    RecordingProcessStarter starter;
    LaunchEnvironment launchEnvironment;
    std::unique_ptr<MainWindow> form;
    StartupOutcome outcome = StartupOutcome::ShowWindow;
};

} // namespace korvelin::ui::testing
