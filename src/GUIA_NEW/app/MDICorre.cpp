#include "app/MDICorre.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QUrl>

#include "maintenance/maintenance_commands.h"
#include "core/Module1_core.h"
#include "shell/qt_dialogs.h"
#include "shell/forms.h"
#include "shell/leave_before_buttons.h"
#include "shell/main_window.h"
#include "app/help_window.h"
#include "ui_MDICorre.h"

namespace {

// The loaded main window. It observes, it does not own: the window deletes
// itself when closed.
QPointer<MDICorre>& mainWindow() {
    static QPointer<MDICorre> w;
    return w;
}

using shell::Px;

constexpr int kLogoWidth = Px(1935);
constexpr int kLogoHeight = Px(615);
constexpr int kLogoMargin = Px(150);

// The window groundwork reaches the main window through these, set when the
// program's library loads (before any form can open).
[[maybe_unused]] const bool kReachable = [] {
    shell::SetMainWindowAccess({
        [] { return static_cast<QMainWindow*>(MDICorre::IfLoaded()); },
        [] { return static_cast<QMainWindow*>(MDICorre::Instance()); },
        [](QMainWindow* main) { return static_cast<MDICorre*>(main)->MdiArea(); },
    });
    return true;
}();

}  // namespace

MDICorre* MDICorre::Instance() {
    if (!mainWindow()) mainWindow() = new MDICorre();
    return mainWindow();
}

MDICorre* MDICorre::IfLoaded() { return mainWindow(); }

void MDICorre::Unload() {
    if (MDICorre* w = mainWindow()) w->close();
}

MDICorre::MDICorre() : ui_(new Ui::MDICorre) {
    setAttribute(Qt::WA_DeleteOnClose);
    ui_->setupUi(this);
    setWindowIcon(shell::ButtonBar::Image(5));
    BuildToolbar();
    ConnectMenus();
    PlaceLogo();
    // Shortcut events reach the menu bar or the child window's buttons, so
    // they are watched program-wide (only ambiguous ones are acted on).
    qApp->installEventFilter(this);
}

MDICorre::~MDICorre() {
    if (help_) delete help_;
    delete ui_;
}

QMdiArea* MDICorre::MdiArea() const { return ui_->mdiArea; }

bool MDICorre::eventFilter(QObject* watched, QEvent* e) {
    // The menus' access keys (&Relatórios, &Opções, &Ajuda) share letters with
    // the buttons of the list windows (&Remover, &Ordenar, &Alterar): Qt calls
    // such a key ambiguous and hands it to the menu bar and the button in turn,
    // the button only taking the focus. The button of the window the clerk is
    // working in wins, as it would in a window of its own.
    if (e->type() == QEvent::Shortcut && watched->isWidgetType()) {
        auto* se = static_cast<QShortcutEvent*>(e);
        auto* w = static_cast<QWidget*>(watched);
        if (se->isAmbiguous() && w->window() == this && ClickChildButton(se->key())) return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

bool MDICorre::ClickChildButton(const QKeySequence& key) {
    QMdiSubWindow* sub = ui_->mdiArea->activeSubWindow();
    if (!sub || key.isEmpty()) return false;
    QList<QAbstractButton*> found;
    const QList<QAbstractButton*> buttons = sub->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons)
        if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == key) found << b;
    if (found.isEmpty()) return false;
    if (found.size() == 1) {
        shell::PressByItsKey(found.front());
        return true;
    }
    // Two buttons of the window with the same key ("&Refrescar", "&Remover"):
    // the key moves the focus from one to the next and clicks none.
    const int at = found.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
    found[(at + 1) % found.size()]->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void MDICorre::BuildToolbar() {
    tlbPrin_ = new shell::ButtonBar(QStringLiteral("tlbPrin"), this);
    addToolBar(Qt::TopToolBarArea, tlbPrin_);
    tlbPrin_->setMinimumHeight(kLogoHeight);

    using B = shell::ButtonBar;
    const B::Def buttons[] = {
        {B::Placeholder, {}, 0, {}, true},                                                    // 1
        {B::Default, QStringLiteral("sair"), 1, QStringLiteral("Sair !"), true},              // 2
        {B::Separator, {}, 0, {}, true},                                                      // 3
        {B::Default, QStringLiteral("exportar"), 2, QStringLiteral("Exportar Registos "), false},  // 4
        {B::Separator, {}, 0, {}, true},                                                      // 5
        {B::Separator, {}, 0, {}, false},                                                     // 6
        {B::Separator, {}, 0, {}, false},                                                     // 7
        {B::Default, QStringLiteral("lstClientes"), 3, QStringLiteral("Clientes Expedidores"), true},  // 8
        {B::Separator, {}, 0, {}, false},                                                     // 9
        {B::Default, QStringLiteral("lstCorres"), 4, QStringLiteral("Listar Guias de Quillaros"), true},  // 10
        {B::Default, QStringLiteral("insCorres"), 5, QStringLiteral("Nova Doro Quillaros"), true},  // 11
        {B::Placeholder, {}, 0, {}, true},                                                    // 12
        {B::Separator, {}, 0, {}, true},                                                      // 13
        {B::Default, QStringLiteral("rptGuias"), 12, QStringLiteral("Relatorio Resumo de Guias"), true},  // 14
        {B::Default, QStringLiteral("rptfund"), 11,
         QStringLiteral("Relatorio Resumo de Serviços Fundamentais"), true},  // 15
        {B::Default, QStringLiteral("rptesp"), 10, QStringLiteral("Relatorio Resumo de Serviços Especiais"),
         true},                                                                // 16
        {B::Separator, {}, 0, {}, true},                                       // 17
        {B::Separator, {}, 0, {}, true},                                       // 18
        {B::Default, QStringLiteral("Internet"), 8, QStringLiteral("Net"), true},  // 19
        {B::Separator, {}, 0, {}, true},                                       // 20
        {B::Separator, {}, 0, {}, true},                                       // 21
        {B::Default, QStringLiteral("ajuda"), 6, QStringLiteral("Ajuda"), true},  // 22
    };
    for (const B::Def& def : buttons) tlbPrin_->AddButton(def, Px(150));
    connect(tlbPrin_, &B::ButtonClick, this, [this](QAction* b) { tlbPrin_ButtonClick(B::Key(b)); });

    // The operator's logo, at the toolbar's top right.
    logo_ = new QFrame(tlbPrin_);
    logo_->setObjectName(QStringLiteral("FrmOrvaneLogo"));
    logo_->setFrameShape(QFrame::NoFrame);
    logo_->setFixedSize(kLogoWidth, kLogoHeight);
    auto* image = new QLabel(logo_);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png")));
    image->setGeometry(0, 0, kLogoWidth, kLogoHeight);
    logo_->raise();
}

void MDICorre::ConnectMenus() {
    // Separators by their names.
    const QList<QAction*> ficheiro = ui_->mnuFicheiro->actions();
    for (QAction* a : ficheiro)
        if (a->isSeparator()) a->setObjectName(QStringLiteral("mnuTraco2"));
    for (QAction* a : ui_->mnuCorre->actions())
        if (a->isSeparator()) a->setObjectName(QStringLiteral("mnutraco"));

    // Menus that are switched off: "&Janela" and its items cannot be used.
    ui_->mnuWindow->menuAction()->setVisible(false);
    ui_->mnuWindow->menuAction()->setEnabled(false);

    auto on = [this](QAction* a, auto fn) { connect(a, &QAction::triggered, this, fn); };
    on(ui_->mnuCompact, [] {
        if (maintenance::JanelasFechadas()) maintenance::CompactaBaseDados();
    });
    on(ui_->mnuSeguranças, [this] {
        if (!maintenance::JanelasFechadas()) return;
        DoBackupBD();
        Module1::ReadIni();
    });
    on(ui_->mnuRaizImportar, [] { shell::ShowModal(QStringLiteral("frmImportacao")); });
    on(ui_->mnuSair, [this] { Sair(); });
    on(ui_->mnulstCorre, [] { shell::ShowChild(QStringLiteral("frmLista")); });
    on(ui_->mnuInscorre, [this] { NovaGuia(); });
    on(ui_->mnuCliente, [] { shell::ShowChild(QStringLiteral("frmLstCliente")); });
    on(ui_->mnuRelatGuias, [] { shell::ShowChild(QStringLiteral("frmDataGrid")); });
    on(ui_->mnuViewBrowser, [this] { AbreNet(); });
    on(ui_->mnuOptions, [] { shell::ShowModal(QStringLiteral("frmConfiguracao")); });
    on(ui_->mnuWindowCascade, [this] { Arrange(0); });
    on(ui_->mnuWindowTileHorizontal, [this] { Arrange(1); });
    on(ui_->mnuWindowTileVertical, [this] { Arrange(2); });
    on(ui_->mnuWindowArrangeIcons, [this] { Arrange(3); });
    on(ui_->mnuConteudoAjuda, [this] { AbreAjuda(); });
    on(ui_->mnuAcerca, [] { shell::ShowChild(QStringLiteral("frmAcerca")); });
}

QAction* MDICorre::MenuItem(const QString& name) const {
    if (auto* menu = findChild<QMenu*>(name)) return menu->menuAction();
    return findChild<QAction*>(name);
}

void MDICorre::PlaceLogo() {
    if (!logo_) return;
    logo_->move(width() - logo_->width() - kLogoMargin, 0);
    logo_->raise();
}

void MDICorre::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    PlaceLogo();
}

void MDICorre::tlbPrin_ButtonClick(const QString& key) {
    if (key == QLatin1String("lstClientes")) {
        shell::ShowChild(QStringLiteral("frmLstCliente"));
    } else if (key == QLatin1String("lstCorres")) {
        shell::ShowChild(QStringLiteral("frmLista"));
    } else if (key == QLatin1String("insClientes")) {
        Module1::gOperacao = "INSERIR";
        shell::ShowModal(QStringLiteral("frmCliente"));
    } else if (key == QLatin1String("insCorres")) {
        NovaGuia();
    } else if (key == QLatin1String("rptGuias")) {
        shell::ShowChild(QStringLiteral("frmDataGrid"));
    } else if (key == QLatin1String("Internet")) {
        AbreNet();
    } else if (key == QLatin1String("acerca")) {
        shell::ShowChild(QStringLiteral("frmAcerca"));
    } else if (key == QLatin1String("ajuda")) {
        AbreAjuda();
    } else if (key == QLatin1String("sair")) {
        Sair();
    }
    // "exportar" and any other key: nothing.
}

void MDICorre::NovaGuia() { shell::ShowModal(QStringLiteral("frmCorresRes"), {0, 0}); }

void MDICorre::DoBackupBD() { maintenance::DoBackupBD(); }

void MDICorre::Sair() {
    const int answer = core::dialogs::MsgBox(QStringLiteral("Deseja sair da Aplicação?"),
                                       core::dialogs::vbYesNo | core::dialogs::vbQuestion, QStringLiteral("Zirazovaradivire"));
    if (answer == core::dialogs::vbYes) close();
}

void MDICorre::closeEvent(QCloseEvent* e) {
    // The child windows go first; one that refuses to close keeps the program up.
    ui_->mdiArea->closeAllSubWindows();
    if (!ui_->mdiArea->subWindowList().isEmpty()) {
        e->ignore();
        return;
    }
    shell::UnloadAll();
    if (help_) help_->close();
    e->accept();
    QMainWindow::closeEvent(e);
    // No window outlives the main window: the program ends here.
    mainWindow().clear();
    QCoreApplication::quit();
}

void MDICorre::AbreAjuda() {
    if (!help_) help_ = new app::HelpWindow(this);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void MDICorre::AbreNet() { core::dialogs::OpenUrl(QUrl(Module1::NetAddress())); }

void MDICorre::Arrange(int how) {
    QMdiArea* area = ui_->mdiArea;
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    switch (how) {
        case 0: area->cascadeSubWindows(); break;
        case 1:
        case 2: {
            QList<QMdiSubWindow*> open;
            for (QMdiSubWindow* w : windows)
                if (!w->isMinimized() && w->isVisible()) open << w;
            if (open.isEmpty()) break;
            const QRect r = area->viewport()->rect();
            const int n = static_cast<int>(open.size());
            for (int i = 0; i < n; ++i) {
                open[i]->showNormal();
                if (how == 1) {  // one above the other, each as wide as the area
                    const int h = r.height() / n;
                    open[i]->setGeometry(0, i * h, r.width(), h);
                } else {  // side by side, each as high as the area
                    const int w = r.width() / n;
                    open[i]->setGeometry(i * w, 0, w, r.height());
                }
            }
            break;
        }
        case 3: {
            // Minimized windows in a row along the bottom edge.
            int x = 0;
            const int bottom = area->viewport()->height();
            for (QMdiSubWindow* w : windows) {
                if (!w->isMinimized()) continue;
                w->move(x, bottom - w->height());
                x += w->width();
            }
            break;
        }
        default: break;
    }
}
