// Where the windows that stand over another open and stay: the window a box
// belongs to, a window the desktop puts partly off the screen while it
// frames it, and a box whose place Qt's window lost meanwhile.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

#include "../program_fixture.h"
#include "app/MDICorre.h"
#include "core/dialogs.h"
#include "shell/forms.h"
#include "shell/qt_dialogs.h"

namespace {

using WindowPlacesTest = ProgramTest;

std::string Where(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

std::unique_ptr<QMessageBox> Box(QWidget* owner) {
    return shell::MakeMessageBox(
        core::dialogs::DescribeMessage(QStringLiteral("O ficheiro seleccionado, não vorezavonde à versão de importação "
                                                      "pretendida."),
                                       core::dialogs::vbInformation, QStringLiteral("Importação de Dados")),
        owner);
}

}  // namespace

// A box stands over the window the clerk works in: the modal window shown
// last, else the active window, else the main window (the active window
// alone is none for a moment after a box closes, until the desktop gives the
// window below it the keys again); never a hidden window.
TEST_F(WindowPlacesTest, ABoxBelongsToTheWindowTheClerkWorksIn) {
    QMainWindow* main = MDICorre::Instance();
    main->show();
    QWidget other;
    other.setGeometry(40, 40, 300, 200);
    QWidget modal;
    modal.setGeometry(60, 60, 300, 200);
    modal.setWindowModality(Qt::ApplicationModal);
    struct Case {
        const char* what;
        std::function<void()> set;
        QWidget* owner;
    };
    const Case cases[] = {
        {"no window active", [&] { QApplication::setActiveWindow(nullptr); }, main},
        {"another window active", [&] { ASSERT_TRUE(ShowActive(&other)); }, &other},
        {"the active window hidden since", [&] { other.hide(); }, main},
        {"a modal window shown, none active", [&] { modal.show(); QApplication::setActiveWindow(nullptr); }, &modal},
        {"a modal window shown, another active", [&] { ASSERT_TRUE(ShowActive(&other)); }, &modal},
        {"the modal window hidden", [&] { modal.hide(); }, &other},
        {"the main window hidden, none active", [&] { other.hide(); main->hide(); QApplication::setActiveWindow(nullptr); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        ProcessEvents();
        QWidget* owner = shell::BoxOwner();
        EXPECT_EQ(owner, c.owner) << (owner ? owner->metaObject()->className() : "none");
    }
}

// The desktop frames a window after it is shown and may put it elsewhere
// meanwhile (under load a box came with its inside at the screen's corner,
// its title bar above the screen): wherever the desktop says a shown window
// stands partly off the screen, the window is moved back where it was
// placed, whole on the screen, frame and all.
TEST_F(WindowPlacesTest, AWindowTheDesktopPutsPartlyOffTheScreenIsMovedBackWhole) {
    QWidget owner;
    owner.setGeometry(200, 150, 400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect screen = owner.screen()->availableGeometry();
    struct Kind {
        const char* what;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    core::dialogs::FileRequest save;
    save.kind = core::dialogs::FileRequest::Save;
    save.title = QStringLiteral("Cópia de Segurança");
    const Kind kinds[] = {
        {"message box", [&] { return std::unique_ptr<QDialog>(Box(&owner)); }},
        {"input box",
         [&] { return std::unique_ptr<QDialog>(shell::MakeInputBox({QStringLiteral("Ordenar por:"), QStringLiteral("Doro Quillaros"), QString()}, &owner)); }},
        {"file dialog", [&] { return std::unique_ptr<QDialog>(shell::MakeFileDialog(save, &owner)); }},
        {"dialog", [&] { auto d = std::make_unique<QDialog>(&owner); d->resize(200, 120); return d; }},
    };
    // Where the desktop puts the window: its title bar above the screen,
    // past the bottom right corner, past the left edge.
    const QPoint puts[] = {QPoint(screen.left() + 10, screen.top() - 15), QPoint(screen.right() - 50, screen.bottom() - 30),
                           QPoint(screen.left() - 40, screen.top() + 100)};
    const UserFolders home;  // Qt's settings of this test's own (the file dialog)
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        std::unique_ptr<QDialog> d = k.make();
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        ProcessEvents();
        const QRect placed = d->frameGeometry();
        ASSERT_TRUE(screen.contains(placed)) << Where(placed);
        for (const QPoint& at : puts) {
            SCOPED_TRACE("put at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
            d->windowHandle()->setPosition(at);  // as the window system tells it
            // Back where it was placed (centred on its window).
            EXPECT_TRUE(WaitUntil([&] { return d->frameGeometry() == placed; })) << Where(d->frameGeometry());
        }
        d->hide();
    }
}

// Qt resizes a shown window where its window system last said it stood,
// which, while the desktop frames a new box, may be the frame's first place
// (the screen's corner) while the box itself still stands where it was put:
// the box is fitted where it was put, centred on its window, not left where
// Qt's window was.
TEST_F(WindowPlacesTest, ABoxIsFittedWhereItStandsWhereverQtsWindowWasLeft) {
    QWidget owner;
    owner.setGeometry(200, 150, 400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect screen = owner.screen()->availableGeometry();
    std::unique_ptr<QMessageBox> box = Box(&owner);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    ProcessEvents();
    const QRect placed = box->geometry();
    // Qt's window left at the corner; the box is fitted before the window
    // system says so.
    box->windowHandle()->setPosition(screen.topLeft());
    shell::FitBox(*box);
    ProcessEvents();
    EXPECT_TRUE(WaitUntil([&] { return box->windowHandle()->position() == placed.topLeft(); }))
        << "Qt's window at " << box->windowHandle()->position().x() << "," << box->windowHandle()->position().y();
    EXPECT_EQ(Where(box->geometry()), Where(placed));
    EXPECT_LE((box->geometry().center() - owner.geometry().center()).manhattanLength(), 4);
}
