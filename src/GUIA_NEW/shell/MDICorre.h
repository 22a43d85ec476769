// MDICorre: the program's main window, with its menus, its toolbar tlbPrin
// and the area of its child windows. Its menus and toolbar are the way into
// every other window. Closing it (through "&Sair" after a question, or
// through the close box without one) unloads every window and ends the
// program.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "shell/button_bar.h"

class QAction;
class QFrame;
class QLabel;
class QMdiArea;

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

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    MDICorre();
    void BuildToolbar();
    void ConnectMenus();

    Ui::MDICorre* ui_;
    shell::ButtonBar* tlbPrin_ = nullptr;
    QFrame* logo_ = nullptr;
    QPointer<QWidget> help_;
};
