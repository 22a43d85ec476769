// The groundwork of the forms: the dialog seam, one instance per form, the
// code-list combo, the progress bar object and a box's stored text.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTableView>
#include <QTreeView>

#include <cstdlib>
#include <functional>

#include "ado/ado.h"
#include "com/object.h"
#include "../program_fixture.h"
#include "guidelist/guide_list_rules.h"
#include "app/MDICorre.h"
#include "shell/code_combo.h"
#include "shell/forms.h"
#include "shell/key_filters.h"
#include "shell/progress_object.h"
#include "shell/stored_text.h"
#include "app/qt_portuguese.h"
#include "shell/grid_columns.h"

using GroundworkTest = ProgramTest;

// ---------------------------------------------------------------- dialogs

TEST(Dialogs, MessageStylesDecode) {
    using namespace core::dialogs;
    struct Case {
        int style;
        Icon icon;
        QVector<int> buttons;
        int defaultButton;
    };
    const std::vector<Case> cases = {
        {vbOKOnly, Icon::None, {vbOK}, vbOK},
        {vbCritical, Icon::Critical, {vbOK}, vbOK},
        {vbYesNo + vbQuestion, Icon::Question, {vbYes, vbNo}, vbYes},
        {vbYesNo + vbQuestion + vbDefaultButton2, Icon::Question, {vbYes, vbNo}, vbNo},
        {vbYesNoCancel + vbExclamation + vbDefaultButton3, Icon::Exclamation, {vbYes, vbNo, vbCancel}, vbCancel},
        {vbOKCancel + vbInformation, Icon::Information, {vbOK, vbCancel}, vbOK},
        {vbAbortRetryIgnore + vbDefaultButton2, Icon::None, {vbAbort, vbRetry, vbIgnore}, vbRetry},
        {vbRetryCancel + vbDefaultButton3, Icon::None, {vbRetry, vbCancel}, vbRetry},  // no third button
    };
    for (const Case& c : cases) {
        const MessageRequest r = DescribeMessage(QStringLiteral("t"), c.style, QString());
        EXPECT_EQ(r.icon, c.icon) << c.style;
        EXPECT_EQ(r.buttons, c.buttons) << c.style;
        EXPECT_EQ(r.defaultButton, c.defaultButton) << c.style;
        EXPECT_EQ(r.title, QStringLiteral("Doro Quillaros")) << c.style;
    }
    EXPECT_EQ(DescribeMessage(QStringLiteral("t"), 0, QStringLiteral("Outro")).title, QStringLiteral("Outro"));
}

TEST(Dialogs, CommonDialogFiltersBecomeQtFilters) {
    struct Case {
        const char* in;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"Access Files (*.mdb)|*.mdb", "Access Files (*.mdb)"},
        {"Text Files (*.txt)|*.txt|Todos|*.*", "Text Files (*.txt);;Todos (*.*)"},
        {"Bases|*.mdb;*.accdb", "Bases (*.mdb *.accdb)"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(core::dialogs::QtFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(GroundworkTest, ScriptedDialogsAnswerInOrderAndNeverWait) {
    script_->answers = {core::dialogs::vbNo, core::dialogs::vbCancel};
    script_->inputs = {QStringLiteral("123"), std::nullopt};
    script_->files = {QStringLiteral("/tmp/copia.mdb")};

    EXPECT_EQ(core::dialogs::MsgBox(QStringLiteral("a"), core::dialogs::vbYesNo), core::dialogs::vbNo);
    EXPECT_EQ(core::dialogs::MsgBox(QStringLiteral("b"), core::dialogs::vbYesNoCancel), core::dialogs::vbCancel);
    EXPECT_EQ(core::dialogs::MsgBox(QStringLiteral("c"), core::dialogs::vbYesNo + core::dialogs::vbDefaultButton2), core::dialogs::vbNo)
        << "past the script: the default button";

    EXPECT_EQ(core::dialogs::InputBox(QStringLiteral("Número?")), QStringLiteral("123"));
    EXPECT_EQ(core::dialogs::InputBox(QStringLiteral("Número?")), QString()) << "cancelled";
    EXPECT_EQ(core::dialogs::InputBox(QStringLiteral("Número?")), QString()) << "past the script: cancelled";
    EXPECT_EQ(script_->inputRequests[0].title, QStringLiteral("Doro Quillaros"));

    EXPECT_EQ(core::dialogs::GetSaveFileName(QString(), QStringLiteral("Tarvelas200_5_3_13.mdb"),
                                       QStringLiteral("Access Files (*.mdb)|*.mdb")),
              std::optional<QString>(QStringLiteral("/tmp/copia.mdb")));
    EXPECT_EQ(core::dialogs::GetOpenFileName(QString(), QString(), QString()), std::nullopt);
    ASSERT_EQ(script_->fileRequests.size(), 2);
    EXPECT_EQ(script_->fileRequests[0].kind, core::dialogs::FileRequest::Save);
    EXPECT_EQ(script_->fileRequests[0].initialPath, QStringLiteral("Tarvelas200_5_3_13.mdb"));
    EXPECT_EQ(script_->fileRequests[1].kind, core::dialogs::FileRequest::Open);
}

// Message boxes, ours and those of Qt's own dialogs, show their whole title
// and break their text only where the text breaks its lines.
TEST_F(GroundworkTest, MessageBoxesShowTheirTitleAndKeepShortLinesWhole) {
    struct Case {
        const char* title;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"Importação de Base de Dados", "OK"},
        {"Parametrização", "Erro"},
        {"Doro Quillaros",
         "Tem 2 janelas da aplicação abertas.\rPara executar esta operação deverá fechar todas as janelas da "
         "aplicação !!!"},
        {"Atenção",
         "O serviço 4 - Contra Reembolso e 5 - Contra Reembolso em Numerario ,\r\nnão podem coexistir."},
        {"Cópia de Segurança", "copia.mdb já existe.\nDeseja substituir?"},
    };
    std::vector<std::pair<const Case*, std::unique_ptr<QMessageBox>>> boxes;
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        boxes.emplace_back(&c, shell::MakeMessageBox(
                                   core::dialogs::DescribeMessage(QString::fromUtf8(c.text), core::dialogs::vbExclamation, title),
                                   nullptr));
        // As Qt's file dialog asks whether to replace a file (its lines end with "\n").
        QString text = QString::fromUtf8(c.text);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        boxes.emplace_back(&c, std::make_unique<QMessageBox>(QMessageBox::Warning, title, text,
                                                             QMessageBox::Yes | QMessageBox::No));
    }
    for (auto& [c, box] : boxes) {
        const QString title = QString::fromUtf8(c->title);
        box->show();
        QCoreApplication::processEvents();
        // The title bar: the title in a bold face, an icon and three buttons.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 100) << c->title;
        auto* label = Named<QLabel>(box.get(), "qt_msgbox_label");
        ASSERT_TRUE(label);
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(line))
                << "broken: " << line.toStdString();
        EXPECT_LE(label->height(), label->fontMetrics().lineSpacing() * (lines.size() + 1)) << c->text;
        box->hide();
    }
}

// A box that its text widens after Qt has placed it stays centred on the
// window it belongs to, so a long question does not run past that window's
// edge.
TEST_F(GroundworkTest, MessageBoxesStayCentredOnTheirWindowWhenWidened) {
    QWidget owner;  // on the screen (the tests' is 800 wide)
    owner.setGeometry(20, 50, 760, 700);
    owner.show();
    QCoreApplication::processEvents();
    const std::vector<const char*> texts = {
        "OK",
        "Deseja sair da Aplicação?",
        "A acção de Importação irá remover a informação que se encontra atualmente na Base de Dados. Deseja "
        "continuar?",
    };
    for (const char* text : texts) {
        std::unique_ptr<QMessageBox> box = shell::MakeMessageBox(
            core::dialogs::DescribeMessage(QString::fromUtf8(text), core::dialogs::vbOKCancel + core::dialogs::vbInformation,
                                     QStringLiteral("Importação de informação")),
            &owner);
        box->show();
        QCoreApplication::processEvents();
        const QRect shown = box->geometry();
        EXPECT_LE(std::abs(shown.center().x() - owner.geometry().center().x()), 2) << text;
        EXPECT_LE(std::abs(shown.center().y() - owner.geometry().center().y()), 2) << text;
        EXPECT_TRUE(owner.geometry().contains(shown)) << text;
        box->hide();
    }
}

// Every message and input box stays inside a screen of 1024 by 768, its text
// whole (broken where a line is wider than the screen allows) and its
// buttons on the screen: the guide list's sort and filter boxes, and a
// message whose window stands at the screen's edge.
TEST_F(GroundworkTest, BoxesStayInsideTheScreenWithTheirWholeTextAndTheirButtons) {
    const QRect screen(0, 0, 1024, 768);
    const QString longLine = QStringLiteral(
        "Não foi possível gravar a Guia: a base de dados está a ser usada por outro programa neste momento, "
        "pelo que nada foi gravado; espere um pouco e tente de novo, ou feche o outro programa primeiro.");
    struct Case {
        const char* what;
        bool input;
        QString text;
        QRect owner;  // none: the box has no window
    };
    const std::vector<Case> cases = {
        {"sort box", true, guidelist::SortPrompt(), {}},
        {"filter box over a window at the corner", true, guidelist::FilterPrompt(), QRect(700, 500, 320, 260)},
        {"message of one long line", false, longLine, {}},
        {"short message over a window at the right edge", false, QStringLiteral("Deseja sair da Aplicação?"),
         QRect(900, 100, 120, 200)},
        {"long message over a window at the right edge", false, longLine, QRect(900, 100, 120, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget owner;
        if (!c.owner.isEmpty()) {
            owner.setGeometry(c.owner);
            owner.show();
        }
        QWidget* window = c.owner.isEmpty() ? nullptr : &owner;
        std::unique_ptr<QDialog> box;
        if (c.input)
            box = shell::MakeInputBox({c.text, QStringLiteral("Doro Quillaros"), QString()}, window);
        else
            box = shell::MakeMessageBox(core::dialogs::DescribeMessage(c.text, core::dialogs::vbOKCancel, QString()), window);
        box->show();
        QCoreApplication::processEvents();
        shell::FitBox(*box, screen);

        EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->frameGeometry().x() << "," << box->frameGeometry().y()
                                                           << " " << box->width() << "x" << box->height();
        QLabel* label = nullptr;
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text().startsWith(c.text.left(20))) label = l;
        ASSERT_TRUE(label);
        const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width())
                                                      : label->sizeHint().height();
        EXPECT_GE(label->height(), needed) << "the whole text shows";
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << "no line is cut";
        QStringList captions;
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_TRUE(screen.contains(onScreen) && box->geometry().contains(onScreen))
                << b->text().toStdString() << " at " << onScreen.x() << "," << onScreen.y();
            captions << b->text();
        }
        EXPECT_TRUE(captions.contains(QStringLiteral("OK")) && captions.contains(QStringLiteral("Cancelar")))
            << captions.join('|').toStdString();
        box->hide();
    }
}

// Qt's own dialogs speak Portuguese of Portugal, whatever the machine's
// locale is (the application object installs the catalogues).
TEST_F(GroundworkTest, QtsOwnDialogsArePortuguese) {
    if (!QFileInfo::exists(app::QtCataloguesFolder() + QStringLiteral("/qt_pt_PT.qm")))
        GTEST_SKIP() << "Qt's Portuguese catalogues (Debian package qt6-translations-l10n) are not installed in "
                     << app::QtCataloguesFolder().toStdString() << "; scripts/install-deps installs them";
    EXPECT_EQ(QLocale().language(), QLocale::Portuguese);
    EXPECT_EQ(QLocale().territory(), QLocale::Portugal);
    struct Case {
        const char* context;
        const char* source;
        const char* portuguese;
    };
    const std::vector<Case> cases = {
        {"QFileDialog", "Look in:", "Procurar em:"},
        {"QFileDialog", "File &name:", "&Nome do Ficheiro:"},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 já existe.\nDeseja substituir?"},
        {"QFileDialog", "&Save", "&Gravar"},
        {"QPlatformTheme", "Cancel", "Cancelar"},
        {"QPlatformTheme", "OK", "OK"},
        {"QDialogButtonBox", "&Cancel", "&Cancelar"},
        {"QAbstractFileIconProvider", "Folder", "Pasta"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.portuguese)) << c.source;
    // The file dialogs' dates, in the machine's locale as Qt reads it.
    if (qEnvironmentVariableIsEmpty("LC_ALL")) {
        const QDateTime when(QDate(2026, 12, 14), QTime(17, 25));
        EXPECT_EQ(QLocale::system().toString(when, QLocale::ShortFormat),
                  app::ProgramLocale().toString(when, QLocale::ShortFormat));
    }

    // The backup's file dialog, Qt's own (no desktop here): Portuguese, and
    // every column of its list whole.
    core::dialogs::FileRequest request;
    request.kind = core::dialogs::FileRequest::Save;
    request.title = QStringLiteral("Cópia de Segurança");
    request.initialPath = QDir::temp().filePath(QStringLiteral("Tarvelas200_5_3_13.mdb"));
    request.filter = QStringLiteral("Access Files (*.mdb)|*.mdb");
    std::unique_ptr<QFileDialog> dialog = shell::MakeFileDialog(request, nullptr);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    QCoreApplication::processEvents();
    QStringList labels;
    for (const QLabel* l : dialog->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Procurar em:"))) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("&Nome do Ficheiro:"))) << labels.join('|').toStdString();
    QStringList buttons;
    for (const QPushButton* b : dialog->findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Gravar"))) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancelar"))) << buttons.join('|').toStdString();
    auto* list = Named<QTreeView>(dialog.get(), "treeView");
    ASSERT_TRUE(list);
    const QHeaderView* header = list->header();
    int total = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(i), header->fontMetrics().horizontalAdvance(title)) << title.toStdString();
        total += header->sectionSize(i);
    }
    EXPECT_LE(total, list->viewport()->width()) << "the list shows every column whole";
    dialog->hide();
}

// ---------------------------------------------------------------- forms

namespace {

// A form that notes the order of what happens to it.
class Probe : public shell::QuillarForm {
public:
    explicit Probe(QStringList* log) : log_(log) { log_->push_back(QStringLiteral("load")); }
    ~Probe() override {
        log_->push_back(QStringLiteral("unload"));
        if (atUnload) atUnload(this);
    }
    void RequestParam(const QVariantList& args) override {
        log_->push_back(QStringLiteral("RequestParam %1").arg(args.size()));
    }
    bool closeOnShow = false;
    // Runs in the form's destructor.
    std::function<void(Probe*)> atUnload;

protected:
    void showEvent(QShowEvent* e) override {
        shell::QuillarForm::showEvent(e);
        log_->push_back(isModal() ? QStringLiteral("show modal") : QStringLiteral("show"));
        if (closeOnShow) QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }

private:
    QStringList* log_;
};

}  // namespace

TEST_F(GroundworkTest, OneInstancePerFormCreatedOnFirstUse) {
    QStringList log;
    int made = 0;
    shell::Register(QStringLiteral("frmLista"), [&] {
        ++made;
        return new Probe(&log);
    });
    EXPECT_EQ(shell::LoadedCount(), 0);
    MDICorre::Instance()->show();
    EXPECT_EQ(shell::LoadedCount(), 1);
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmLista")));
    EXPECT_FALSE(shell::Get(QStringLiteral("frmNinguem")));

    shell::QuillarForm* first = shell::ShowChild(QStringLiteral("frmLista"));
    ASSERT_TRUE(first);
    EXPECT_EQ(shell::ShowChild(QStringLiteral("frmLista")), first);
    EXPECT_EQ(shell::Get(QStringLiteral("frmLista")), first);
    EXPECT_EQ(made, 1);

    // A child window inside the main window, which it loaded.
    ASSERT_TRUE(MDICorre::IfLoaded());
    ASSERT_TRUE(first->SubWindow());
    EXPECT_EQ(MDICorre::IfLoaded()->MdiArea()->subWindowList(), QList<QMdiSubWindow*>{first->SubWindow()});
    EXPECT_EQ(shell::LoadedCount(), 2);

    // Unloaded: gone with its frame; the next use loads a new one.
    first->Unload();
    EXPECT_EQ(shell::LoadedCount(), 1);
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmLista")));
    ProcessEvents();
    EXPECT_TRUE(MDICorre::IfLoaded()->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(log, (QStringList{"load", "show", "unload"}));
    shell::QuillarForm* second = shell::Get(QStringLiteral("frmLista"));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(shell::LoadedCount(), 2) << "a loaded form counts while hidden";
    second->Unload();
    ProcessEvents();
}

TEST_F(GroundworkTest, ModalShowTakesItsParametersFirstAndReturnsWhenTheFormGoes) {
    QStringList log;
    shell::Register(QStringLiteral("frmCorresRes"), [&] {
        auto* p = new Probe(&log);
        p->closeOnShow = true;
        return p;
    });
    MDICorre::Instance()->show();
    log.clear();
    // Guarded: the unloaded form is deleted by the deferred deletions below.
    QPointer<shell::QuillarForm> f = shell::ShowModal(QStringLiteral("frmCorresRes"), {0, 0});
    log << QStringLiteral("returned");
    EXPECT_TRUE(f == nullptr || f->IsUnloaded());
    ProcessEvents();
    EXPECT_EQ(log, (QStringList{"load", "RequestParam 2", "show modal", "returned", "unload"}));
    EXPECT_FALSE(f) << "deleted once unloaded";
    EXPECT_EQ(shell::LoadedCount(), 1);
    EXPECT_FALSE(QApplication::activeModalWidget());
}

TEST_F(GroundworkTest, AFrameInDestructionIsNotTakenForTheFormsChildWindowFrame) {
    // A frame destroyed directly (as the main window's destructor destroys its
    // child windows) destroys its form from its own destructor; the form then
    // sees no frame, and never treats the half-destroyed object as one.
    QStringList log;
    const auto* notSeen = reinterpret_cast<const QMdiSubWindow*>(&log);
    const QMdiSubWindow* frameAtUnload = notSeen;
    shell::Register(QStringLiteral("frmLista"), [&] {
        auto* p = new Probe(&log);
        p->atUnload = [&](Probe* self) { frameAtUnload = self->SubWindow(); };
        return p;
    });
    shell::QuillarForm* f = shell::ShowChild(QStringLiteral("frmLista"));
    ASSERT_TRUE(f);
    QMdiSubWindow* frame = f->SubWindow();
    ASSERT_TRUE(frame);
    delete frame;
    EXPECT_EQ(log.last(), QStringLiteral("unload")) << "the form went with its frame";
    EXPECT_EQ(frameAtUnload, nullptr);
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmLista")));
    EXPECT_EQ(shell::LoadedCount(), 1);
    ProcessEvents();
    EXPECT_TRUE(MDICorre::IfLoaded()->MdiArea()->subWindowList().isEmpty());
}

TEST_F(GroundworkTest, UnloadAllLeavesOnlyTheMainWindow) {
    QStringList log;
    shell::Register(QStringLiteral("frmLista"), [&] { return new Probe(&log); });
    shell::Register(QStringLiteral("frmConfiguracao"), [&] { return new Probe(&log); });
    shell::ShowChild(QStringLiteral("frmLista"));
    shell::Get(QStringLiteral("frmConfiguracao"));  // loaded, never shown
    EXPECT_EQ(shell::LoadedCount(), 3);
    shell::UnloadAll();
    EXPECT_EQ(shell::LoadedCount(), 1);
    ProcessEvents();
    EXPECT_EQ(log.count(QStringLiteral("unload")), 2);
}

// A modal form stands where its position puts it in the main window's
// client area, or in the middle of it; always inside it where it fits.
TEST(FormPlaces, InsideTheMainWindowsClientArea) {
    const QRect area(100, 80, 1000, 600);
    struct Case {
        QSize size;
        std::optional<QPoint> wanted;
        QPoint at;
    };
    const std::vector<Case> cases = {
        {{640, 520}, QPoint(0, 20), {100, 100}},    // the customer editor
        {{780, 311}, QPoint(0, 200), {100, 280}},   // the line dialog
        {{400, 200}, std::nullopt, {400, 280}},     // no position: centred
        {{780, 500}, QPoint(0, 200), {100, 180}},   // would stick out below: moved up
        {{400, 200}, QPoint(900, 0), {700, 80}},    // would stick out right: moved left
        {{1200, 700}, std::nullopt, {100, 80}},     // larger than the area: its top left corner
        {{1200, 700}, QPoint(0, 200), {100, 80}},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::PlaceInside(area, c.size, c.wanted), c.at) << c.size.width();
}

// Frame and all, a window lies inside the screen's available area, which
// comes before the main window's client area (a main window moved partly
// off the screen, or a form taller than the room below its toolbar).
TEST(FormPlaces, InsideTheScreenBeforeTheClientArea) {
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        QRect area;
        QSize size;
        std::optional<QPoint> wanted;
        QPoint at;
    };
    const std::vector<Case> cases = {
        // The guide form, 980x622 with a frame of 4x26, below a main window
        // at the screen's top: too tall for the room below the toolbar, it
        // rises over the toolbar by just what it must.
        {{2, 147, 1000, 580}, {984, 648}, std::nullopt, {10, 120}},
        {{2, 120, 1000, 580}, {984, 648}, std::nullopt, {10, 120}},  // the room it takes
        {{2, 119, 1000, 580}, {984, 648}, std::nullopt, {10, 119}},
        // The customer editor and the line dialog where they fit both.
        {{100, 80, 900, 600}, {640, 520}, QPoint(0, 20), {100, 100}},
        {{100, 80, 900, 600}, {780, 311}, QPoint(0, 200), {100, 280}},
        // A main window moved partly off the screen: the form stays on it.
        {{-300, 500, 1000, 580}, {640, 520}, QPoint(0, 20), {0, 248}},
        {{600, -100, 1000, 580}, {640, 520}, std::nullopt, {384, 0}},
        {{200, 400, 1000, 580}, {400, 200}, std::nullopt, {500, 568}},  // centred in the area, kept on the screen
        // Larger than the screen: its title bar at the screen's top left.
        {{2, 147, 1000, 580}, {1100, 800}, std::nullopt, {0, 0}},
    };
    for (const Case& c : cases) {
        const QPoint at = shell::PlaceOnScreen(screen, c.area, c.size, c.wanted);
        EXPECT_EQ(at, c.at) << c.area.x() << "," << c.area.y() << " " << c.size.width() << "x" << c.size.height();
        if (c.size.width() <= screen.width() && c.size.height() <= screen.height()) {
            EXPECT_TRUE(screen.contains(QRect(at, c.size)));
        }
    }
    // The desktop's panels are no part of the available area: one below,
    // one above.
    EXPECT_EQ(shell::PlaceOnScreen(QRect(0, 0, 1024, 738), QRect(2, 147, 1000, 580), {984, 648}, std::nullopt),
              QPoint(10, 90));
    EXPECT_EQ(shell::PlaceOnScreen(QRect(0, 30, 1024, 738), QRect(2, 20, 1000, 580), {984, 648}, std::nullopt),
              QPoint(10, 30));
}

// ---------------------------------------------------------------- code lists

TEST_F(GroundworkTest, CodeListRunsItsStepOnSelectionOnly) {
    QComboBox combo;
    shell::CodeCombo* list = shell::CodeCombo::Attach(&combo);
    EXPECT_EQ(shell::CodeCombo::Attach(&combo), list) << "one code list per combo";
    QStringList steps;
    QObject::connect(list, &shell::CodeCombo::Click, [&] { steps << QStringLiteral("step %1").arg(list->ListIndex()); });

    list->AddItem(QStringLiteral("01. Um"));
    list->AddItem(QStringLiteral("02. Dois"));
    list->AddItem(QStringLiteral("00. Antes"), 0);
    EXPECT_EQ(list->ListIndex(), -1) << "adding selects nothing";
    EXPECT_EQ(list->NewIndex(), 0);
    EXPECT_TRUE(steps.isEmpty());

    list->SetListIndex(1);
    EXPECT_EQ(steps, QStringList{"step 1"}) << "runs before SetListIndex returns";
    list->SetListIndex(1);
    EXPECT_EQ(steps.size(), 1) << "the same entry again: no change, no step";
    combo.setCurrentIndex(2);  // as the user picks
    EXPECT_EQ(steps.last(), QStringLiteral("step 2"));
    EXPECT_EQ(list->Text(), QStringLiteral("02. Dois"));

    steps.clear();
    list->AddItem(QStringLiteral("03. Tres"), 0);  // shifts the selection, no step
    EXPECT_EQ(list->ListIndex(), 3);
    list->RemoveItem(0);
    EXPECT_EQ(list->ListIndex(), 2);
    list->RemoveItem(2);  // the selected entry
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->Text(), QString());
    list->SetListIndex(0);
    list->Clear();
    EXPECT_EQ(steps, QStringList{"step 0"}) << "removing and clearing run nothing";
    EXPECT_EQ(list->ListCount(), 0);

    // Out of range: error 380, nothing changes.
    list->AddItem(QStringLiteral("x"));
    try {
        list->SetListIndex(5);
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 380);
    }
    EXPECT_THROW(list->ItemData(-1), com::Error);
    EXPECT_EQ(list->ListIndex(), -1);
    list->SetItemData(0, 42);
    EXPECT_EQ(list->ItemData(0), 42);
}

TEST_F(GroundworkTest, CodeListStepsNestAsTheCascadeExpects) {
    QComboBox product, zone, speed;
    shell::CodeCombo* p = shell::CodeCombo::Attach(&product);
    shell::CodeCombo* z = shell::CodeCombo::Attach(&zone);
    shell::CodeCombo* s = shell::CodeCombo::Attach(&speed);
    QStringList trace;
    // Each step refills the next list and selects its first entry.
    QObject::connect(p, &shell::CodeCombo::Click, [&] {
        trace << QStringLiteral("product in");
        z->Clear();
        z->AddItem(QStringLiteral("01"));
        z->AddItem(QStringLiteral("02"));
        z->SetListIndex(0);
        trace << QStringLiteral("product out");
    });
    QObject::connect(z, &shell::CodeCombo::Click, [&] {
        trace << QStringLiteral("zone in");
        s->Clear();
        s->AddItem(QStringLiteral("01"));
        s->SetListIndex(0);
        trace << QStringLiteral("zone out");
    });
    QObject::connect(s, &shell::CodeCombo::Click, [&] { trace << QStringLiteral("speed"); });
    p->AddItem(QStringLiteral("C07"));
    p->SetListIndex(0);
    EXPECT_EQ(trace, (QStringList{"product in", "zone in", "speed", "zone out", "product out"}));

    // Selecting none is a change as well; selecting the same entry is not.
    trace.clear();
    p->SetListIndex(0);
    EXPECT_TRUE(trace.isEmpty());
    p->SetListIndex(-1);
    EXPECT_EQ(trace.first(), QStringLiteral("product in"));
}

// ---------------------------------------------------------------- progress bar

TEST_F(GroundworkTest, ProgressBarIsSetByName) {
    QProgressBar bar;
    bar.setRange(0, 100);
    com::Ref<shell::ProgressBarObject> object = shell::ProgressBarObject::Wrap(&bar);
    const com::Variant asVariant(object);
    for (int v : {20, 30, 40, 70, 100, 0}) {
        com::CallByName(asVariant, "Value", com::CallKind::Let, {com::Variant(v)});
        EXPECT_EQ(bar.value(), v);
        EXPECT_EQ(vb::CLng(com::Get(asVariant, "value")), v) << "names without regard to case";
    }
    com::CallByName(asVariant, "Value", com::CallKind::Let, {com::Variant("55")});
    EXPECT_EQ(bar.value(), 55);
    try {
        com::CallByName(asVariant, "Value", com::CallKind::Let, {com::Variant(101)});
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 380);
    }
    EXPECT_EQ(bar.value(), 55);
    EXPECT_THROW(com::CallByName(asVariant, "Texto", com::CallKind::Let, {com::Variant(1)}), com::Error);

    com::CallByName(asVariant, "Visible", com::CallKind::Let, {com::Variant(false)});
    EXPECT_TRUE(bar.isHidden());
}

TEST(ProgressBar, OutlivedByItsObject) {
    EnsureApp();
    com::Ref<shell::ProgressBarObject> object;
    {
        QProgressBar bar;
        object = shell::ProgressBarObject::Wrap(&bar);
    }
    EXPECT_NO_THROW(object->put_Value(50));
    EXPECT_EQ(object->get_Value(), 0);
}

// ---------------------------------------------------------------- stored texts

// A text stored longer than its box takes (imported data, the library's own
// callers) is shown whole, from its beginning, and kept while the clerk
// leaves the box alone. The box's limit only limits what is entered: an
// edit that shortens or corrects the stored text keeps every character the
// clerk did not remove, Ctrl+Z brings removed ones back, and only growth
// beyond the limit is refused. A box's own validator still holds.
TEST_F(GroundworkTest, AStoredTextLongerThanItsBoxIsCutOnlyByTheClerk) {
    struct Step {
        enum Kind { Show, Backspace, Delete, Type, Undo } kind;
        const char* text = "";  // shown or typed
        int at = -1;            // the cursor before the key (-1: where it is)
        int selectTo = -1;      // typed over the characters from `at` to here
    };
    using S = Step;
    struct Case {
        std::vector<Step> steps;
        const char* text;  // what the box then holds
        int cursor;        // and where its cursor stands
        bool digits = false;  // the box takes digits only
    };
    const Case cases[] = {
        {{{S::Show, "Contrato"}}, "Contrato", 8},
        {{{S::Show, "Contrato 5001"}}, "Contrato 5001", 0},
        {{{S::Show, "Contrato 5001"}, {S::Backspace, "", 13}}, "Contrato 500", 12},
        {{{S::Show, "Contrato 5001"}, {S::Delete, "", 0}}, "ontrato 5001", 0},
        {{{S::Show, "Contrato 5001"}, {S::Backspace, "", 4}, {S::Backspace}}, "Corato 5001", 2},
        {{{S::Show, "Contrato 5001"}, {S::Backspace, "", 13}, {S::Undo}}, "Contrato 5001", 13},
        {{{S::Show, "Contrato 5001"}, {S::Delete, "", 0}, {S::Delete}, {S::Undo}, {S::Undo}}, "Contrato 5001", 0},
        // Growth beyond the limit is refused, where the cursor stands.
        {{{S::Show, "Contrato 5001"}, {S::Type, "X", 13}}, "Contrato 5001", 13},
        {{{S::Show, "Contrato 5001"}, {S::Type, "X"}}, "Contrato 5001", 0},
        {{{S::Show, "Contrato 5001"}, {S::Backspace, "", 13}, {S::Type, "2"}}, "Contrato 500", 12},
        // Correcting: typed over a selection.
        {{{S::Show, "Contrato 5001"}, {S::Type, "2", 12, 13}}, "Contrato 5002", 13},
        {{{S::Show, "Contrato 5001"}, {S::Type, "7", 9, 13}}, "Contrato 7", 10},
        {{{S::Show, "Contrato 5001"}, {S::Type, "12", 9, 13}}, "Contrato 1", 10},
        // Another text shown: the limit is the box's own again.
        {{{S::Show, "Contrato 5001"}, {S::Show, "Geral"}, {S::Type, "1234567", 5}}, "Geral12345", 10},
        {{{S::Show, "123456789012"}, {S::Backspace, "", 12}, {S::Type, "a"}, {S::Undo}}, "123456789012", 12, true},
        {{{S::Show, "123456789012"}, {S::Type, "9", 0, 2}}, "93456789012", 1, true},
        {{{S::Show, "12345"}, {S::Type, "a9", 5}}, "123459", 6, true},
    };
    for (const Case& c : cases) {
        QLineEdit box;
        box.setMaxLength(10);  // as designed
        if (c.digits) box.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), &box));
        std::string what;
        for (const Step& step : c.steps) {
            static const char* const names[] = {"show", "Backspace", "Delete", "type", "Ctrl+Z"};
            what += (what.empty() ? "" : ", ") + std::string(names[step.kind]) + " " + step.text +
                    (step.at >= 0 ? "@" + std::to_string(step.at) : "");
            if (step.at >= 0) box.setCursorPosition(step.at);
            if (step.selectTo >= 0) box.setSelection(step.at, step.selectTo - step.at);
            switch (step.kind) {
                case Step::Show: shell::ShowStoredUntilEdited(&box, QString::fromUtf8(step.text)); break;
                case Step::Backspace: PressKey(&box, Qt::Key_Backspace); break;
                case Step::Delete: PressKey(&box, Qt::Key_Delete); break;
                case Step::Type: TypeText(&box, QString::fromUtf8(step.text)); break;
                case Step::Undo: QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier); break;
            }
        }
        EXPECT_EQ(box.text(), QString::fromUtf8(c.text)) << what;
        EXPECT_EQ(box.cursorPosition(), c.cursor) << what;
    }
}

// A one-line text box with a limit takes of a paste (the paste key, "Colar"
// of its menu) or of an input method's commit the start that fits, cut
// only between two characters as the clerk sees them: Qt's own cut at the
// box's length would keep half of an emoji. A stored text longer than the
// limit takes nothing more, nor does one the clerk shortened but is still
// beyond the limit; one shortened below it takes what fits under the
// limit. A paste is one edit that Ctrl+Z takes back.
TEST_F(GroundworkTest, ALineBoxTakesTheStartThatFitsBetweenWholeCharacters) {
    enum Via { Key, Menu, Commit };
    struct Case {
        int stored;          // '1's shown in a box of 9
        int erased;          // then erased at its end
        const char* entered;
        const char* takes;   // what the box then holds after what it held
    };
    const Case cases[] = {
        {0, 0, "abc", "abc"},
        {7, 0, "abc", "ab"},
        {7, 0, "\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80"},
        {8, 0, "\xF0\x9F\x98\x80", ""},
        {7, 0, "ae\xCC\x81", "a"},
        {8, 0, "\xC3\xA9", "\xC3\xA9"},
        {9, 0, "x", ""},
        {12, 0, "x", ""},
        {12, 5, "12345", "12"},
        {12, 2, "x", ""},
    };
    const char* const vias[] = {"Ctrl+V", "Colar", "commit"};
    for (const Via via : {Key, Menu, Commit}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(vias[via]) + " " + std::to_string(c.stored) + " - " + std::to_string(c.erased) +
                         " + " + c.entered);
            shell::LimitedLineEdit box;
            box.setMaxLength(9);
            box.show();
            shell::ShowStoredUntilEdited(&box, QString(c.stored, QLatin1Char('1')));
            box.end(false);
            for (int i = 0; i < c.erased; ++i) QTest::keyClick(&box, Qt::Key_Backspace);
            const QString held = box.text();
            const QString entered = QString::fromUtf8(c.entered);
            switch (via) {
                case Key:
                    QGuiApplication::clipboard()->setText(entered);
                    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
                    break;
                case Menu:
                    QGuiApplication::clipboard()->setText(entered);
                    PasteFromMenu(&box);
                    break;
                case Commit: {
                    QInputMethodEvent input;
                    input.setCommitString(entered);
                    QApplication::sendEvent(&box, &input);
                    break;
                }
            }
            EXPECT_EQ(box.text().toStdString(), (held + QString::fromUtf8(c.takes)).toStdString());
            if (via != Commit && box.text() != held) {
                QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(box.text().toStdString(), held.toStdString()) << "Ctrl+Z";
            }
        }
    }
    // A key that types one character, as a remote desktop types an emoji:
    // taken whole or not at all.
    const struct {
        int stored;
        const char* typed;
        const char* takes;
    } keys[] = {{8, "\xF0\x9F\x98\x80", ""}, {7, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                {8, "\xC3\xA9", "\xC3\xA9"}, {9, "\xC3\xA9", ""}};
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string("key ") + std::to_string(k.stored) + " + " + k.typed);
        shell::LimitedLineEdit box;
        box.setMaxLength(9);
        box.setText(QString(k.stored, QLatin1Char('1')));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(k.typed));
        QApplication::sendEvent(&box, &press);
        EXPECT_EQ(box.text().toStdString(),
                  (QString(k.stored, QLatin1Char('1')) + QString::fromUtf8(k.takes)).toStdString());
    }
}

// A number pasted into a digits-only box (by the paste key, "Colar" of the
// box's menu, or dropped on it) loses the blanks and line breaks at its
// ends before the box counts its length: one that then fits is kept whole,
// a longer one is refused whole, never cut to another number. A box showing
// a stored text longer than its limit takes no paste that leaves it longer
// than both. The paste is one edit of its own: Ctrl+Z brings back what the
// box held, the typing before it included.
TEST_F(GroundworkTest, APastedNumberLosesItsBlanksBeforeTheBoxCountsItsLength) {
    struct Case {
        const char* stored;  // shown in a box of 6
        const char* typed;   // then typed at its end ('\b': Backspace, '\x01': Ctrl+A)
        int from, to;        // pasted over these characters (from == to: at the cursor)
        const char* pasted;
        const char* kept;    // what the box then holds
    };
    const Case cases[] = {
        {"", "", 0, 0, " 123456\n", "123456"},
        {"", "", 0, 0, "1234567", ""},
        {"", "", 0, 0, " \r\n", ""},
        {"", "12", 2, 2, "\t3456\r\n", "123456"},
        {"", "12", 2, 2, "34567", "12"},
        {"", "12", 1, 1, " 3 ", "132"},
        {"", "12", 0, 2, " 654321 ", "654321"},
        {"9", "", 0, 1, " 3", "3"},
        {"12", "\x01\b", 0, 0, " 34\n", "34"},  // into a box just emptied
        // A stored text longer than the limit.
        {"12345678", "", 0, 8, "\t87654321\n", "87654321"},
        {"12345678", "", 6, 8, " 9", "1234569"},
        {"12345678", "", 7, 8, "90", "12345678"},
        {"12345678", "\b", 7, 7, "8", "1234567"},
    };
    enum Via { Key, Menu, Drop };
    for (const Via via : {Key, Menu, Drop}) {
        for (const Case& c : cases) {
            if (via == Drop && c.from != c.to) continue;  // a drop replaces no selection
            static const char* const names[] = {"Ctrl+V", "Colar", "drop"};
            SCOPED_TRACE(std::string(names[via]) + " " + c.stored + "+" + c.typed + " " + c.pasted);
            QLineEdit box;
            box.setMaxLength(6);  // as designed
            shell::KeyFilter::Install(&box, shell::KeyFilter::Numeric);
            shell::ShowStoredUntilEdited(&box, QString::fromUtf8(c.stored));
            box.end(false);
            for (const char ch : std::string(c.typed)) {
                if (ch == '\b') PressKey(&box, Qt::Key_Backspace);
                else if (ch == '\x01') QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
                else TypeText(&box, QString(QLatin1Char(ch)));
            }
            const QString before = box.text();
            box.setSelection(c.from, c.to - c.from);
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            if (via == Key) {
                QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            } else if (via == Menu) {
                PasteFromMenu(&box);
            } else {
                QMimeData data;
                data.setText(QString::fromUtf8(c.pasted));
                QPoint at(0, box.height() / 2);  // where the cursor would stand
                while (at.x() < box.width() && box.cursorPositionAt(at) < c.from) at.rx()++;
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&box, &enter);
                QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&box, &drop);
            }
            EXPECT_EQ(box.text().toStdString(), c.kept);
            if (box.text() == before) continue;
            QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(box.text(), before) << "Ctrl+Z";
        }
    }
}

// A multi-line box with a limit: a stored text longer than the limit is
// set whole; typing that would grow it beyond the limit is refused, and a
// paste is cut to the room left (the limit, or what the box held).
TEST_F(GroundworkTest, AMultiLineBoxTakesWhatFitsItsLimitAndKeepsALongerStoredText) {
    struct Case {
        int stored;          // characters set by the form
        int selected;        // the last ones selected before the entry
        const char* typed;   // then typed, or
        const char* pasted;  // pasted at the end
        int length;          // what the box then holds
        const char* end;     // and its last characters
    };
    const Case cases[] = {
        {240, 0, "", "", 240, "o"},          {240, 0, "x", "", 240, "o"},
        {240, 0, "", "abc", 240, "o"},       {240, 5, "", "abcdefgh", 240, "oabcde"},
        {240, 5, "xy", "", 236, "ox"},       {228, 0, "", "xyz", 230, "oxy"},
        {228, 0, "xyz", "", 230, "oxy"},     {227, 0, "", "x\r\ny\r\nz", 230, "ox\ny"},
    };
    for (const Case& c : cases) {
        shell::LimitedTextEdit box;
        box.SetEntryLimit(230);
        box.setPlainText(QString(c.stored, QLatin1Char('o')));
        box.moveCursor(QTextCursor::End);
        QTextCursor selection = box.textCursor();
        selection.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, c.selected);
        box.setTextCursor(selection);
        TypeText(&box, QString::fromUtf8(c.typed));
        if (*c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            box.paste();
        }
        const QString text = box.toPlainText();
        const std::string what = std::to_string(c.stored) + " stored, " + c.typed + c.pasted;
        EXPECT_EQ(text.size(), c.length) << what;
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.end))) << what << ": " << text.right(8).toStdString();
    }
}

// However the text comes in (a key typed with AltGr or Meta, a dead key's
// accent committed by the input method, a paste), the box takes no more than
// its limit, and never half of what the clerk sees as one character (an
// emoji, a letter with its combining accent).
TEST_F(GroundworkTest, AMultiLineBoxHoldsItsLimitWhateverPathTheTextTakes) {
    struct Entry {
        enum How { Key, Preedit, Commit, Paste } how;
        const char* text;
        Qt::KeyboardModifiers held = Qt::NoModifier;  // for a key
        int key = 0;
    };
    using E = Entry;
    const Qt::KeyboardModifiers altGr = Qt::ControlModifier | Qt::AltModifier;
    struct Case {
        int stored;                  // characters in the box, the cursor at the end
        std::vector<Entry> entries;  // then entered, in order
        const char* added;           // what the box then holds after the stored ones
    };
    const Case cases[] = {
        {229, {{E::Key, "x"}, {E::Key, "y"}}, "x"},
        {229, {{E::Commit, "ã"}, {E::Commit, "õ"}}, "ã"},
        {229, {{E::Preedit, "~"}, {E::Commit, "ã"}, {E::Preedit, "~"}, {E::Commit, "õ"}}, "ã"},
        {228, {{E::Commit, "ãõé"}}, "ãõ"},
        {229, {{E::Commit, "a\u0303"}}, ""},
        {229, {{E::Key, "@", altGr}, {E::Key, "@", altGr}}, "@"},
        {229, {{E::Key, "€", Qt::MetaModifier}, {E::Key, "€", Qt::MetaModifier}}, "€"},
        {229, {{E::Key, "x"}, {E::Key, "z", Qt::ControlModifier, Qt::Key_Z}}, ""},  // Ctrl+Z undoes in a full box
        {229, {{E::Paste, "😀"}}, ""},
        {228, {{E::Paste, "😀😀"}}, "😀"},
        {228, {{E::Paste, "xe\u0301"}}, "x"},
        {227, {{E::Paste, "xe\u0301"}}, "xe\u0301"},
    };
    for (const Case& c : cases) {
        shell::LimitedTextEdit box;
        box.SetEntryLimit(230);
        box.setPlainText(QString(c.stored, QLatin1Char('o')));
        box.moveCursor(QTextCursor::End);
        std::string what = std::to_string(c.stored) + " stored";
        for (const Entry& e : c.entries) {
            const QString text = QString::fromUtf8(e.text);
            static const char* const hows[] = {"key ", "preedit ", "commit ", "paste "};
            what += std::string(", ") + hows[e.how] + e.text;
            switch (e.how) {
                case E::Key: {
                    QKeyEvent press(QEvent::KeyPress, e.key, e.held, text);
                    QApplication::sendEvent(&box, &press);
                    break;
                }
                case E::Preedit:
                case E::Commit: {
                    QInputMethodEvent input(e.how == E::Preedit ? text : QString(), {});
                    if (e.how == E::Commit) input.setCommitString(text);
                    QApplication::sendEvent(&box, &input);
                    break;
                }
                case E::Paste:
                    QGuiApplication::clipboard()->setText(text);
                    box.paste();
                    break;
            }
        }
        EXPECT_EQ(box.toPlainText().mid(c.stored - 2).toStdString(), "oo" + std::string(c.added)) << what;
        EXPECT_TRUE(box.toPlainText().startsWith(QString(c.stored, QLatin1Char('o')))) << what;
        EXPECT_TRUE(box.document()->lastBlock().layout()->preeditAreaText().isEmpty()) << what;
    }
}

// Words dragged to another place of the box they are in: Qt removes them,
// then drops them, so that the box is shorter for a moment. A move never
// makes the box longer, so it is taken whatever the box holds; a copy is
// taken as a paste is.
TEST_F(GroundworkTest, WordsMovedInsideAMultiLineBoxAreNeverLost) {
    struct Case {
        int stored;  // characters in the box, "abcde" the last five, dragged to its start
        Qt::DropAction action;
        bool taken;  // whether the box takes the drop
    };
    const Case cases[] = {
        {240, Qt::MoveAction, true},
        {230, Qt::MoveAction, true},
        {240, Qt::CopyAction, false},
        {100, Qt::CopyAction, true},
    };
    for (const Case& c : cases) {
        shell::LimitedTextEdit box;
        box.SetEntryLimit(230);
        box.resize(300, 200);
        box.show();
        const QString rest(c.stored - 5, QLatin1Char('o'));
        const QString stored = rest + QStringLiteral("abcde");
        box.setPlainText(stored);
        DragWithin(&box, c.stored - 5, 5, 0, c.action);
        const QString expected = !c.taken                       ? stored
                                 : c.action == Qt::MoveAction ? QStringLiteral("abcde") + rest
                                                              : QStringLiteral("abcde") + stored;
        EXPECT_EQ(box.toPlainText().toStdString(), expected.toStdString()) << c.stored << (c.action == Qt::MoveAction ? " move" : " copy");
    }
}

// A text dragged in from elsewhere (another box, another program) that a
// box with a limit does not take whole must stay where it was dragged
// from: the drag's source deletes what it dragged when the drop ends as a
// move. Every box with a limit answers by one rule: a text it takes whole
// ends as the drag proposes; one it would cut is taken as a copy (its start
// that fits, cut between whole characters) where the drag offers a copy,
// and is not taken where it does not; one it refuses (no room left, a
// stored text longer than the limit, a number too long or one its
// validator refuses: a number's box never cuts) is not taken. The answer
// while the text is over the box and the drop's agree.
TEST_F(GroundworkTest, ATextDraggedInThatABoxDoesNotTakeWholeStaysWhereItWas) {
    const Qt::DropActions copyOrMove = Qt::CopyAction | Qt::MoveAction;
    const Qt::DropActions moveOnly = Qt::MoveAction;
    const Qt::DropActions copyOnly = Qt::CopyAction;
    // A multi-line box of 230, a number's box of 6, a one-line text box of 9
    // (Digits: one with a validator of digits).
    enum Kind { Text, Number, Line, Digits };
    struct Case {
        Kind kind;
        int stored;          // characters the box holds
        const char* dragged;
        const char* takes;   // what the box then holds after what it held
        Qt::DropAction ends; // how the drop ends (IgnoreAction: not accepted)
        Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        int erased = 0;      // characters the clerk erased at the end of a stored text
    };
    const Case cases[] = {
        {Text, 100, "abc", "abc", Qt::MoveAction},
        {Text, 228, "xyz", "xy", Qt::CopyAction},
        {Text, 230, "xyz", "", Qt::IgnoreAction},
        {Text, 240, "xyz", "", Qt::IgnoreAction},
        {Text, 100, "abc", "abc", Qt::MoveAction, moveOnly},
        {Text, 228, "xyz", "", Qt::IgnoreAction, moveOnly},
        {Text, 228, "xyz", "xy", Qt::CopyAction, copyOnly},
        {Number, 0, " 123\n", "123", Qt::MoveAction},
        {Number, 0, "1234567", "", Qt::IgnoreAction},
        {Number, 3, "4567", "", Qt::IgnoreAction},
        {Number, 3, "4567", "", Qt::IgnoreAction, copyOnly},
        {Number, 3, "  \n", "", Qt::IgnoreAction, moveOnly},
        // A stored number longer than the box, shortened to the box's
        // length: the validator refuses its growth.
        {Number, 8, "99", "", Qt::IgnoreAction, copyOrMove, 2},
        {Number, 8, "9", "9", Qt::MoveAction, copyOrMove, 3},
        {Line, 0, "abc", "abc", Qt::MoveAction},
        {Line, 0, "abc", "abc", Qt::MoveAction, moveOnly},
        {Line, 0, "abc", "abc", Qt::CopyAction, copyOnly},
        {Line, 7, "12", "12", Qt::MoveAction, moveOnly},
        {Line, 7, "123", "12", Qt::CopyAction},
        {Line, 7, "123", "", Qt::IgnoreAction, moveOnly},
        {Line, 7, "123", "12", Qt::CopyAction, copyOnly},
        {Line, 9, "x", "", Qt::IgnoreAction},
        // Cut only between two characters as the clerk sees them.
        {Line, 8, "\xF0\x9F\x98\x80", "", Qt::IgnoreAction},
        {Line, 7, "ae\xCC\x81", "a", Qt::CopyAction},
        // A stored text longer than the limit may not grow; shortened below
        // the limit, it takes what fits under the limit.
        {Line, 12, "x", "", Qt::IgnoreAction},
        {Line, 12, "12345", "12", Qt::CopyAction, copyOrMove, 5},
        {Line, 12, "12345", "", Qt::IgnoreAction, moveOnly, 5},
        {Line, 12, "1", "1", Qt::MoveAction, moveOnly, 4},
        // What the box's validator refuses is not taken; of what it takes,
        // the start that fits.
        {Digits, 3, "12a", "", Qt::IgnoreAction},
        {Digits, 3, "1234567", "123456", Qt::CopyAction},
        {Digits, 3, "123456", "123456", Qt::MoveAction},
    };
    const char* const kinds[] = {"text ", "number ", "line ", "digits "};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kinds[c.kind]) + std::to_string(c.stored) + " - " + std::to_string(c.erased) +
                     " + " + c.dragged +
                     (c.offered == copyOrMove ? "" : c.offered == moveOnly ? " (move only)" : " (copy only)"));
        QLineEdit number;
        shell::LimitedLineEdit line;
        shell::LimitedTextEdit text;
        QWidget* target = &text;
        QString held;
        if (c.kind == Text) {
            text.SetEntryLimit(230);
            text.resize(300, 200);
            text.setPlainText(QString(c.stored, QLatin1Char('o')));
            target = text.viewport();
            held = text.toPlainText();
        } else {
            QLineEdit* box = c.kind == Number ? &number : &line;
            box->setMaxLength(c.kind == Number ? 6 : 9);
            if (c.kind == Number) shell::KeyFilter::Install(box, shell::KeyFilter::Numeric);
            if (c.kind == Digits)
                box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), box));
            shell::ShowStoredUntilEdited(box, QString(c.stored, QLatin1Char('1')));
            box->resize(200, 24);
            box->end(false);
            for (int i = 0; i < c.erased; ++i) QTest::keyClick(box, Qt::Key_Backspace);
            ASSERT_EQ(box->text().size(), c.stored - c.erased);
            target = box;
            held = box->text();
        }
        auto holds = [&] { return c.kind == Text ? text.toPlainText() : c.kind == Number ? number.text() : line.text(); };
        QMimeData data;
        data.setText(QString::fromUtf8(c.dragged));
        // Dropped at the box's end (the number's box: at its start). Shift
        // held: the drag proposes a move where it offers one, as a drag from
        // another program's text does.
        const QPoint at = c.kind == Line || c.kind == Digits ? QPoint(190, 12) : QPoint(2, 2);
        QDragEnterEvent enter(at, c.offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent over(at, c.offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(target, &over);
        // Another program's drag ends with what the box answered while the
        // text was over it; a drag within this program with the drop's.
        EXPECT_EQ(over.isAccepted() ? over.dropAction() : Qt::IgnoreAction, c.ends) << "while dragged over";
        QDropEvent drop(at, c.offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        if (c.offered & Qt::MoveAction) {
            ASSERT_EQ(drop.proposedAction(), Qt::MoveAction);
        }
        QApplication::sendEvent(target, &drop);
        const QString takes = QString::fromUtf8(c.takes);
        EXPECT_EQ(holds().toStdString(),
                  (c.kind == Line || c.kind == Digits ? held + takes : takes + held).toStdString());
        EXPECT_EQ(drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction, c.ends);
    }
}

// The observations boxes' right-click menu names its entries as the one-line
// boxes' menu does (Qt's European catalogue names them for the one-line
// boxes only; its Brazilian one would name them in the multi-line boxes).
TEST_F(GroundworkTest, AMultiLineBoxMenuSpeaksAsALineBoxMenu) {
    if (!QFileInfo::exists(app::QtCataloguesFolder() + QStringLiteral("/qt_pt_PT.qm")))
        GTEST_SKIP() << "Qt's Portuguese catalogues (Debian package qt6-translations-l10n) are not installed";
    const auto entries = [](QMenu* menu) {
        QStringList texts;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        delete menu;
        return texts;
    };
    QLineEdit line;
    shell::LimitedTextEdit box;
    const QStringList lineMenu = entries(line.createStandardContextMenu());
    EXPECT_EQ(entries(box.createStandardContextMenu()).join('|').toStdString(), lineMenu.join('|').toStdString());
    QStringList words;
    for (const QString& text : lineMenu) words << text.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(words.join('|').toStdString(), "&Desfazer|&Refazer|Cor&tar|&Copiar|Co&lar|Apagar|Seleccionar Tudo");
}
