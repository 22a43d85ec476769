// The program's tests: one application object for the whole run (offscreen),
// a temporary data folder with its settings file, a private runtime folder
// for the instance lock, and scripted dialogs (ProgramTest); on top of it a
// copy of the database quillar-mkdb makes and the library registered
// (DatabaseTest), from which every fixture with data derives. Controls are
// reached by their object names (Named) and typed into as the clerk types.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "shell/qt_dialogs.h"
#include "test_support.h"

// Creates the application object on first use.
void EnsureApp();
// Runs the events already posted, deferred deletions included.
void ProcessEvents();
// Runs the event loop until `condition` holds; false when it still does not
// after `timeoutMs`. The bound only keeps a fault from hanging the run: it
// is far beyond what a busy machine under the sanitizers takes, so a slow
// machine gives the same verdict, only later.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 60000);
// Shows `form` and makes it the active window, as the clerk works in it;
// false when it does not become active.
bool ShowActive(QWidget* form);

// The control of `form` named `name` (its .ui object name). A control that
// is missing, or is not a T, ends the test with an exception that says so.
QObject* NamedChild(const QObject* form, const QString& name, const char* type,
                    const std::function<bool(QObject*)>& isType);
template <class T = QWidget>
T* Named(const QObject* form, const QString& name) {
    return static_cast<T*>(NamedChild(form, name, T::staticMetaObject.className(),
                                      [](QObject* o) { return qobject_cast<T*>(o) != nullptr; }));
}

// Keystrokes as the user types them, through the application (so that
// event filters see them and unused keys reach the parent form).
void TypeText(QWidget* w, const QString& text);
// A key pressed (not released), with the text X11 gives it (Esc, Return,
// Backspace and Delete carry a control character).
void PressKey(QWidget* w, int key);
// Drags the `length` characters of `box` from `from` on and drops them just
// before character `to` (which stands before `from`), moving them or copying
// them as `action` says. A move is what Qt's drop does when the box is both
// the drag's source and its target: in one edit, it removes the dragged
// characters, then the box takes the drop. The offscreen platform runs no
// drag, so the box gets the drag's events from here, and the removal is
// made here, in the same edit as the drop.
void DragWithin(QPlainTextEdit* box, int from, int length, int to, Qt::DropAction action);
// Drags a number ("123") from another program into every enabled one-line
// box of `form` that limits its text, as the clerk's other program offers
// it (a move only, a copy or a move, a copy only), the box empty, with two
// characters of room, and holding a stored text longer than its limit; and
// checks the one rule every such box keeps: the answer while the text is
// over the box is the drop's; a drop that ends as a move took the whole
// text; one that ends as a copy was offered a copy and took a part; one not
// taken left the box as it was; an empty box with room takes the text; a
// stored text longer than the limit takes nothing. Each box is left holding
// what it held. Returns the names of the boxes it tried.
QStringList DragIntoEveryLimitedBox(QWidget* form);
// Pastes the clipboard into `box` from its own menu, as the clerk does: a
// right click opens it, "Colar" closes it and pastes.
void PasteFromMenu(QWidget* box);
// The names of the controls that Tab reaches from `first` on, `count` of
// them (controls that take no focus by Tab are passed over).
QStringList TabOrder(QWidget* first, int count);

// The user's own folders (HOME, XDG_CONFIG_HOME) in a folder of the test's.
struct UserFolders {
    testsupport::TempDir home;
    testsupport::ScopedEnv homeEnv{"HOME", home.path().string()};
    testsupport::ScopedEnv configEnv{"XDG_CONFIG_HOME", home.file(".config")};
    std::string file(const std::string& name) const { return home.file(name); }
};

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest();
    ~ProgramTest() override;

    void writeIni(const std::string& body);
    // The settings file naming dbPath() and the data folder (with a trailing
    // "/" when dirWithSeparator).
    void writeDatabaseIni(bool dirWithSeparator = false);
    std::string dbPath() const { return dir_.file("Tarvelas200_5_3_13.mdb"); }
    // A database with the default password and the settings file naming it.
    void makeDatabase();
    // Texts of the message boxes shown so far.
    QStringList messageTexts() const;

    testsupport::TempDir dir_;
    testsupport::TempDir runtime_;
    testsupport::ScopedEnv home_;
    testsupport::ScopedEnv runtimeEnv_;
    testsupport::ScopedEnv registry_;
    core::dialogs::ScopedScript script_;
};

// A copy of the database quillar-mkdb makes (with its reference and rule
// rows), the library registered in the test's class registry, the settings
// file naming both and read, and a connection of the test's own. The
// database and the registry are made once per run and copied.
class DatabaseTest : public ProgramTest {
protected:
    // dirWithSeparator: whether DirBD in the settings file ends with "/".
    explicit DatabaseTest(bool dirWithSeparator = false);
    ~DatabaseTest() override;

    com::Ref<ado::Connection> conn() { return conn_; }
    int64_t exec(const std::string& sql, const std::vector<com::Variant>& params = {});
    // The first value of the query's first row; Null without rows.
    com::Variant scalar(const std::string& sql, const std::vector<com::Variant>& params = {});
    int64_t count(const std::string& sql, const std::vector<com::Variant>& params = {});

private:
    com::Ref<ado::Connection> conn_;
};
