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

#include "com/object.h"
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
// The frame the desktop draws around a window: how much larger than the
// window it is, and where the window's inside stands in it. Before its first
// show a window has none yet: the main window's own frame stands in for it,
// so that a tall form's title bar stays on the screen. Until then move()
// places the window's inside, and the desktop puts the title bar above it.
struct Frame {
    QSize extra;
    QPoint inside;
};

Frame FrameOf(const QWidget* window) {
    if (window->frameGeometry() != window->geometry()) return {window->frameGeometry().size() - window->size(), {}};
    const QWidget* main = shell::MainWindowIfLoaded();
    if (!main || main == window) return {};
    return {main->frameGeometry().size() - main->size(), main->geometry().topLeft() - main->frameGeometry().topLeft()};
}

// The point move() takes to put a window, frame and all, where PlaceOnScreen
// puts it on the screen of the window it stands over; `wanted` is relative
// to `area`'s corner.
QPoint PlaceOf(const QWidget* window, const QRect& area, const std::optional<QPoint>& wanted) {
    const Frame frame = FrameOf(window);
    const QScreen* screen = window->parentWidget() ? window->parentWidget()->window()->screen() : window->screen();
    const QRect available = screen ? screen->availableGeometry() : area;
    return PlaceOnScreen(available, area, window->size() + frame.extra, wanted) + frame.inside;
}

// Keeps each window that stands over another (a form, a dialog, a box, the
// help) on the screen when it is shown: it stays where Qt or its own code
// put it unless it would leave the screen, and is then moved as little as
// it must.
class OnScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Hide && !e->spontaneous() && watched->property(kCentred).toBool()) {
            // Placed by us, not by its code: centred again when shown again.
            auto* w = static_cast<QWidget*>(watched);
            w->setProperty(kCentred, false);
            w->setAttribute(Qt::WA_Moved, false);
            return false;
        }
        if (e->type() != QEvent::Show || e->spontaneous() || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || !w->parentWidget() || type == Qt::Popup || type == Qt::ToolTip ||
            type == Qt::SplashScreen || type == Qt::Desktop)
            return false;
        const QWidget* over = w->parentWidget()->window();
        const QScreen* screen = over->screen();
        if (!screen) return false;
        const QRect available = screen->availableGeometry();
        const QPoint inside = FrameOf(w).inside;
        // A dialog no code placed stands centred over the window it stands
        // on, as Qt would put it once shown (after this filter; a move here
        // keeps Qt from it, which would not count the frame).
        const bool unplaced = qobject_cast<QDialog*>(w) && !w->testAttribute(Qt::WA_Moved);
        const QPoint corner = unplaced ? over->geometry().center() - QPoint(w->width() / 2, w->height() / 2) : w->pos();
        if (unplaced) {
            if (QWindow* handle = w->windowHandle(); handle && handle->screen() != screen)
                handle->setScreen(const_cast<QScreen*>(screen));
            w->setProperty(kCentred, true);
        }
        const QPoint at = PlaceOf(w, available, corner - inside - available.topLeft());
        if (unplaced || at != w->pos()) w->move(at);
        return false;
    }

private:
    static constexpr const char* kCentred = "quillaros_centred";
};
}  // namespace

void QuillarForm::PlaceInMainWindow() {
    const QRect area = MainClientArea();
    if (area.isEmpty() || parentWidget() != shell::MainWindowIfLoaded()) return;
    move(PlaceOf(this, area, modalPosition_));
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
