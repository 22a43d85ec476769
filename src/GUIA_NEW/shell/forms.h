// Forms: one instance each, created on first use.
//
// A form is a Qt Designer .ui file plus a behaviour class named after the
// form (frmLista, frmCorresRes, ...) that derives from QuillarForm. The
// catalog (form_catalog.cpp) registers each form by that name, so the main
// window opens it by name; code that knows the class uses
// shell::Instance<frmX>().
//
// Loading and unloading: the first Get/Instance creates the form (its
// constructor is its load); Unload closes it and the form is destroyed with
// its controls. What a form must keep across unloads it keeps outside the
// widget (a static or namespace value of its own).
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <optional>

#include <QMdiSubWindow>

class QApplication;

namespace shell {

// The forms' sizes and positions are given in twips; a pixel is 15 twips.
constexpr int Px(int twips) { return twips / 15; }

class QuillarForm : public QWidget {
    Q_OBJECT

public:
    explicit QuillarForm(QWidget* parent = nullptr);
    ~QuillarForm() override;

    // The form's name: its class name.
    QString FormName() const;

    // Parameters handed over before a modal show; each form reads the
    // arguments of its own call (the guide form: number, mode).
    virtual void RequestParam(const QVariantList& args);

    // Shows the form modal, owned by the main window, and returns when it is
    // hidden or unloaded.
    void ShowModal();
    // Shows the form as a child window inside the main window (loading the
    // main window if needed) and brings it to the front.
    void ShowChild();
    // Closes the form (and its child window frame); the form is destroyed.
    void Unload();
    // True once the form was closed; it no longer counts as loaded.
    bool IsUnloaded() const { return unloaded_; }
    // The child-window frame, while the form is a child window (nullptr once
    // the frame is being destroyed).
    QMdiSubWindow* SubWindow() const;

    // Runs one of the form's commands (a button, a menu entry, a key). While
    // it runs, the form's other commands are ignored: those a nested event
    // loop delivers (a message box, a modal dialog, a pause that processes
    // events) and those the clerk gave meanwhile that wait in the queue,
    // which are delivered, and so ignored, before the command ends. Returns
    // false when the command was ignored. An error of the command goes on to
    // the caller.
    bool RunCommand(const std::function<void()>& command);
    // True while a command of the form runs.
    bool Busy() const { return busy_; }
    // Runs one step of the form's work (a step of its draft, a load, a save).
    // An error the records, the database or the run time raise ends the
    // step: it goes to the log ("<FormName>: Erro <number>: <description>")
    // and the clerk reads its Portuguese sentence in a critical box with that
    // title (none: the program's title), after `lead` on a line of its own
    // when the step says what it could not do. Returns false when the step
    // ended in an error. A step is no command: it runs while the form is
    // Busy() too (the steps of a command), and the form's refresh after it
    // is the caller's.
    bool RunStep(const std::function<void()>& step, const QString& title, const QString& lead = {});
    // Runs the step that reads what the form opens with (its RequestParam's
    // load), as RunStep does. When it fails the clerk has been told why, and
    // the form unloads itself: a form that could not open what it was asked
    // for is never shown (ShowModal returns nullptr), so that the clerk never
    // works in a window that holds nothing of the database. Returns false
    // then.
    bool RunOpening(const std::function<void()>& step, const QString& title, const QString& lead = {});
    // Where the form stands when it is shown modal: Left and Top in twips
    // from the top left corner of the main window's client area (the area
    // below its menu and toolbar). A form without a position is centred on
    // that area. Either way the form is kept inside the area where it fits
    // (the top left corner first when it does not), and, frame and all,
    // inside the screen's available area, which comes first (PlaceOnScreen).
    void SetModalPosition(int leftTwips, int topTwips);

signals:
    // The form was hidden (also when it is being closed).
    void Hidden();

protected:
    bool event(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Enter presses the push button that has the focus, as Space does, in
    // every form, once for each press of the key (PressFocusedButton).
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Puts a modal form in its place over the main window (SetModalPosition).
    void PlaceInMainWindow();

    // Kept as a plain QObject: when the main window goes, the frame destroys
    // the form from its own destructor, and a pointer to the half-destroyed
    // frame must never be cast back to QMdiSubWindow.
    QPointer<QObject> subWindow_;
    bool unloaded_ = false;
    bool busy_ = false;
    std::optional<QPoint> modalPosition_;  // in pixels
};

// The main window's client area on the screen (global coordinates): the
// area below its menu and toolbar where its child windows stand; empty when
// the main window is not loaded.
QRect MainClientArea();
// The top left corner a window of that size takes in `area`: `wanted`
// (relative to the area's corner) or, without one, the area's centre;
// moved back inside the area where it sticks out.
QPoint PlaceInside(const QRect& area, const QSize& size, const std::optional<QPoint>& wanted);
// The top left corner a window of that size (its frame included) takes:
// where PlaceInside puts it in `area`, then moved as little as it must to lie
// inside `screen` (the screen's available area, without the desktop's
// panels): the screen comes first, so a window taller than the room below
// the main window's toolbar covers part of it rather than leave the screen.
// A window larger than the screen has its top left corner at the screen's,
// its title bar on the screen.
QPoint PlaceOnScreen(const QRect& screen, const QRect& area, const QSize& size, const std::optional<QPoint>& wanted);

// The frame the desktop draws around a window: how much larger than the
// window it is (`extra`), where the window's inside stands in it (`inside`),
// and whether it is the window's own (`known`). Before the desktop has
// framed a window (and while it frames it) the frame of the window it
// stands over, else the main window's, stands in for its own.
struct DesktopFrame {
    QSize extra;
    QPoint inside;
    bool known = false;
};
DesktopFrame FrameOf(const QWidget* window);
// The point move() takes to put the frame's corner at `frameCorner`:
// move() places the frame of a window the desktop has framed, the inside of
// one it has not framed yet (the desktop then puts the title bar above it).
QPoint MovePointOf(const DesktopFrame& frame, const QPoint& frameCorner);
// move() for a window that may be shown: the window stands at `at` (as
// move() takes it) also where Qt's window was left elsewhere than the
// widget by the desktop framing it (MoveWindow asks the desktop for the
// place again then). Every placing of a shown window after it was resized
// goes through it: Qt resizes a window where the desktop last said it was.
void MoveWindow(QWidget& window, const QPoint& at);

// Keeps every window that stands over another (a modal form, a dialog, a
// box, the help), and every dialog, whole on the screen: when one is shown,
// it is moved as little as it must to lie, frame and all, inside the
// available area of the screen of the window it stands over (PlaceOnScreen,
// the area being the screen); a dialog no code placed (a file dialog, the
// help) is first put centred over the window it stands on (or the screen).
// The desktop frames a window after it is shown and may put it elsewhere
// meanwhile: after every move of a shown window it is kept whole on the
// screen again. A window that stands over none (the main window) is the
// window manager's to place. Making the application object installs it.
void KeepWindowsOnScreen(QApplication& app);

using Factory = std::function<QuillarForm*()>;

// Registers (or replaces) how the form of that name is created.
void Register(const QString& name, Factory make);
template <class T>
void Register() {
    Register(QString::fromLatin1(T::staticMetaObject.className()), [] { return new T(); });
}
bool IsRegistered(const QString& name);
// Drops every registration (tests).
void ClearRegistrations();

// The loaded form of that name, else a new one from its factory; nullptr
// when no form of that name is registered.
QuillarForm* Get(const QString& name);
// The loaded form of that name, or nullptr.
QuillarForm* IfLoaded(const QString& name);
template <class T>
T* Instance() {
    const QString name = QString::fromLatin1(T::staticMetaObject.className());
    if (!IsRegistered(name)) Register<T>();
    return qobject_cast<T*>(Get(name));
}

// The loaded windows of the program: every loaded form, hidden ones
// included, and the main window.
int LoadedCount();
// Unloads every loaded form (not the main window).
void UnloadAll();

// Opens a form by name from a command: as a child window, or modal after
// RequestParam(args). A form that does not exist yet gives the
// "not available yet" message. Returns the form, or nullptr. A form that
// could not open what RequestParam asked for (a record removed meanwhile)
// unloads itself there, after telling the clerk: it is not shown, and
// ShowModal returns nullptr.
QuillarForm* ShowChild(const QString& name);
QuillarForm* ShowModal(const QString& name, const QVariantList& args = {});

}  // namespace shell
