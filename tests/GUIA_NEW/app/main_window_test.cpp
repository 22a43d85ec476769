// The main window: menus, toolbar, the exit question, help, the web link,
// the logo, and the commands whose windows come later.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTextTable>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "../program_fixture.h"
#include "fresh_process.h"
#include "../key_script.h"
#include "../guideform/guide_fixture.h"
#include "../linedialog/line_fixture.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "app/form_catalog.h"
#include "app/frmAcerca.h"
#include "app/help_window.h"
#include "customers/frmLstCliente.h"
#include "guideform/frmCorresRes.h"
#include "guidelist/frmLista.h"
#include "linedialog/frmInCon.h"
#include "maintenance/frmImportacao.h"
#include "report/frmDataGrid.h"
#include "settings/frmConfiguracao.h"
#include "shell/forms.h"

namespace {

// A child window standing in for one of the later forms.
class StandIn : public shell::QuillarForm {
public:
    QVariantList params;
    void RequestParam(const QVariantList& args) override { params = args; }
};

// A dialog standing in for a modal form: it closes as soon as it shows.
class ClosingStandIn : public StandIn {
protected:
    void showEvent(QShowEvent* e) override {
        StandIn::showEvent(e);
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
};

// The program started over the database of `Fixture`: its main window, and
// a menu item of it by name. A test's constructor makes what its database
// needs, then starts the program.
template <class Fixture>
class StartedProgram : public Fixture {
protected:
    void start() {
        EXPECT_TRUE(Module1::Main());
        main_ = MDICorre::IfLoaded();
    }
    QAction* item(const char* name) {
        QAction* a = main_->MenuItem(QString::fromUtf8(name));
        EXPECT_TRUE(a) << name;
        return a;
    }
    MDICorre* main_ = nullptr;
};

class MainWindowTest : public StartedProgram<ProgramTest> {
protected:
    MainWindowTest() {
        makeDatabase();
        start();
    }
};

}  // namespace

TEST_F(MainWindowTest, MenuTree) {
    ASSERT_TRUE(main_);
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Quillaros"));

    struct Entry {
        const char* name;
        const char* parent;  // "" for the menu bar
        const char* caption;
        const char* shortcut;
        bool visible;
        bool enabled;
    };
    const std::vector<Entry> tree = {
        {"mnuFicheiro", "", "&Ficheiro", "", true, true},
        {"mnuCompact", "mnuFicheiro", "&Compactar e Reparar Base Dados", "", true, true},
        {"mnuSeguranças", "mnuFicheiro", "Có&pia de Segurança", "", true, true},
        {"mnuRaizImportar", "mnuFicheiro", "&Importar", "", true, true},
        {"mnuExp", "mnuFicheiro", "&Exportar", "", false, false},
        {"mnuImpCliente", "mnuFicheiro", "&Importar Cliente", "", false, false},
        {"mnuTraco2", "mnuFicheiro", "", "", true, true},
        {"mnuSair", "mnuFicheiro", "&Sair", "", true, true},
        {"mnuCorre", "", "&Tabelas", "", true, true},
        {"mnuGuias", "mnuCorre", "&Guias Quillaro", "", true, true},
        {"mnulstCorre", "mnuGuias", "&Listar Guias Quillaro", "", true, true},
        {"mnuInscorre", "mnuGuias", "&Nova Doro Quillaro", "Ctrl+N", true, true},
        {"mnutraco", "mnuCorre", "", "", true, true},
        {"mnuCliente", "mnuCorre", "&Clientes Expedidores", "", true, true},
        {"mnuRelatorio", "", "&Relatórios", "", true, true},
        {"mnuRelatGuias", "mnuRelatorio", "Relatório Resumo de &Guias", "", true, true},
        {"mnuRelatSFund", "mnuRelatorio", "Relatório Resumo de Serviços &Fundamentais", "", false, false},
        {"mnuRelatSEsp", "mnuRelatorio", "Relatório Resumo de Serviços &Especiais", "", false, false},
        {"mnuViewBrowser", "", "&Net", "", true, true},
        {"mnuOptions", "", "&Opções", "", true, true},
        {"mnuWindow", "", "&Janela", "", false, false},
        {"mnuWindowCascade", "mnuWindow", "&Cascata", "", true, false},
        {"mnuWindowTileHorizontal", "mnuWindow", "Mosaico &Horizontal", "", true, false},
        {"mnuWindowTileVertical", "mnuWindow", "Mosaico &Vertical", "", true, false},
        {"mnuWindowArrangeIcons", "mnuWindow", "&Arrumar Icons", "", true, false},
        {"mnuAjuda", "", "&Ajuda", "", true, true},
        {"mnuConteudoAjuda", "mnuAjuda", "Conteudo da Ajuda", "F1", true, true},
        {"mnuAcerca", "mnuAjuda", "Acerca de", "", true, true},
    };

    // Each menu holds exactly the listed items, in order.
    std::map<std::string, QStringList> expected;
    for (const Entry& e : tree) expected[e.parent] << QString::fromUtf8(e.name);
    for (const auto& [parent, names] : expected) {
        const QList<QAction*> actions = parent.empty()
                                            ? main_->menuBar()->actions()
                                            : Named<QMenu>(main_, QString::fromStdString(parent))->actions();
        QStringList got;
        for (QAction* a : actions) got << (a->menu() ? a->menu()->objectName() : a->objectName());
        EXPECT_EQ(got, names) << "menu " << parent;
    }

    for (const Entry& e : tree) {
        QAction* a = item(e.name);
        if (!a) continue;
        const QString caption = QString::fromUtf8(e.caption);
        if (caption.isEmpty()) EXPECT_TRUE(a->isSeparator()) << e.name;
        else EXPECT_EQ(a->text(), caption) << e.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(e.shortcut))) << e.name;
        EXPECT_EQ(a->isVisible(), e.visible) << e.name;
        EXPECT_EQ(a->isEnabled(), e.enabled) << e.name;
    }
}

TEST_F(MainWindowTest, ToolbarAfterStart) {
    struct Button {
        int style;  // 0 button, 3 separator, 4 placeholder
        const char* key;
        int image;
        const char* tip;
        bool visible;
        bool enabled;
    };
    const std::vector<Button> bar = {
        {4, "", 0, "", true, true},
        {0, "sair", 1, "Sair !", true, true},
        {3, "", 0, "", true, true},
        {0, "exportar", 2, "Exportar Registos ", false, false},
        {3, "", 0, "", true, true},
        {3, "", 0, "", false, true},
        {3, "", 0, "", false, true},
        {0, "lstClientes", 3, "Clientes Expedidores", true, true},
        {3, "", 0, "", false, true},
        {0, "lstCorres", 4, "Listar Guias de Quillaros", true, true},
        {0, "insCorres", 5, "Nova Doro Quillaros", true, true},
        {4, "", 0, "", true, true},
        {3, "", 0, "", true, false},
        {0, "rptGuias", 12, "Relatorio Resumo de Guias", true, true},
        {0, "rptfund", 11, "Relatorio Resumo de Serviços Fundamentais", false, true},
        {0, "rptesp", 10, "Relatorio Resumo de Serviços Especiais", false, true},
        {3, "", 0, "", true, true},
        {3, "", 0, "", true, true},
        {0, "Internet", 8, "Net", true, true},
        {3, "", 0, "", true, true},
        {3, "", 0, "", true, true},
        {0, "ajuda", 6, "Ajuda", true, true},
    };
    shell::ButtonBar* tlb = main_->tlbPrin();
    EXPECT_EQ(tlb->objectName(), QStringLiteral("tlbPrin"));
    ASSERT_EQ(tlb->ButtonCount(), static_cast<int>(bar.size()));
    EXPECT_EQ(tlb->iconSize(), QSize(32, 32));
    for (size_t i = 0; i < bar.size(); ++i) {
        const Button& b = bar[i];
        QAction* a = tlb->Button(static_cast<int>(i + 1));
        const std::string at = "button " + std::to_string(i + 1);
        EXPECT_EQ(shell::ButtonBar::StyleOf(a), b.style) << at;
        EXPECT_EQ(shell::ButtonBar::Key(a), QString::fromUtf8(b.key)) << at;
        EXPECT_EQ(shell::ButtonBar::ImageOf(a), b.image) << at;
        EXPECT_EQ(a->isSeparator(), b.style == 3) << at;
        if (b.style == 0) {
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.tip)) << at;
            EXPECT_FALSE(a->icon().isNull()) << at;
        }
        EXPECT_EQ(a->isVisible(), b.visible) << at;
        // A hidden button cannot be used; its own enabled state shows once shown.
        if (!b.visible) {
            EXPECT_FALSE(a->isEnabled()) << at;
            a->setVisible(true);
        }
        EXPECT_EQ(a->isEnabled(), b.enabled) << at;
        a->setVisible(b.visible);
    }
    EXPECT_FALSE(tlb->Button(0));
    EXPECT_FALSE(tlb->Button(23));
}

TEST_F(MainWindowTest, ExitQuestionNoKeepsEverythingYesUnloadsEverything) {
    auto* child = new StandIn;
    shell::Register(QStringLiteral("frmLista"), [child] { return child; });
    item("mnulstCorre")->trigger();
    ASSERT_EQ(shell::LoadedCount(), 2);

    struct Way {
        const char* what;
        std::function<void()> ask;
    };
    const std::vector<Way> ways = {
        {"menu", [this] { item("mnuSair")->trigger(); }},
        {"toolbar", [this] { main_->tlbPrin()->ButtonByKey(QStringLiteral("sair"))->trigger(); }},
    };
    for (const Way& w : ways) {
        script_->messages.clear();
        script_->answers.push_back(core::dialogs::vbNo);
        w.ask();
        ASSERT_EQ(script_->messages.size(), 1) << w.what;
        const core::dialogs::MessageRequest& m = script_->messages[0];
        EXPECT_EQ(m.text, QStringLiteral("Deseja sair da Aplicação?")) << w.what;
        EXPECT_EQ(m.title, QStringLiteral("Zirazovaradivire")) << w.what;
        EXPECT_EQ(m.icon, core::dialogs::Icon::Question) << w.what;
        EXPECT_EQ(m.buttons, (QVector<int>{core::dialogs::vbYes, core::dialogs::vbNo})) << w.what;
        ProcessEvents();
        EXPECT_TRUE(MDICorre::IfLoaded() && main_->isVisible()) << w.what;
        EXPECT_EQ(shell::LoadedCount(), 2) << w.what;
        EXPECT_TRUE(child->isVisible()) << w.what;
    }

    script_->answers.push_back(core::dialogs::vbYes);
    main_->tlbPrin()->ButtonByKey(QStringLiteral("sair"))->trigger();
    EXPECT_EQ(shell::LoadedCount(), 0);
    EXPECT_FALSE(MDICorre::IfLoaded());
    ProcessEvents();
}

TEST_F(MainWindowTest, CloseBoxDoesNotAsk) {
    main_->close();
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_FALSE(MDICorre::IfLoaded());
    EXPECT_EQ(shell::LoadedCount(), 0);
    ProcessEvents();
}

TEST_F(MainWindowTest, EveryWindowTheCommandsOpenExists) {
    Module1::RegisterForms();
    for (const char* name : {"frmLista", "frmLstCliente", "frmDataGrid", "frmAcerca", "frmCorresRes", "frmImportacao",
                             "frmConfiguracao", "frmCliente", "frmExport", "frmDoSelect"})
        EXPECT_TRUE(shell::IsRegistered(QString::fromLatin1(name))) << name;
}

TEST_F(MainWindowTest, ToolbarKeysReachTheirWindows) {
    struct Route {
        const char* key;
        const char* form;
        bool child;
        QVariantList params;
    };
    const std::vector<Route> routes = {
        {"lstClientes", "frmLstCliente", true, {}},
        {"lstCorres", "frmLista", true, {}},
        {"rptGuias", "frmDataGrid", true, {}},
        {"acerca", "frmAcerca", true, {}},
        {"insCorres", "frmCorresRes", false, {0, 0}},
        {"insClientes", "frmCliente", false, {}},
    };
    for (const Route& r : routes) {
        StandIn* made = nullptr;
        const bool modal = !r.child;
        shell::Register(QString::fromUtf8(r.form), [&made, modal] {
            made = modal ? new ClosingStandIn : new StandIn;
            return made;
        });
        script_->messages.clear();
        const int before = shell::LoadedCount();
        main_->tlbPrin_ButtonClick(QString::fromUtf8(r.key));
        ASSERT_TRUE(made) << r.key;
        EXPECT_TRUE(script_->messages.isEmpty()) << r.key;
        EXPECT_EQ(made->params, r.params) << r.key;
        if (r.child) {
            ASSERT_TRUE(made->SubWindow()) << r.key;
            EXPECT_EQ(made->SubWindow()->mdiArea(), main_->MdiArea()) << r.key;
            EXPECT_EQ(shell::LoadedCount(), before + 1) << r.key;
        } else {
            EXPECT_TRUE(made->IsUnloaded()) << r.key;
            EXPECT_EQ(shell::LoadedCount(), before) << r.key;
            ProcessEvents();
        }
    }
    EXPECT_EQ(Module1::gOperacao, "INSERIR") << "the customer editor's mode is set before it opens";
    // Nothing for the export button and for unknown keys.
    script_->messages.clear();
    const int before = shell::LoadedCount();
    for (const char* key : {"exportar", "Sair", "", "rptfund"}) main_->tlbPrin_ButtonClick(QString::fromUtf8(key));
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_EQ(shell::LoadedCount(), before);
}

TEST_F(MainWindowTest, HelpOpensTheShippedPages) {
    item("mnuConteudoAjuda")->trigger();
    auto* help = main_->findChild<app::HelpWindow*>();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->parentWidget(), main_);
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Quillaros")));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Deseja sair da Aplicação?")));
    // The buttons' captions as the clerk sees them: no access-key marker.
    const QString shown = help->Browser()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Sair (Esc)")));
    EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("&\\w"))))
        << shown.mid(shown.indexOf(QRegularExpression(QStringLiteral("&\\w"))), 20).toStdString();
    // The toolbar's help reuses the same window; the help is not one of the forms.
    main_->tlbPrin()->ButtonByKey(QStringLiteral("ajuda"))->trigger();
    EXPECT_EQ(main_->findChildren<app::HelpWindow*>().size(), 1);
    EXPECT_EQ(shell::LoadedCount(), 1);

    // Links between the help's pages stay in it; other addresses go to the browser.
    emit help->Browser()->anchorClicked(QUrl(QStringLiteral("#menus")));
    EXPECT_EQ(help->Browser()->source(), QUrl(QStringLiteral("qrc:/help/GuiaQuillaros.html#menus")));
    EXPECT_TRUE(script_->urls.isEmpty());
    emit help->Browser()->anchorClicked(QUrl(QStringLiteral("https://www.example.test/")));
    EXPECT_EQ(script_->urls, QVector<QUrl>{QUrl(QStringLiteral("https://www.example.test/"))});
}

namespace {

// A caption without its access-key marker.
QString Plain(QString caption) { return caption.remove(QLatin1Char('&')); }

// The text of the help page's blocks from `first` to `last` as the clerk
// sees it, each underlined letter written with the marker before it, as the
// program writes its captions ("<u>I</u>nserir" gives "&Inserir").
QString Shown(const QTextBlock& first, const QTextBlock& last) {
    QString text;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (b != first) text += QLatin1Char(' ');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().fontUnderline()) text += f.text();
            else
                for (QChar c : f.text()) text += QLatin1Char('&') + c;
        }
        if (b == last) break;
    }
    return text;
}
QString Shown(const QTextTableCell& cell) {
    QTextDocument* page = cell.firstCursorPosition().document();
    return Shown(page->findBlock(cell.firstPosition()), page->findBlock(cell.lastPosition()));
}

// The captions a cell names, separated by `separators`, without the key
// noted after them ("Nova Doro Quillaro (Ctrl+N)", "Sair (Esc)").
QStringList Listed(const QString& cell, const QString& separators) {
    QStringList names;
    for (QString name : cell.split(QRegularExpression(separators), Qt::SkipEmptyParts))
        names << name.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)$"))).trimmed();
    return names;
}

}  // namespace

// Every caption the help names (the menus and their entries, the windows'
// buttons, and the captions quoted in its texts) is shown as the program
// shows it, its access key underlined: each is compared with the text of
// the program's own menu entry or button.
TEST_F(MainWindowTest, TheHelpShowsEveryCaptionWithItsAccessKey) {
    // The program's captions by where they stand, without their keys: a
    // menu's path from the menu bar ("Tabelas › Guias Quillaro"), a
    // window's button under the name the help gives the window.
    std::map<QString, QString> captions;
    auto buttons = [&](QWidget* form, std::initializer_list<const char*> windows) {
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            for (const char* window : windows) captions[QString::fromUtf8(window) + " › " + Plain(b->text())] = b->text();
    };
    buttons(shell::Instance<frmCorresRes>(), {"Guia"});
    buttons(shell::Instance<frmInCon>(), {"Linha de Produto"});
    buttons(shell::Instance<frmLista>(), {"Listar Guias"});
    buttons(shell::Instance<frmLstCliente>(), {"Clientes Expedidores"});
    buttons(shell::Instance<frmDataGrid>(), {"Relatório Resumo de Guias"});
    buttons(shell::Instance<frmConfiguracao>(), {"Opções"});
    buttons(shell::Instance<frmImportacao>(), {"Importar"});
    buttons(shell::Instance<frmAcerca>(), {"Acerca de"});
    shell::UnloadAll();
    ProcessEvents();
    const std::function<void(const QString&, const QList<QAction*>&)> menus = [&](const QString& path,
                                                                                const QList<QAction*>& entries) {
        for (QAction* a : entries) {
            const QString at = path.isEmpty() ? Plain(a->text()) : path + " › " + Plain(a->text());
            captions[at] = a->text();
            if (a->menu()) menus(at, a->menu()->actions());
        }
    };
    menus(QString(), main_->menuBar()->actions());

    item("mnuConteudoAjuda")->trigger();
    auto* help = main_->findChild<app::HelpWindow*>();
    ASSERT_TRUE(help);
    QTextDocument* page = help->Browser()->document();
    int menusSeen = 0, buttonsSeen = 0, quotedSeen = 0;
    auto expectShown = [&](const QString& at, const QString& shown, int& seen) {
        const auto caption = captions.find(at);
        if (caption == captions.end()) {
            ADD_FAILURE() << "the help names \"" << at.toStdString() << "\", which the program does not show";
            return;
        }
        EXPECT_EQ(shown.toStdString(), caption->second.toStdString()) << at.toStdString();
        ++seen;
    };

    // The tables of the menus and of the windows' commands.
    for (QTextFrame* frame : page->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        const QString heading = Shown(table->cellAt(0, 0)) + QLatin1Char('|') + Shown(table->cellAt(0, 1));
        QStringList places;  // the row's menu, or its windows (a blank cell: the row's above)
        for (int r = 1; r < table->rows(); ++r) {
            const QString first = Shown(table->cellAt(r, 0));
            const QString second = Shown(table->cellAt(r, 1));
            if (heading == QStringLiteral("Menu|Comando")) {
                if (!first.isEmpty()) {
                    places = QStringList{Plain(first)};
                    expectShown(places[0], first, menusSeen);
                }
                QString path = places.value(0);
                for (const QString& entry : Listed(second, QStringLiteral(" › "))) {
                    path += " › " + Plain(entry);
                    expectShown(path, entry, menusSeen);
                }
            } else if (heading == QStringLiteral("Janela|Comando")) {
                if (!first.isEmpty()) places = first.split(QStringLiteral(", "));
                for (const QString& window : places)
                    for (const QString& command : Listed(second, QStringLiteral(", | / ")))
                        expectShown(window + " › " + Plain(command), command, buttonsSeen);
            }
        }
    }
    // The captions quoted in the texts, as any of the program's shows them;
    // other quoted texts (messages, the line dialog's title) are no caption.
    const QRegularExpression quoted(QStringLiteral("«([^»]*)»"));
    for (QTextBlock b = page->begin(); b.isValid(); b = b.next()) {
        for (auto m = quoted.globalMatch(Shown(b, b)); m.hasNext();) {
            const QString shown = m.next().captured(1);
            QStringList same;
            for (const auto& [at, caption] : captions)
                if (Plain(caption) == Plain(shown) && !same.contains(caption)) same << caption;
            if (same.isEmpty()) continue;
            EXPECT_TRUE(same.contains(shown)) << "«" << shown.toStdString() << "» is shown by the program as "
                                              << same.join(QStringLiteral(" or ")).toStdString();
            ++quotedSeen;
        }
    }
    EXPECT_GT(menusSeen, 0);
    EXPECT_GT(buttonsSeen, 0);
    EXPECT_GT(quotedSeen, 0);
}

TEST_F(MainWindowTest, NetOpensTheOperatorsAddressFromTheSettings) {
    item("mnuViewBrowser")->trigger();
    writeIni("[Quillaro]\nConn=X\nNetURL=https://operador.example.test/clientes\n");
    main_->tlbPrin()->ButtonByKey(QStringLiteral("Internet"))->trigger();
    ASSERT_EQ(script_->urls.size(), 2);
    EXPECT_EQ(script_->urls[0], QUrl(QString::fromUtf8(Module1::kDefaultNetAddress)));
    EXPECT_EQ(script_->urls[1], QUrl(QStringLiteral("https://operador.example.test/clientes")));
}

// On a machine where the desktop opens no address (no browser), the clerk
// is told so, with the address: from "Net", the toolbar's "Internet" and a
// link of the help's pages alike.
TEST_F(MainWindowTest, AnAddressTheDesktopCannotOpenIsToldWithTheAddress) {
    const QString net = QString::fromUtf8(Module1::kDefaultNetAddress);
    const std::vector<std::pair<std::function<void()>, QString>> openings = {
        {[&] { item("mnuViewBrowser")->trigger(); }, net},
        {[&] { main_->tlbPrin()->ButtonByKey(QStringLiteral("Internet"))->trigger(); }, net},
        {[&] {
             item("mnuConteudoAjuda")->trigger();
             auto* help = main_->findChild<app::HelpWindow*>();
             ASSERT_TRUE(help);
             emit help->Browser()->anchorClicked(QUrl(QStringLiteral("https://www.example.test/")));
         },
         QStringLiteral("https://www.example.test/")},
    };
    for (const auto& [open, address] : openings) {
        SCOPED_TRACE(address.toStdString());
        script_->messages.clear();
        script_->opens = {false};
        open();
        ASSERT_EQ(script_->messages.size(), 1);
        EXPECT_EQ(script_->messages[0].text, QStringLiteral("Não foi possível abrir a página:\r\n") + address);
        EXPECT_EQ(script_->messages[0].title, QStringLiteral("Doro Quillaros"));
        EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Exclamation);
        EXPECT_EQ(script_->urls.last(), QUrl(address));
    }
    // An address the desktop opens says nothing.
    script_->messages.clear();
    item("mnuViewBrowser")->trigger();
    EXPECT_TRUE(script_->messages.isEmpty());
}

// The desktop's opener (xdg-open) starts but finds no browser: "Net" tells
// the clerk when it ends so, with the address; the window goes on while it
// runs (an opener may wait for the browser it started), and one that ends
// well says nothing.
TEST_F(MainWindowTest, NetTellsTheClerkWhenTheDesktopsOpenerFindsNoBrowser) {
    testsupport::TempDir bin;
    const std::string go = bin.file("go");
    const std::string opener = bin.file("xdg-open");
    // It waits for the test's word (a minute at most, so that a program
    // waiting for it does not wait for ever), then ends with the status the
    // word gives.
    testsupport::WriteFile(opener, "#!/bin/sh\nn=0\nwhile [ ! -e '" + go + "' ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n"
                                   "[ -e '" + go + "' ] || exit 0\nexit $(cat '" + go + "')\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    const testsupport::ScopedEnv path("PATH", bin.path().string() + ":" + qEnvironmentVariable("PATH").toStdString());
    // The Qt back end's opening, its message scripted.
    const std::shared_ptr<core::dialogs::Backend> real = shell::QtBackend();
    script_->openWith = [real](const QUrl& url) { return real->OpenUrl(url); };
    const QString net = QString::fromUtf8(Module1::kDefaultNetAddress);
    for (const char* status : {"0", "3"}) {
        SCOPED_TRACE(std::string("the opener ends with status ") + status);
        std::filesystem::remove(go);
        script_->messages.clear();
        item("mnuViewBrowser")->trigger();
        ProcessEvents();
        EXPECT_EQ(QCoreApplication::instance()->findChildren<QProcess*>().size(), 1) << "the opener still runs";
        EXPECT_TRUE(script_->messages.isEmpty()) << "told while the opener runs";
        testsupport::WriteFile(go, status);
        // Ended, the program keeps nothing of it.
        ASSERT_TRUE(WaitUntil([] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); }));
        if (std::string(status) == "0") {
            EXPECT_TRUE(script_->messages.isEmpty());
            continue;
        }
        ASSERT_EQ(script_->messages.size(), 1);
        EXPECT_EQ(script_->messages[0].text, QStringLiteral("Não foi possível abrir a página:\r\n") + net);
        EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Exclamation);
    }
}

TEST_F(MainWindowTest, LogoKeepsToTheRightEdge) {
    QFrame* logo = main_->FrmOrvaneLogo();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(129, 41));
    for (int width : {1000, 640, 300, 100}) {
        main_->resize(width, 500);
        ProcessEvents();
        EXPECT_EQ(logo->x(), main_->width() - 129 - 10) << width;
        EXPECT_EQ(logo->y(), 0) << width;
    }
}

TEST_F(MainWindowTest, RightClickOnTheMenuBarOffersNoPopup) {
    // Qt's own popup of a main window (for its menu bar, toolbars and docks)
    // would offer to hide the toolbar.
    main_->show();
    EXPECT_EQ(main_->createPopupMenu(), nullptr);
    QMenuBar* bar = main_->menuBar();
    const QPoint at(bar->width() - 5, bar->height() / 2);  // right of the menus
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &click);
    ProcessEvents();
    EXPECT_FALSE(QApplication::activePopupWidget());
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_TRUE(main_->tlbPrin()->isVisibleTo(main_));
}

TEST_F(MainWindowTest, TheWindowEndsOnceAndOnlyByBeingClosed) {
    struct Way {
        const char* what;
        std::function<void(MDICorre*)> close;
    };
    const std::vector<Way> ways = {
        {"Sair, answered yes",
         [this](MDICorre* w) {
             script_->answers.push_back(core::dialogs::vbYes);
             w->Sair();
         }},
        {"close box", [](MDICorre* w) { w->close(); }},
        {"unloaded while shown", [](MDICorre*) { MDICorre::Unload(); }},
        {"unloaded never shown", [](MDICorre*) { MDICorre::Unload(); }},
    };
    for (const Way& way : ways) {
        MDICorre* w = MDICorre::Instance();
        if (std::string(way.what) != "unloaded never shown") w->show();
        auto* child = new StandIn;
        shell::Register(QStringLiteral("frmLista"), [child] { return child; });
        shell::ShowChild(QStringLiteral("frmLista"));
        QPointer<MDICorre> watch(w);
        QPointer<StandIn> watchChild(child);
        int ends = 0;
        QObject::connect(w, &QObject::destroyed, [&ends] { ++ends; });

        way.close(w);
        EXPECT_FALSE(MDICorre::IfLoaded()) << way.what << ": no longer loaded once closed";
        EXPECT_EQ(shell::LoadedCount(), 0) << way.what;
        ProcessEvents();
        EXPECT_FALSE(watch) << way.what << ": deleted by its close";
        EXPECT_FALSE(watchChild) << way.what;
        EXPECT_EQ(ends, 1) << way.what;
        MDICorre::Unload();  // nothing left to close
        ProcessEvents();
        EXPECT_EQ(ends, 1) << way.what;
    }
}

TEST_F(MainWindowTest, AnAccessKeyOfTheChildWindowsButtonsGoesToThemNotToTheMenu) {
    // The guide list's "&Alterar", "&Refrescar" and "&Remover" share their
    // letters with the menus "&Ajuda" and "&Relatórios".
    int clicks[4] = {};
    QPushButton* b[4] = {};
    shell::Register(QStringLiteral("frmLista"), [&] {
        auto* f = new StandIn;
        const char* captions[] = {"&Refrescar", "&Alterar", "&Remover", "&Visualizar"};
        for (int i = 0; i < 4; ++i) {
            b[i] = new QPushButton(QString::fromUtf8(captions[i]), f);
            b[i]->move(10 + 90 * i, 10);
            QObject::connect(b[i], &QPushButton::clicked, f, [c = &clicks[i]] { ++*c; });
        }
        return f;
    });
    main_->tlbPrin_ButtonClick(QStringLiteral("lstCorres"));
    main_->show();
    QApplication::setActiveWindow(main_);
    ProcessEvents();
    ASSERT_TRUE(main_->MdiArea()->activeSubWindow());
    QMenu* ajuda = item("mnuAjuda")->menu();
    QMenu* relatorios = item("mnuRelatorio")->menu();
    ASSERT_TRUE(ajuda && relatorios);

    // Each check waits for what the key must bring about.
    auto type = [&](Qt::Key key) {
        QTest::keyClick(main_->MdiArea()->activeSubWindow()->widget(), key, Qt::AltModifier);
        ProcessEvents();
    };
    type(Qt::Key_A);
    EXPECT_TRUE(WaitUntil([&] { return clicks[1] == 1; })) << "Alt+A did not click \"&Alterar\"";
    EXPECT_FALSE(ajuda->isVisible()) << "Alt+A opened the menu instead of clicking \"&Alterar\"";
    ajuda->hide();
    type(Qt::Key_A);
    EXPECT_TRUE(WaitUntil([&] { return clicks[1] == 2; })) << "every press, not every other one";

    // Two buttons of the window on R: the key goes from one to the other and
    // clicks neither.
    type(Qt::Key_R);
    EXPECT_FALSE(relatorios->isVisible());
    relatorios->hide();
    QWidget* first = QApplication::focusWidget();
    EXPECT_TRUE(first == b[0] || first == b[2]);
    type(Qt::Key_R);
    QWidget* second = QApplication::focusWidget();
    EXPECT_TRUE(second == b[0] || second == b[2]);
    EXPECT_NE(first, second);
    EXPECT_FALSE(relatorios->isVisible());
    relatorios->hide();

    type(Qt::Key_V);
    EXPECT_TRUE(WaitUntil([&] { return clicks[3] == 1; })) << "a key of the window alone still works";
    // An animated click of either R press would have come before V's.
    EXPECT_EQ(clicks[0] + clicks[2], 0);
}

// The child window's button pressed by the access key it shares with a
// menu ("&Alterar" and "&Ajuda") acts as the key arrives, as any button
// pressed by its key does: the digits typed right after reach the box its
// action puts the cursor in, every one, however the window system gives
// them.
TEST_F(MainWindowTest, AChildWindowsButtonPressedByASharedKeyActsAsTheKeyArrives) {
    QLineEdit* box = nullptr;
    shell::Register(QStringLiteral("frmLista"), [&] {
        auto* f = new StandIn;
        auto* alterar = new QPushButton(QStringLiteral("&Alterar"), f);
        box = new QLineEdit(f);
        box->move(10, 60);
        QObject::connect(alterar, &QPushButton::clicked, f, [&] {
            box->clear();
            box->setFocus();
        });
        return f;
    });
    main_->tlbPrin_ButtonClick(QStringLiteral("lstCorres"));
    ASSERT_TRUE(ShowActive(main_));
    ASSERT_TRUE(main_->MdiArea()->activeSubWindow());
    for (const bool x11 : {false, true}) {
        SCOPED_TRACE(x11 ? "as X11 gives the keys, in reads of 4" : "as Qt gives them");
        box->setText(QStringLiteral("7"));
        main_->MdiArea()->activeSubWindow()->widget()->setFocus();
        KeyScript keys;
        if (x11) keys.AsX11().InReadsOf(4);
        EXPECT_TRUE(keys.Tap(Qt::Key_A, Qt::AltModifier).Type(QStringLiteral("42"), 1).Run());
        EXPECT_EQ(box->text().toStdString(), "42");
        EXPECT_FALSE(item("mnuAjuda")->menu()->isVisible()) << "Alt+A opened the menu";
    }
}

// ---------------------------------------------------------------- places

namespace {
// The frame of the form of that name while it is shown modal by `show`.
QRect FrameWhileModal(const char* name, const std::function<void()>& show, const std::function<void(QWidget*)>& leave) {
    QRect frame;
    QTimer::singleShot(0, [&] {
        QWidget* f = shell::IfLoaded(QString::fromLatin1(name));
        if (!f) return;
        frame = f->frameGeometry();
        leave(f);
    });
    show();
    return frame;
}
}  // namespace

// The modal windows stand in the main window's client area (below its menu
// and toolbar), where their positions put them, never at the screen's edge.
TEST_F(MainWindowTest, ModalWindowsStandInsideTheMainWindowsClientArea) {
    main_->move(140, 90);
    ProcessEvents();
    const QRect area = shell::MainClientArea();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_GT(area.top(), main_->geometry().top() + main_->menuBar()->height()) << "below the menu and toolbar";

    // The customer editor: Left 0, Top 300 twips.
    Module1::gOperacao = "INSERIR";
    const QRect editor = FrameWhileModal("frmCliente", [] { shell::ShowModal(QStringLiteral("frmCliente")); },
                                         [](QWidget* f) { static_cast<shell::QuillarForm*>(f)->Unload(); });
    EXPECT_EQ(editor.topLeft(), area.topLeft() + QPoint(0, 20));
    EXPECT_TRUE(area.contains(editor)) << "editor " << editor.x() << "," << editor.y() << " " << editor.width()
                                       << "x" << editor.height();

    // A form without a position: in the middle of the area.
    shell::Register(QStringLiteral("frmConfiguracao"), [] {
        auto* f = new StandIn();
        f->resize(300, 200);
        return f;
    });
    const QRect settings = FrameWhileModal("frmConfiguracao", [] { shell::ShowModal(QStringLiteral("frmConfiguracao")); },
                                           [](QWidget* f) { static_cast<shell::QuillarForm*>(f)->Unload(); });
    EXPECT_EQ(settings.center(), area.center());
    EXPECT_TRUE(area.contains(settings));
}

namespace {
// The setting that runs a fresh process of this program on the offscreen
// platform with one screen of that size (its windows framed, as the
// platform frames them, 2 pixels a side), written in `dir`.
std::pair<std::string, std::string> OffscreenScreen(const testsupport::TempDir& dir, int width, int height) {
    const std::string path = dir.file("screen.json");
    testsupport::WriteFile(path, "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " +
                                     std::to_string(width) + ", \"height\": " + std::to_string(height) +
                                     ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    return {"QT_QPA_PLATFORM", "offscreen:configfile=" + path};
}
}  // namespace

namespace {
// The started program over the database, with one customer.
class SmallScreenTest : public StartedProgram<GuideFormTest> {
protected:
    SmallScreenTest() {
        addCliente(guidetest::Cliente{"1001", "Cliente Um"});
        start();
    }
};
}  // namespace

// On a screen of 1024x768 every modal window lies whole on the screen, its
// frame included, wherever the clerk has put the main window: the guide form,
// taller than the room below the main window's toolbar, rises over it; the
// windows opened from the guide form and the help as well.
TEST_F(SmallScreenTest, EveryWindowLiesWholeOnTheScreen) {
    const testsupport::TempDir screenDir;
    if (!testsupport::InFreshProcess()) return testsupport::RunInFreshProcess({OffscreenScreen(screenDir, 1024, 768)});
    const QRect screen = main_->screen()->availableGeometry();
    ASSERT_EQ(screen, QRect(0, 0, 1024, 768));
    const auto onScreen = [&](const char* name, const QRect& frame) {
        ASSERT_FALSE(frame.isEmpty()) << name << " was not shown: " << messageTexts().join("|").toStdString();
        EXPECT_TRUE(screen.contains(frame)) << name << " " << frame.x() << "," << frame.y() << " " << frame.width()
                                            << "x" << frame.height();
    };
    const auto unload = [](QWidget* f) { static_cast<shell::QuillarForm*>(f)->Unload(); };
    Module1::gOperacao = "INSERIR";
    for (const QPoint& at : {QPoint(0, 0), QPoint(0, 60), QPoint(20, 140), QPoint(300, 400)}) {
        SCOPED_TRACE("main window at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        main_->move(at);
        ProcessEvents();
        onScreen("frmCliente", FrameWhileModal("frmCliente", [] { shell::ShowModal(QStringLiteral("frmCliente")); }, unload));
        onScreen("frmConfiguracao", FrameWhileModal("frmConfiguracao", [&] { item("mnuOptions")->trigger(); }, unload));
        onScreen("frmImportacao", FrameWhileModal("frmImportacao", [&] { item("mnuRaizImportar")->trigger(); }, unload));
        QRect line, select;
        onScreen("frmCorresRes", FrameWhileModal("frmCorresRes", [&] { item("mnuInscorre")->trigger(); },
                                                 [&](QWidget* guide) {
                                                     line = FrameWhileModal(
                                                         "frmInCon",
                                                         [&] { Named<QPushButton>(guide, "cmdOpe_0")->click(); },
                                                         [](QWidget* f) { Named<QPushButton>(f, "cmdCom_2")->click(); });
                                                     select = FrameWhileModal(
                                                         "frmDoSelect",
                                                         [&] { Named<QPushButton>(guide, "cmdLista_0")->click(); },
                                                         unload);
                                                     unload(guide);
                                                 }));
        onScreen("frmInCon", line);
        onScreen("frmDoSelect", select);
    }
    item("mnuConteudoAjuda")->trigger();
    auto* help = main_->findChild<app::HelpWindow*>();
    ASSERT_TRUE(help);
    onScreen("HelpWindow", help->frameGeometry());
}

namespace {
class LineDialogPlaceTest : public LineTest {};
}  // namespace

// The line dialog: Left 0, Top 3000 twips of the client area, over the
// guide form's lines, inside the main window (on a screen that holds the
// main window where it stands).
TEST_F(LineDialogPlaceTest, TheLineDialogStandsInsideTheMainWindow) {
    const testsupport::TempDir screenDir;
    if (!testsupport::InFreshProcess()) return testsupport::RunInFreshProcess({OffscreenScreen(screenDir, 1280, 1024)});
    MDICorre* main = MDICorre::Instance();
    main->move(140, 90);
    main->show();
    ProcessEvents();
    const QRect area = shell::MainClientArea();
    host_.operacao = 1;
    com::Ref<_cls_Guia_Linha> linha = host_.NovaLinha();
    const QRect dialog = FrameWhileModal(
        "frmInCon", [&] { linedialog::AbreLinha(host_, linha, 0); },
        [](QWidget* f) { Named<QPushButton>(f, "cmdCom_2")->click(); });
    EXPECT_EQ(dialog.topLeft(), area.topLeft() + QPoint(0, 200));
    EXPECT_TRUE(area.contains(dialog)) << "dialog " << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x"
                                       << dialog.height();
}
