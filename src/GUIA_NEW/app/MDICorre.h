// MDICorre: the program's main window, with its menus, its toolbar tlbPrin
// and the area of its child windows. Its menus and toolbar are the way into
// every other window. Closing it (through "&Sair" after a question, or
// through the close box without one) unloads every window and ends the
// program.
//
// Lifetime: Instance() creates the window on first use; closing it is the
// one way it ends: the window deletes itself once closed (delete-on-close).
// Nothing else deletes it; IfLoaded() only observes it (a guarded pointer,
// cleared as soon as the close is accepted), and Unload() closes it.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "shell/button_bar.h"

class QAction;
class QFrame;
class QKeySequence;
class QLabel;
class QMdiArea;
class QMenu;

namespace Ui {
class MDICorre;
}

class MDICorre : public QMainWindow {
    Q_OBJECT

public:
    // The main window, loaded on first use (not shown).
    static MDICorre* Instance();
    // The main window when loaded, else nullptr.
    static MDICorre* IfLoaded();
    // Closes the main window when loaded (the program's end, and the tests'):
    // every window is unloaded and the main window deletes itself when the
    // deferred deletions run.
    static void Unload();

    ~MDICorre() override;

    shell::ButtonBar* tlbPrin() const { return tlbPrin_; }
    QMdiArea* MdiArea() const;
    QFrame* FrmOrvaneLogo() const { return logo_; }
    // A menu item by its name (mnuSair, mnuInscorre, ...); top-level menus
    // answer with their menu's action.
    QAction* MenuItem(const QString& name) const;

    // The database backup.
    void DoBackupBD();

    // The commands, as the menus and the toolbar run them.
    void Sair();          // asks, then unloads the main window
    void NovaGuia();      // a new guide in the guide form
    void AbreAjuda();     // the program's help
    void AbreNet();       // the operator's web address
    // 0 cascade, 1 tile horizontally, 2 tile vertically, 3 line up icons.
    void Arrange(int how);
    // The toolbar's click, by the clicked button's key.
    void tlbPrin_ButtonClick(const QString& key);

    // Keeps the logo frame 150 twips from the window's right edge.
    void PlaceLogo();

    // No popup of the window's own: Qt's offers to hide the toolbar, which
    // is the clerk's way into the program.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // An access key shared by a menu and a button of the active child
    // window goes to the button (see ClickChildButton).
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    MDICorre();
    void BuildToolbar();
    void ConnectMenus();
    // Clicks the one visible, enabled button of the active child window whose
    // access key is `key` ("&Alterar" for Alt+A), as the key would click it in
    // a window of its own; with several such buttons, moves the focus to the
    // next of them. False when the window has no such button.
    bool ClickChildButton(const QKeySequence& key);

    Ui::MDICorre* ui_;
    shell::ButtonBar* tlbPrin_ = nullptr;
    QFrame* logo_ = nullptr;
    QPointer<QWidget> help_;
};
