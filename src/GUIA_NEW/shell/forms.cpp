#include "shell/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <string>

#include "com/object.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "shell/dialog_keys.h"
#include "shell/leave_before_buttons.h"
#include "shell/main_window.h"
#include "shell/qt_dialogs.h"

namespace shell {

namespace {

QHash<QString, Factory>& factories() {
    static QHash<QString, Factory> f;
    return f;
}

QHash<QString, QPointer<QuillarForm>>& instances() {
    static QHash<QString, QPointer<QuillarForm>> i;
    return i;
}

// Every form alive, also those created without the registry.
QSet<QuillarForm*>& alive() {
    static QSet<QuillarForm*> a;
    return a;
}

}  // namespace

// ---------------------------------------------------------------- QuillarForm

QuillarForm::QuillarForm(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    alive().insert(this);
    shell::LeaveBoxBeforeButtons();
}

QuillarForm::~QuillarForm() {
    alive().remove(this);
    // A child window's frame goes with its form. The frame may itself be
    // destroying its children (the form among them): it is only reached as
    // a QObject here, whose deleteLater is safe on an object in destruction
    // (its pending deletion is dropped with it).
    if (QObject* frame = subWindow_.data()) frame->deleteLater();
}

QMdiSubWindow* QuillarForm::SubWindow() const {
    // qobject_cast asks the object its current class: a frame in destruction
    // is no longer a QMdiSubWindow and gives nullptr.
    return qobject_cast<QMdiSubWindow*>(subWindow_.data());
}

QString QuillarForm::FormName() const { return QString::fromLatin1(metaObject()->className()); }

void QuillarForm::RequestParam(const QVariantList&) {}

void QuillarForm::ShowModal() {
    if (unloaded_) return;
    QWidget* owner = shell::MainWindowIfLoaded();
    if (!subWindow_) {
        const Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowCloseButtonHint;
        if (parentWidget() != owner || windowFlags() != flags) setParent(owner, flags);
    }
    setWindowModality(Qt::ApplicationModal);
    QPointer<QuillarForm> self(this);
    QEventLoop loop;
    connect(this, &QuillarForm::Hidden, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    // The form may have closed itself while loading or showing.
    if (self && isVisible() && !unloaded_) loop.exec(QEventLoop::DialogExec);
    if (self) setWindowModality(Qt::NonModal);
}

void QuillarForm::ShowChild() {
    QMainWindow* main = shell::MainWindowInstance();
    QMdiSubWindow* frame = SubWindow();
    if (!frame) {
        frame = shell::ClientArea(main)->addSubWindow(this);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        subWindow_ = frame;
    }
    show();
    frame->show();
    shell::ClientArea(main)->setActiveSubWindow(frame);
}

void QuillarForm::Unload() {
    if (QMdiSubWindow* frame = SubWindow()) frame->close();
    else close();
}

bool QuillarForm::RunCommand(const std::function<void()>& command) {
    if (busy_) return false;
    busy_ = true;
    QPointer<QuillarForm> self(this);
    const auto end = [&] {
        // What the clerk clicked or typed while the command ran reaches the
        // form now, while it still counts as busy.
        if (self) QCoreApplication::processEvents();
        if (self) busy_ = false;
    };
    try {
        command();
    } catch (...) {
        end();
        throw;
    }
    end();
    return true;
}

bool QuillarForm::RunStep(const std::function<void()>& step, const QString& title, const QString& lead) {
    try {
        step();
        return true;
    } catch (const com::Error& e) {
        const QString reason = core::ClerkReason(e, FormName().toStdString());
        core::dialogs::MsgBox(lead.isEmpty() ? reason : lead + QStringLiteral("\r\n") + reason, core::dialogs::vbCritical, title);
        return false;
    }
}

bool QuillarForm::RunOpening(const std::function<void()>& step, const QString& title, const QString& lead) {
    if (RunStep(step, title, lead)) return true;
    Unload();
    return false;
}

bool QuillarForm::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::Close && e->isAccepted()) unloaded_ = true;
    return handled;
}

void QuillarForm::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    emit Hidden();
}

// ---------------------------------------------------------------- placing

void QuillarForm::SetModalPosition(int leftTwips, int topTwips) { modalPosition_ = QPoint(Px(leftTwips), Px(topTwips)); }

void QuillarForm::keyPressEvent(QKeyEvent* e) {
    // A push button leaves Enter to its window outside a dialog.
    if (PressFocusedButton(this, *e)) return;
    QWidget::keyPressEvent(e);
}

void QuillarForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The show event comes before the window is mapped: it appears in its
    // place at once.
    if (isWindow() && !subWindow_ && !e->spontaneous()) PlaceInMainWindow();
}

namespace {

// The frame the desktop has drawn around a window, as Qt knows it; none
// before the desktop framed it, and none either while the desktop is still
// framing it: Qt then reads a frame from the window tree whose frame window
// is not sized yet, narrower than the window (margins below 0).
std::optional<QMargins> KnownFrame(const QWidget* window) {
    const QRect inside = window->geometry();
    const QRect frame = window->frameGeometry();
    const QMargins m(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                     frame.bottom() - inside.bottom());
    if (m.isNull() || m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return std::nullopt;
    return m;
}

// The window another window stands over (its owner's window), if any.
const QWidget* Over(const QWidget* window) {
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// The screen's available area a window is kept inside: that of the screen
// of the window it stands over, else its own (the primary screen's).
QRect AvailableFor(const QWidget* window) {
    const QWidget* over = Over(window);
    const QScreen* screen = over && over->screen() ? over->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

DesktopFrame FrameOf(const QWidget* window) {
    if (const std::optional<QMargins> m = KnownFrame(window))
        return {QSize(m->left() + m->right(), m->top() + m->bottom()), QPoint(m->left(), m->top()), true};
    // Not framed yet: the frame of the window it stands over, else the main
    // window's, stands in for its own, so that a tall window's title bar
    // stays on the screen.
    for (const QWidget* other : {Over(window), static_cast<const QWidget*>(shell::MainWindowIfLoaded())}) {
        if (!other || other == window) continue;
        if (const std::optional<QMargins> m = KnownFrame(other))
            return {QSize(m->left() + m->right(), m->top() + m->bottom()), QPoint(m->left(), m->top()), false};
    }
    return {};
}

QPoint MovePointOf(const DesktopFrame& frame, const QPoint& frameCorner) {
    return frame.known ? frameCorner : frameCorner + frame.inside;
}

namespace {
// Where our code last put a window: its inside, at its size then.
constexpr const char* kPlaced = "quillaros_placed";

void MovePlaced(QWidget& window, const QPoint& at) {
    window.move(at);
    window.setProperty(kPlaced, window.geometry());
}
}  // namespace

void MoveWindow(QWidget& window, const QPoint& at) {
    MovePlaced(window, at);
    QWindow* handle = window.windowHandle();
    if (!window.isWindow() || !window.isVisible() || !handle) return;
    // move() does nothing where the widget stands at `at` already, and
    // Qt's window may stand elsewhere: where the X server last told it, a
    // place the desktop passed through while it framed the window (its
    // frame's first place, the screen's corner), which Qt asks of the
    // desktop again with every resize until the desktop tells the next.
    const QPoint inside = window.geometry().topLeft();
    if (handle->position() != inside) handle->setPosition(inside);
}

namespace {

// The point move() takes to put a window, frame and all, where PlaceOnScreen
// puts it on the screen of the window it stands over; `wanted` is where its
// frame's corner would stand, relative to `area`'s corner.
QPoint PlaceOf(const QWidget* window, const QRect& area, const std::optional<QPoint>& wanted) {
    const DesktopFrame frame = FrameOf(window);
    QRect available = AvailableFor(window);
    if (available.isEmpty()) available = area;
    return MovePointOf(frame, PlaceOnScreen(available, area, window->size() + frame.extra, wanted));
}

// Keeps each window that stands over another (a form, a dialog, a box, the
// help), and every dialog (a box shown before the main window), whole on the
// screen: when it is shown, it stays where Qt or its own code put it unless
// it would leave the screen, and is then moved as little as it must. The
// desktop frames a window only after it is shown, and may put it elsewhere
// while it does (under load, a box was put with its inside at the screen's
// corner and its title bar above the screen): so whenever the desktop says
// where a shown window stands (a move), the window is kept whole on the
// screen again, its own frame known by then.
class OnScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::Expose) {
            // The desktop shows the window: framed by now, where it put it.
            auto* handle = qobject_cast<QWindow*>(watched);
            if (handle && handle->isExposed())
                if (QWidget* w = QWidget::find(handle->winId()); w && Kept(w)) CheckLater(w);
            return false;
        }
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move) return false;
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!Kept(w)) return false;
        if (type == QEvent::Hide) {
            if (!e->spontaneous() && w->property(kCentred).toBool()) {
                // Placed by us, not by its code: centred again when shown again.
                w->setProperty(kCentred, false);
                w->setAttribute(Qt::WA_Moved, false);
            }
            return false;
        }
        if (type == QEvent::Move) {
            // Where the desktop says a window it shows stands (our own moves
            // are placed already).
            if (e->spontaneous() && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed())
                CheckLater(w);
            return false;
        }
        if (e->spontaneous()) return false;
        const QRect available = AvailableFor(w);
        if (available.isEmpty()) return false;
        const DesktopFrame frame = FrameOf(w);
        // A dialog no code placed stands centred over the window it stands
        // on (or the screen), as Qt would put it once shown (after this
        // filter; a move here keeps Qt from it, which would not count the
        // frame).
        const bool unplaced = qobject_cast<QDialog*>(w) && !w->testAttribute(Qt::WA_Moved);
        QPoint corner;  // of its frame
        if (unplaced) {
            const QWidget* over = Over(w);
            const QPoint centre = over ? over->geometry().center() : available.center();
            corner = centre - QPoint(w->width() / 2, w->height() / 2) - frame.inside;
            if (QWindow* handle = w->windowHandle(); handle && over && over->screen() && handle->screen() != over->screen())
                handle->setScreen(over->screen());
            w->setProperty(kCentred, true);
        } else {
            corner = frame.known ? w->frameGeometry().topLeft() : w->pos() - frame.inside;
        }
        const QPoint at = PlaceOf(w, available, corner - available.topLeft());
        if (unplaced || at != w->pos()) MovePlaced(*w, at);
        return false;
    }

private:
    // A window over another, or a dialog of its own; never a popup, a tool
    // tip or the main window.
    static bool Kept(const QWidget* w) {
        if (!w->isWindow()) return false;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) return false;
        return w->parentWidget() || qobject_cast<const QDialog*>(w);
    }
    // Once the events already come are handled (the desktop may tell
    // several places one after the other), the window is kept whole on the
    // screen where it stands then.
    static void CheckLater(QWidget* w) {
        if (w->property(kCheck).toBool()) return;
        w->setProperty(kCheck, true);
        QMetaObject::invokeMethod(
            w,
            [w] {
                w->setProperty(kCheck, false);
                if (w->isVisible()) KeepWhole(w);
            },
            Qt::QueuedConnection);
    }
    // Where the desktop has framed a shown window: moved back, as little as
    // it must, where its frame sticks out of the screens (a window the
    // clerk moved to another screen stays there).
    static void KeepWhole(QWidget* w) {
        const std::optional<QMargins> m = KnownFrame(w);
        const QScreen* screen = w->screen();
        const QRect available = screen ? screen->availableVirtualGeometry() : QRect();
        if (!m || available.isEmpty()) return;
        const QRect frame = w->frameGeometry();
        if (available.contains(frame)) return;
        // Back where our code put it, at this size (the desktop may tell a
        // place asked before the window was last resized), else as little
        // as it must.
        QPoint at = PlaceInside(available, frame.size(), frame.topLeft() - available.topLeft());
        const QRect placed = w->property(kPlaced).toRect();
        const QRect placedFrame = placed.adjusted(-m->left(), -m->top(), m->right(), m->bottom());
        if (placed.size() == w->size() && available.contains(placedFrame)) at = placedFrame.topLeft();
        if (at == frame.topLeft()) return;
        Module1::WriteLog("Windows: the desktop put " + std::string(w->metaObject()->className()) + " \"" +
                          w->windowTitle().toStdString() + "\" with its frame at " + std::to_string(frame.x()) + "," +
                          std::to_string(frame.y()) + ", partly off the screen; moved to " + std::to_string(at.x()) +
                          "," + std::to_string(at.y()));
        MoveWindow(*w, at);
    }

    static constexpr const char* kCheck = "quillaros_check_on_screen";
    static constexpr const char* kCentred = "quillaros_centred";
};
}  // namespace

void QuillarForm::PlaceInMainWindow() {
    const QRect area = MainClientArea();
    if (area.isEmpty() || parentWidget() != shell::MainWindowIfLoaded()) return;
    MovePlaced(*this, PlaceOf(this, area, modalPosition_));
}

void KeepWindowsOnScreen(QApplication& app) { app.installEventFilter(new OnScreenKeeper(&app)); }

QRect MainClientArea() {
    QMainWindow* main = shell::MainWindowIfLoaded();
    if (!main) return {};
    const QWidget* client = shell::ClientArea(main);
    if (!client || !client->isVisible()) client = main;
    return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}

QPoint PlaceInside(const QRect& area, const QSize& size, const std::optional<QPoint>& wanted) {
    QPoint p = wanted ? area.topLeft() + *wanted
                      : area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    p.setX(std::max(area.left(), std::min(p.x(), area.left() + area.width() - size.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.top() + area.height() - size.height())));
    return p;
}

QPoint PlaceOnScreen(const QRect& screen, const QRect& area, const QSize& size, const std::optional<QPoint>& wanted) {
    return PlaceInside(screen, size, PlaceInside(area, size, wanted) - screen.topLeft());
}

// ---------------------------------------------------------------- registry

void Register(const QString& name, Factory make) { factories().insert(name, std::move(make)); }

bool IsRegistered(const QString& name) { return factories().contains(name); }

void ClearRegistrations() { factories().clear(); }

QuillarForm* IfLoaded(const QString& name) {
    QPointer<QuillarForm> f = instances().value(name);
    return f && !f->IsUnloaded() ? f.data() : nullptr;
}

QuillarForm* Get(const QString& name) {
    if (QuillarForm* f = IfLoaded(name)) return f;
    auto it = factories().find(name);
    if (it == factories().end()) return nullptr;
    QuillarForm* f = (*it)();
    instances().insert(name, f);
    return f;
}

int LoadedCount() {
    int n = 0;
    for (QuillarForm* f : alive())
        if (!f->IsUnloaded()) ++n;
    if (shell::MainWindowIfLoaded()) ++n;
    return n;
}

void UnloadAll() {
    const QList<QuillarForm*> all = alive().values();
    for (QuillarForm* f : all) {
        if (!alive().contains(f) || f->IsUnloaded()) continue;
        f->Unload();
    }
}

QuillarForm* ShowChild(const QString& name) {
    QuillarForm* f = Get(name);
    if (!f) {
        core::dialogs::NotAvailableYet();
        return nullptr;
    }
    f->ShowChild();
    return f;
}

QuillarForm* ShowModal(const QString& name, const QVariantList& args) {
    QuillarForm* f = Get(name);
    if (!f) {
        core::dialogs::NotAvailableYet();
        return nullptr;
    }
    QPointer<QuillarForm> keep(f);
    f->RequestParam(args);
    if (!keep || keep->IsUnloaded()) return nullptr;
    keep->ShowModal();
    return keep.data();
}

}  // namespace shell
