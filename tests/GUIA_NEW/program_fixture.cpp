/*
 * Test support for driving the program in a single Qt application, created offscreen once per
 * process by EnsureApp. The free helpers send synthesized key, drag, drop and context-menu events
 * straight to widgets, or walk a form's children and focus chain. ProgramTest points the home,
 * runtime and class-registry variables at its per-test folders and clears the Module1 globals; its
 * destructor unloads every window and resets that shared state for the next test. DatabaseTest
 * builds on it: it copies a template database and registry, made once per run, writes the settings
 * file, reads it through Module1, and opens a connection with the resulting connection string.
 */
#include "program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "com/hooks.h"
#include "vb/convert.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "app/application.h"
#include "shell/forms.h"
#include "shell/stored_text.h"

namespace fs = std::filesystem;

// The application is created only when none exists, and it is never deleted, so it lasts the whole
// process. The offscreen platform is chosen only when QT_QPA_PLATFORM is unset or empty. argc and
// argv are static because QApplication keeps references to them for its lifetime.
void EnsureApp() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "program_tests";
    static char* argv[] = {name, nullptr};
    new app::Application(argc, argv);
}

// Qt documents that sending posted events with type 0 skips DeferredDelete. The second call
// deletes the objects queued by deleteLater.
void ProcessEvents() {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// QTest::qWaitFor processes events between checks and returns the condition's last value, which is
// false after the timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

bool ShowActive(QWidget* form) {
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form);
    return QTest::qWaitForWindowActive(form, 60000);
}

// Searches recursively by object name and checks the type with the caller's predicate. A missing
// child, a null form or a wrong type throws logic_error with the window's class and object name.
QObject* NamedChild(const QObject* form, const QString& name, const char* type,
                    const std::function<bool(QObject*)>& isType) {
    const std::string where = form ? form->metaObject()->className() + std::string(" ") +
                                         form->objectName().toStdString()
                                   : std::string("no window");
    QObject* found = form ? form->findChild<QObject*>(name) : nullptr;
    if (!found) throw std::logic_error("no control \"" + name.toStdString() + "\" in " + where);
    if (!isType(found))
        throw std::logic_error("the control \"" + name.toStdString() + "\" of " + where + " is a " +
                               found->metaObject()->className() + ", not a " + type);
    return found;
}

// Each character is sent as a press and a release with key code 0 and the character as text, so a
// widget inserts exactly that text.
void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void PressKey(QWidget* w, int key) {
    // With the control character the window system gives the key as its text.
    const QString text = key == Qt::Key_Escape      ? QStringLiteral("\x1b")
                         : key == Qt::Key_Return    ? QStringLiteral("\r")
                         : key == Qt::Key_Backspace ? QStringLiteral("\b")
                         : key == Qt::Key_Delete    ? QStringLiteral("\x7f")
                                                    : QString();
    // Only the press is sent; no release follows.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

void DragWithin(QPlainTextEdit* box, int from, int length, int to, Qt::DropAction action) {
    // Qt finds the drop point before it removes anything.
    QTextCursor target(box->document());
    target.setPosition(to);
    const QPoint point = box->cursorRect(target).center();
    QMimeData dragged;
    dragged.setText(box->toPlainText().mid(from, length));
    QTextCursor selection(box->document());
    selection.setPosition(from);
    selection.setPosition(from + length, QTextCursor::KeepAnchor);
    box->setTextCursor(selection);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &enter);
    QDragMoveEvent over(point, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &over);
    QTextCursor edit(box->document());
    // The edit block makes the removal and the drop's insertion a single undo step. On a move, the
    // helper itself removes the selected text before sending the drop.
    edit.beginEditBlock();
    if (action == Qt::MoveAction) selection.removeSelectedText();
    QDropEvent drop(point, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &drop);
    edit.endEditBlock();
}

// Checks the line edits whose limit is below QLineEdit's default maximum of 32767 and which are
// enabled, visible and writable. Each gets 3 fills times 3 offered actions, so 9 drags of "123".
// It returns the names it tried, and it puts back each box's original text afterwards.
QStringList DragIntoEveryLimitedBox(QWidget* form) {
    QStringList tried;
    const QString dragged = QStringLiteral("123");
    for (QLineEdit* box : form->findChildren<QLineEdit*>()) {
        const int limit = shell::EntryLimit(box);
        if (limit >= 32767 || !box->isEnabled() || !box->isVisible() || box->isReadOnly()) continue;
        tried << box->objectName();
        const QString had = box->text();
        enum Fill { Empty, TwoOfRoom, Longer };
        for (const Fill fill : {Empty, TwoOfRoom, Longer}) {
            for (const Qt::DropActions offered :
                 {Qt::DropActions(Qt::MoveAction), Qt::CopyAction | Qt::MoveAction, Qt::DropActions(Qt::CopyAction)}) {
                // For a limit of 5, the lengths are 0, 3 and 8. For limits below 2, TwoOfRoom is
                // clamped to 0.
                const int length = fill == Empty ? 0 : fill == TwoOfRoom ? std::max(limit - 2, 0) : limit + 3;
                SCOPED_TRACE(box->objectName().toStdString() + " holding " + std::to_string(length) + " of " +
                             std::to_string(limit) + ((offered & Qt::MoveAction) ? " move" : "") +
                             ((offered & Qt::CopyAction) ? " copy" : ""));
                shell::ShowStoredUntilEdited(box, QString(length, QLatin1Char('1')));
                const QString before = box->text();
                QMimeData data;
                data.setText(dragged);
                const QPoint at = box->rect().center();
                QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
                QApplication::sendEvent(box, &enter);
                QDragMoveEvent over(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
                QApplication::sendEvent(box, &over);
                // An ignored move event counts as IgnoreAction, so a refusal while over the box
                // can be compared with a refused drop.
                const Qt::DropAction answered = over.isAccepted() ? over.dropAction() : Qt::IgnoreAction;
                QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
                QApplication::sendEvent(box, &drop);
                const Qt::DropAction ends = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
                EXPECT_EQ(answered, ends) << "the answer while over the box and the drop's";
                EXPECT_TRUE(ends == Qt::IgnoreAction || offered.testFlag(ends)) << "an action the drag does not offer";
                const qsizetype grew = box->text().size() - before.size();
                if (ends == Qt::MoveAction) {
                    EXPECT_EQ(grew, dragged.size()) << "a move must take the whole text";
                } else if (ends == Qt::CopyAction) {
                    // A copy may take only part of the text. For example, a limit of 5 holding 3
                    // characters has room for 2 of the 3 dragged.
                    EXPECT_TRUE(grew > 0 && grew <= dragged.size()) << grew;
                } else {
                    EXPECT_EQ(box->text(), before) << "not taken, yet changed";
                }
                if (fill == Empty && limit >= dragged.size()) {
                    EXPECT_NE(ends, Qt::IgnoreAction) << "room, yet refused";
                }
                if (fill == Longer) {
                    EXPECT_EQ(ends, Qt::IgnoreAction) << "a stored text longer than the limit grew";
                }
            }
        }
        shell::ShowStoredUntilEdited(box, had);
    }
    return tried;
}

void PasteFromMenu(QWidget* box) {
    const QPoint at = box->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &click);
    QMenu* menu = nullptr;
    // The assignment inside the condition keeps the popup found at the moment the wait ends.
    if (!WaitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; })) {
        ADD_FAILURE() << "the box's menu did not open";
        return;
    }
    QAction* colar = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Colar"))) colar = a;
    // The menu is closed before the action is triggered. A missing or disabled entry adds a
    // failure and returns instead of throwing.
    menu->close();
    if (!colar || !colar->isEnabled()) {
        ADD_FAILURE() << "the box's menu has no \"Colar\" to choose";
        return;
    }
    colar->trigger();
}

// Follows nextInFocusChain from first and collects widgets that take Tab focus and are not hidden.
// It stops after count names, at a null widget, or when the chain comes back to first.
QStringList TabOrder(QWidget* first, int count) {
    QStringList names;
    QWidget* w = first;
    while (w && names.size() < count) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->isHidden()) names << w->objectName();
        w = w->nextInFocusChain();
        if (w == first) break;
    }
    return names;
}

namespace {

// The runtime folder must be the user's own.
std::string PrivateFolder(const testsupport::TempDir& d) {
    // perm_options::replace sets exactly 0700, whatever mode the folder had.
    fs::permissions(d.path(), fs::perms::owner_all, fs::perm_options::replace);
    return d.path().string();
}

// Runs a command of the build's; false when it failed.
bool Run(const std::string& command) { return std::system((command + " >/dev/null").c_str()) == 0; }

// The database quillar-mkdb makes and the class registry with the library
// registered by oqregister: made once per run (removed at exit), copied
// into each test's folder.
struct Templates {
    // Built on the first call to Template() and kept for the rest of the run. A failed tool adds a
    // failure instead of throwing, and the tests go on with whatever files exist.
    testsupport::TempDir dir;
    std::string database = dir.file("template.mdb");
    std::string registry = dir.file("classes.reg");
    Templates() {
        const std::string bin = OQ_BIN_DIR;
        if (!Run(bin + "/quillar-mkdb '" + database + "' QRW7315")) ADD_FAILURE() << "quillar-mkdb failed";
        if (!Run("QUILLAROS_REGISTRY='" + registry + "' " + bin + "/oqregister '" + OQ_LIB_DIR +
                 "/liborvane_quillar.so'"))
            ADD_FAILURE() << "oqregister failed";
    }
};

const Templates& Template() {
    // A function-local static is initialised once, and C++ makes that initialisation thread-safe.
    static const Templates templates;
    return templates;
}

}  // namespace

// Clears the Module1 globals and the hooks, so a test never starts with a connection string,
// folder or operation left by the previous one.
ProgramTest::ProgramTest()
    : home_("QUILLAROS_HOME", dir_.path().string()),
      runtimeEnv_("XDG_RUNTIME_DIR", PrivateFolder(runtime_)),
      registry_("QUILLAROS_REGISTRY", dir_.file("classes.reg")) {
    EnsureApp();
    com::hooks::ResetAll();
    Module1::gConnString.clear();
    Module1::gDirBD.clear();
    Module1::gOperacao.clear();
    Module1::gExportCancelado = false;
}

ProgramTest::~ProgramTest() {
    // The order matters: forms, then the main window, then any main window still alive. Processing
    // events next makes deferred deletions run before the registrations and the instance are
    // released.
    shell::UnloadAll();
    MDICorre::Unload();
    // A child window that refused to close (a test that left a form with
    // changes) keeps the main window open; it must not outlive its test.
    delete MDICorre::IfLoaded();
    ProcessEvents();
    shell::ClearRegistrations();
    Module1::ReleaseInstance();
    com::hooks::ResetAll();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void ProgramTest::writeIni(const std::string& body) {
    testsupport::WriteFile(dir_.path() / "Orvane_Quillar.Ini", body);
}

// The settings text uses "\r\n" line endings. DirBD gets a trailing "/" only when dirWithSeparator
// is true.
void ProgramTest::writeDatabaseIni(bool dirWithSeparator) {
    writeIni("[Quillaro]\r\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath() + "\r\nDirBD=" +
             dir_.path().string() + (dirWithSeparator ? "/" : "") + "\r\n");
}

void ProgramTest::makeDatabase() {
    ado::CreateDatabase(dbPath(), "QRW7315");
    writeDatabaseIni();
}

QStringList ProgramTest::messageTexts() const {
    QStringList texts;
    for (const core::dialogs::MessageRequest& m : script_->messages) texts << m.text;
    return texts;
}

// Copies the template database and registry into this test's folder and sets the database to owner
// read and write. It then writes and reads the settings file and opens conn_ with the connection
// string read from it.
DatabaseTest::DatabaseTest(bool dirWithSeparator) {
    const Templates& t = Template();
    fs::copy_file(t.database, dbPath(), fs::copy_options::overwrite_existing);
    fs::permissions(dbPath(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    fs::copy_file(t.registry, dir_.file("classes.reg"), fs::copy_options::overwrite_existing);
    writeDatabaseIni(dirWithSeparator);
    EXPECT_TRUE(Module1::ReadIni());
    conn_ = ado::Connection::New();
    conn_->Open(Module1::gConnString);
}

DatabaseTest::~DatabaseTest() {
    // Closes only an open connection, since a test may already have closed it.
    if (conn_ && conn_->State() == ado::adStateOpen) conn_->Close();
}

int64_t DatabaseTest::exec(const std::string& sql, const std::vector<com::Variant>& params) {
    return conn_->Execute(sql, params);
}

com::Variant DatabaseTest::scalar(const std::string& sql, const std::vector<com::Variant>& params) {
    com::Ref<ado::Recordset> rs = conn_->Query(sql, params);
    // No row gives an empty Variant; otherwise the first column of the first row.
    return rs->Eof() ? com::Variant() : rs->Value(0);
}

int64_t DatabaseTest::count(const std::string& sql, const std::vector<com::Variant>& params) {
    return vb::CLng(scalar(sql, params));
}
