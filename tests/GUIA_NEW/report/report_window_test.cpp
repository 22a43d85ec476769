// The summary report window on a database of two years, several months and
// two customers, with the clock fixed at 15 March 2026.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <functional>

#include "report_fixture.h"
#include "ado/ado_internal.h"
#include "com/hooks.h"
#include "report/frmDataGrid.h"
#include "report/report_draft.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "shell/forms.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "core/recordset_model.h"
#include "statement_trace.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace {

// Installs a clock hook that always answers the given date and time (10:00 by default), so
// anything that reads "now" in the window sees one fixed day. For 15 March 2026, the month combo
// starts on March and the year combo on 2026.
void FixClock(int year, int month, int day, int hour = 10, int minute = 0) {
    com::hooks::SetClock([=] { return vb::MakeDate(vb::DateParts{year, month, day, hour, minute, 0}); });
}

// Each test gets the clock fixed, the application started through Module1::Main and the message
// log emptied, in that order. Tests call seed() themselves, so NoGuidesAtAll runs on an unseeded
// database.
class ReportTest : public ReportFixture {
protected:
    ReportTest() {
        // The clock is set first so that startup already reads 15 March 2026.
        FixClock(2026, 3, 15);
        EXPECT_TRUE(Module1::Main());
        // Startup may record messages; clearing them lets each test count only the messages its
        // own steps produce.
        script_->messages.clear();
    }
    // Opens the report as the clerk does, through the main window's menu item, then fetches the
    // loaded form by name. The result is null when the lookup finds nothing or finds a form of
    // another type, which the tests check with ASSERT_TRUE.
    frmDataGrid* open() {
        MDICorre::Instance()->MenuItem(QStringLiteral("mnuRelatGuias"))->trigger();
        return qobject_cast<frmDataGrid*>(shell::IfLoaded(QStringLiteral("frmDataGrid")));
    }
    // Keeps every item in index order, blanks included, so comparisons also pin the empty entry at
    // index 0.
    static QStringList Items(QComboBox* c) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        return items;
    }
    // The column of the grid's rows, as texts.
    static QStringList Column(frmDataGrid* f, int column) {
        // Values go through RecordsetModel::DisplayText, so the list holds what the grid shows,
        // such as the date 02/03/2026, rather than the stored value.
        QStringList values;
        for (int r = 0; r < f->ReportModel()->rowCount(); ++r)
            values << core::RecordsetModel::DisplayText(f->ReportModel()->Value(r, column));
        return values;
    }
    // The window shows this state when a selection yields no lines or the read fails. The grid is
    // disabled and reduced to two headed columns, N. Req. and Data, with no rows. Export, Sort and
    // Filter are disabled, and there are no services. The column count is an ASSERT so the header
    // checks never index a missing column.
    static void ExpectEmptyState(frmDataGrid* f) {
        EXPECT_FALSE(Named<QTableView>(f, "DataGrid1")->isEnabled());
        ASSERT_EQ(Named<QTableView>(f, "DataGrid1")->model()->columnCount(), 2);
        EXPECT_EQ(Named<QTableView>(f, "DataGrid1")->model()->rowCount(), 0);
        EXPECT_EQ(Named<QTableView>(f, "DataGrid1")->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N. Req."));
        EXPECT_EQ(Named<QTableView>(f, "DataGrid1")->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data"));
        EXPECT_FALSE(Named<QPushButton>(f, "CmdExportar")->isEnabled());
        EXPECT_FALSE(Named<QPushButton>(f, "cmdSort")->isEnabled());
        EXPECT_FALSE(Named<QPushButton>(f, "cmdFilter")->isEnabled());
        EXPECT_EQ(f->ServicesModel()->rowCount(), 0);
    }
};

}  // namespace

TEST_F(ReportTest, OpensOnTheNewestYearThisMonthAndTheFirstCustomer) {
    // With the clock in March 2026 and Alfa (1001) as the first customer, only guide 1 matches;
    // guide 2 is from the same month but belongs to Beta.
    seed();
    frmDataGrid* f = open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório Resumo de Guias de Quillaro"));
    EXPECT_EQ(Named<QGroupBox>(f, "Frame1")->title(), QStringLiteral(" Parâmetros de Selecção "));
    // Years come from the guides, newest first, and the newest is chosen.
    EXPECT_EQ(Items(Named<QComboBox>(f, "cmbAno")), (QStringList{"2026", "2025"}));
    EXPECT_EQ(Named<QComboBox>(f, "cmbAno")->currentIndex(), 0);
    // Thirteen entries: a blank one at index 0, then the months, so March is index 3.
    ASSERT_EQ(Named<QComboBox>(f, "cmbMes")->count(), 13);
    EXPECT_EQ(Named<QComboBox>(f, "cmbMes")->itemText(0), QString());
    EXPECT_EQ(Named<QComboBox>(f, "cmbMes")->itemText(3), QStringLiteral("Março"));
    EXPECT_EQ(Named<QComboBox>(f, "cmbMes")->currentIndex(), 3);
    EXPECT_EQ(Items(Named<QComboBox>(f, "cmbCliente")), (QStringList{"", "Alfa Expedições", "Beta Lda"}));
    // The hidden combo holds the customer numbers in the same order as the names and sits on the
    // same index as the name combo.
    EXPECT_EQ(Items(Named<QComboBox>(f, "cmbCliente_Aux")), (QStringList{"", "1001", "1002"}));
    EXPECT_EQ(Named<QComboBox>(f, "cmbCliente")->currentIndex(), 1);
    EXPECT_EQ(Named<QComboBox>(f, "cmbCliente_Aux")->currentIndex(), 1);
    EXPECT_FALSE(Named<QComboBox>(f, "cmbCliente_Aux")->isVisibleTo(f));

    // Guide 1's two lines, with their headings and hidden columns.
    EXPECT_TRUE(Named<QTableView>(f, "DataGrid1")->isEnabled());
    // Both lines belong to guide 1, so the guide number repeats; kNLinha numbers the lines within
    // the guide.
    EXPECT_EQ(Column(f, report::kReq), (QStringList{"1", "1"}));
    EXPECT_EQ(Column(f, report::kNLinha), (QStringList{"1", "2"}));
    EXPECT_EQ(Column(f, report::kData), (QStringList{"02/03/2026", "02/03/2026"}));
    EXPECT_EQ(Column(f, report::kPeso), (QStringList{"20", "40"}));
    // Columns 0, 1, 2 and 4 are hidden. Column 3 (Doro) and every column from 5 up stay shown.
    for (int c : {0, 1, 2, 4}) EXPECT_TRUE(Named<QTableView>(f, "DataGrid1")->isColumnHidden(c)) << c;
    for (int c = 5; c < report::kColumnCount; ++c) EXPECT_FALSE(Named<QTableView>(f, "DataGrid1")->isColumnHidden(c)) << c;
    auto heading = [&](int c) { return f->ReportModel()->headerData(c, Qt::Horizontal).toString(); };
    EXPECT_EQ(heading(3), QStringLiteral("Doro"));
    EXPECT_EQ(heading(9), QStringLiteral("Velocidade"));
    EXPECT_EQ(heading(16), QStringLiteral("Cod. Campanha"));
    // Only the AlignRight bit is compared, so any vertical alignment flags returned with it don't
    // matter.
    for (int c : {3, 5, 6, 8, 12})
        EXPECT_EQ(f->ReportModel()->data(f->ReportModel()->index(0, c), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                  Qt::AlignRight)
            << c;

    // The services of the first line.
    ASSERT_EQ(f->ServicesModel()->rowCount(), 2);
    EXPECT_TRUE(Named<QTableView>(f, "DataGridServEsp")->isColumnHidden(0));
    EXPECT_EQ(f->ServicesModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(f->ServicesModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Serviço"));
    // The seeded values "150" and "2500" show as 1,50 and 25,00, that is, as hundredths with a
    // decimal comma.
    EXPECT_EQ(core::RecordsetModel::DisplayText(f->ServicesModel()->Value(0, 3)), QStringLiteral("1,50"));
    EXPECT_EQ(core::RecordsetModel::DisplayText(f->ServicesModel()->Value(1, 3)), QStringLiteral("25,00"));
    for (const char* name : {"CmdExportar", "cmdSort", "cmdFilter", "cmdRefresh"})
        EXPECT_TRUE(Named<QPushButton>(f, name)->isEnabled());

    // Moving to the second line shows its services: none, the placeholder row.
    Named<QTableView>(f, "DataGrid1")->setCurrentIndex(f->ReportModel()->index(1, 3));
    ASSERT_EQ(f->ServicesModel()->rowCount(), 1);
    EXPECT_EQ(core::RecordsetModel::DisplayText(f->ServicesModel()->Value(0, 1)), QString());
    EXPECT_EQ(core::RecordsetModel::DisplayText(f->ServicesModel()->Value(0, 3)), QString());

    Named<QPushButton>(f, "cmdClose")->click();
    // Closing unloads the form, so the lookup by name finds nothing.
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmDataGrid")));
}

TEST_F(ReportTest, MonthsAndCustomersNarrowOrWidenTheReport) {
    seed();
    frmDataGrid* f = open();
    // A month without lines: the empty state.
    Named<QComboBox>(f, "cmbMes")->setCurrentIndex(2);
    ExpectEmptyState(f);
    // All months of the year for the customer.
    Named<QComboBox>(f, "cmbMes")->setCurrentIndex(0);
    // All months of 2026 for Alfa give guide 1's two lines plus guide 3 from January.
    EXPECT_EQ(Column(f, report::kReq), (QStringList{"1", "1", "3"}));
    EXPECT_TRUE(Named<QPushButton>(f, "CmdExportar")->isEnabled());
    // All customers too.
    Named<QComboBox>(f, "cmbCliente")->setCurrentIndex(0);
    // The hidden numbers combo follows to its blank entry, and the next check shows that no
    // customer limits the lines.
    EXPECT_EQ(Named<QComboBox>(f, "cmbCliente_Aux")->currentIndex(), 0);
    // Beta's guide 2 joins the list. Guides 4 and 5 stay out because they are from 2025.
    EXPECT_EQ(Column(f, report::kReq), (QStringList{"1", "1", "3", "2"}));
    // "&Refrescar" queries the same selection again.
    Named<QPushButton>(f, "cmdRefresh")->click();
    EXPECT_EQ(f->ReportModel()->rowCount(), 4);
}

TEST_F(ReportTest, AnotherYearRebuildsMonthsAndCustomers) {
    seed();
    frmDataGrid* f = open();
    // Changing the year keeps March (index 3) and the customer index, and the customer list holds
    // the same two names.
    Named<QComboBox>(f, "cmbAno")->setCurrentIndex(1);
    EXPECT_EQ(Named<QComboBox>(f, "cmbMes")->currentIndex(), 3);
    EXPECT_EQ(Items(Named<QComboBox>(f, "cmbCliente")), (QStringList{"", "Alfa Expedições", "Beta Lda"}));
    EXPECT_EQ(Named<QComboBox>(f, "cmbCliente")->currentIndex(), 1);
    // Alfa has no lines in March 2025.
    ExpectEmptyState(f);
    // Beta's guide 4, dated 11 March 2025, is the only line.
    Named<QComboBox>(f, "cmbCliente")->setCurrentIndex(2);
    EXPECT_TRUE(Named<QTableView>(f, "DataGrid1")->isEnabled());
    EXPECT_EQ(Column(f, report::kReq), (QStringList{"4"}));
    EXPECT_EQ(Column(f, report::kData), (QStringList{"11/03/2025"}));
}

TEST_F(ReportTest, SortByHeadingsAndARefusedOrderChangesNothing) {
    seed();
    frmDataGrid* f = open();
    Named<QComboBox>(f, "cmbMes")->setCurrentIndex(0);
    Named<QComboBox>(f, "cmbCliente")->setCurrentIndex(0);
    // Queued answers feed the input boxes, and the check below shows this click asks exactly once.
    script_->inputs.push_back(QStringLiteral("Peso DESC"));
    Named<QPushButton>(f, "cmdSort")->click();
    ASSERT_EQ(script_->inputRequests.size(), 1);
    EXPECT_TRUE(script_->inputRequests[0].prompt.endsWith(QStringLiteral("\r(Ex: Velocidade ASC, Produto Desc, Peso)")));
    EXPECT_EQ(script_->inputRequests[0].title, QStringLiteral("Doro Quillaros"));
    // These are all 2026 lines of both customers, weights 20, 40, 80 and 60 in the default order,
    // now sorted by weight descending.
    EXPECT_EQ(Column(f, report::kPeso), (QStringList{"80", "60", "40", "20"}));
    EXPECT_EQ(f->StatusText(), QStringLiteral("Ordenado por : Peso DESC"));

    // An order the report refuses: the clerk is told why; the lines, their
    // order and the status stay as they were.
    const struct {
        const char* order;
        const char* why;
    } refused[] = {
        {"Nome; DROP", "\"Nome;\" não é o nome de uma coluna da lista"},
        {"Peso; DELETE FROM Tbl_Linha", "\"Peso;\" não é o nome de uma coluna da lista"},
    };
    // Each refused order is checked against a clean message log: exactly one message, with the
    // rows and status still those of the Peso DESC sort.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.order);
        script_->messages.clear();
        script_->inputs.push_back(QString::fromUtf8(r.order));
        Named<QPushButton>(f, "cmdSort")->click();
        ASSERT_EQ(script_->messages.size(), 1);
        EXPECT_EQ(script_->messages[0].text,
                  QStringLiteral("A ordenação pedida foi recusada: ") + QString::fromUtf8(r.why) +
                      QStringLiteral(".\r\nEscreva os nomes das colunas separados por vírgulas, cada um seguido ou "
                                     "não de ASC ou DESC (Ex: Velocidade ASC, Produto Desc, Peso). A lista ficou "
                                     "como estava."));
        EXPECT_EQ(script_->messages[0].title, QStringLiteral("Doro Quillaros"));
        EXPECT_EQ(Column(f, report::kPeso), (QStringList{"80", "60", "40", "20"}));
        EXPECT_EQ(f->StatusText(), QStringLiteral("Ordenado por : Peso DESC"));
    }
    script_->messages.clear();
    // Six lines were seeded (two in guide 1, one in each other guide), so this count shows that no
    // refused order removed a line from Tbl_Linha.
    EXPECT_EQ(vb::CLng(scalar("SELECT COUNT(*) FROM Tbl_Linha")), 6);

    // An empty answer changes nothing; "&Refrescar" brings the default order back.
    script_->inputs.push_back(QStringLiteral("Peso DESC"));
    Named<QPushButton>(f, "cmdSort")->click();
    script_->inputs.push_back(QString());
    // The empty answer leaves the Peso DESC order in place.
    Named<QPushButton>(f, "cmdSort")->click();
    EXPECT_EQ(Column(f, report::kPeso), (QStringList{"80", "60", "40", "20"}));
    Named<QPushButton>(f, "cmdRefresh")->click();
    // Refresh queries again in the default order, but the status still names the last accepted
    // order.
    EXPECT_EQ(Column(f, report::kPeso), (QStringList{"20", "40", "80", "60"}));
    EXPECT_EQ(f->StatusText(), QStringLiteral("Ordenado por : Peso DESC"));
}

TEST_F(ReportTest, FilterOnTheShownLines) {
    seed();
    frmDataGrid* f = open();
    Named<QComboBox>(f, "cmbMes")->setCurrentIndex(0);
    Named<QComboBox>(f, "cmbCliente")->setCurrentIndex(0);
    // Of the four 2026 lines, guide 1's 40 and guide 3's 80 pass both tests. Beta's 60 fails the
    // name test and guide 1's 20 fails the weight test. The pattern uses * as its wildcard.
    script_->inputs.push_back(QStringLiteral("Peso >= 40 AND Nome LIKE 'Alfa*'"));
    Named<QPushButton>(f, "cmdFilter")->click();
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_EQ(Column(f, report::kPeso), (QStringList{"40", "80"}));
    // A filter matching nothing: no rows, the buttons keep their state.
    script_->inputs.push_back(QStringLiteral("Peso = 7"));
    Named<QPushButton>(f, "cmdFilter")->click();
    // Unlike the empty state, zero rows from a filter leave Export enabled.
    EXPECT_EQ(f->ReportModel()->rowCount(), 0);
    EXPECT_TRUE(Named<QPushButton>(f, "CmdExportar")->isEnabled());
    // A blank answer keeps the filter; a wrong one is refused and keeps it too.
    script_->inputs.push_back(QStringLiteral("   "));
    // A space-only answer is not applied, so the earlier filter's zero rows remain.
    Named<QPushButton>(f, "cmdFilter")->click();
    EXPECT_EQ(f->ReportModel()->rowCount(), 0);
    script_->inputs.push_back(QStringLiteral("Peso === ("));
    Named<QPushButton>(f, "cmdFilter")->click();
    ASSERT_EQ(script_->messages.size(), 1);
    // A malformed expression gives one error message and leaves the filtered rows as they were.
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("Erro: A expressão que inseriu não está correcta."));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Doro Quillaros"));
    EXPECT_EQ(f->ReportModel()->rowCount(), 0);
    // The next query drops the filter.
    Named<QPushButton>(f, "cmdRefresh")->click();
    // Refresh runs the selection again without the filter, so all four lines are back.
    EXPECT_EQ(f->ReportModel()->rowCount(), 4);
}

TEST_F(ReportTest, NoGuidesAtAll) {
    // Nothing is seeded, so there are no guides. Opening gives no message, only the status text.
    frmDataGrid* f = open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_EQ(f->StatusText(), QStringLiteral("Não existem registos na base de dados"));
    for (const char* name : {"cmbAno", "cmbMes", "cmbCliente", "cmdRefresh", "CmdExportar", "cmdFilter", "cmdSort"})
        EXPECT_FALSE(Named(f, name)->isEnabled()) << name;
    // Close stays usable while every choice and command is disabled.
    EXPECT_TRUE(Named<QPushButton>(f, "cmdClose")->isEnabled());
}

// A read that fails while the database file is gone: the window shows the
// empty state and tells the clerk, once for each choice or command that
// reads (another year reads twice), that the report could not be read and
// why. At the opening the status does not say there are no guides.
TEST_F(ReportTest, AFailedReadIsToldOnceForEachChoice) {
    namespace fs = std::filesystem;
    seed();
    frmDataGrid* f = open();
    ASSERT_TRUE(f);
    // Moving the database to a sibling name makes reads fail; it is moved back later in this test.
    const std::string away = dbPath() + ".fora";
    fs::rename(dbPath(), away);
    QString why;
    // The expected reason comes from a failing Module1::OpenConnection call, turned into the
    // clerk's text by ClerkReasonText, so the test does not hard-code the failure's wording. The
    // ASSERT below makes sure that call really failed.
    try {
        com::Ref<ado::Connection> c;
        Module1::OpenConnection(c);
    } catch (const com::Error& e) {
        why = core::ClerkReasonText(e);
    }
    ASSERT_FALSE(why.isEmpty());
    // The expected message is a fixed sentence, then CRLF, then that reason.
    const QString told = QStringLiteral("Não foi possível ler o relatório da base de dados. A lista fica vazia, mas "
                                        "isso não quer dizer que não existam guias.\r\n") +
                         why;
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"all months", [&] { Named<QComboBox>(f, "cmbMes")->setCurrentIndex(0); }},
        {"another year", [&] { Named<QComboBox>(f, "cmbAno")->setCurrentIndex(1); }},
        {"refresh", [&] { Named<QPushButton>(f, "cmdRefresh")->click(); }},
        {"refresh again", [&] { Named<QPushButton>(f, "cmdRefresh")->click(); }},
    };
    // Each step starts from a clean log and must leave the empty state and exactly one message.
    for (const Step& s : steps) {
        script_->messages.clear();
        s.run();
        ExpectEmptyState(f);
        ASSERT_EQ(script_->messages.size(), 1) << s.what;
        EXPECT_EQ(script_->messages[0].text, told) << s.what;
        EXPECT_EQ(script_->messages[0].title, QStringLiteral("Doro Quillaros")) << s.what;
    }
    // Opened while the file is gone.
    f->Unload();
    // Lets pending events run after Unload before the report is opened again from the menu.
    ProcessEvents();
    script_->messages.clear();
    f = open();
    ASSERT_TRUE(f);
    ExpectEmptyState(f);
    // Opening while the file is gone gives exactly one message.
    EXPECT_EQ(messageTexts(), QStringList{told});
    // This status differs from the no-guides text checked in NoGuidesAtAll, so a failed read is
    // not shown as a database without guides.
    EXPECT_EQ(f->StatusText(), QStringLiteral("Não foi possível ler o relatório da base de dados."));
    // Nothing can be chosen, but "&Refrescar" opens the report again: told
    // once more while the file is gone.
    for (const char* name : {"cmbAno", "cmbMes", "cmbCliente", "CmdExportar", "cmdFilter", "cmdSort"})
        EXPECT_FALSE(Named(f, name)->isEnabled()) << name;
    ASSERT_TRUE(Named(f, "cmdRefresh")->isEnabled());
    // Refresh, the one command among those checked that stays enabled, also holds the keyboard
    // focus.
    EXPECT_EQ(f->focusWidget(), Named(f, "cmdRefresh")) << "the keyboard starts on it";
    script_->messages.clear();
    Named<QPushButton>(f, "cmdRefresh")->click();
    ExpectEmptyState(f);
    EXPECT_EQ(messageTexts(), QStringList{told});
    // The file is back: "&Refrescar" in the same window reads the lines; they,
    // and a choice without lines, tell nothing.
    fs::rename(away, dbPath());
    script_->messages.clear();
    // With the file back, the read yields guide 1's two lines, as at a normal opening, and every
    // choice and command is enabled again.
    Named<QPushButton>(f, "cmdRefresh")->click();
    EXPECT_EQ(Column(f, report::kReq), (QStringList{"1", "1"}));
    for (const char* name : {"cmbAno", "cmbMes", "cmbCliente", "cmdRefresh", "CmdExportar", "cmdFilter", "cmdSort"})
        EXPECT_TRUE(Named(f, name)->isEnabled()) << name;
    // February has no lines, so the empty state returns, but without a message since nothing
    // failed.
    Named<QComboBox>(f, "cmbMes")->setCurrentIndex(2);
    ExpectEmptyState(f);
    EXPECT_TRUE(script_->messages.isEmpty());
}

namespace {

// The pointer each statement of the database runs under: "busy" or "arrow",
// with the statement's start.
struct PointerPerStatement {
    // Declared before trace, so it is built before the trace's callback can append to it and is
    // destroyed after the trace.
    QStringList seen;
    testsupport::StatementTrace trace;
    explicit PointerPerStatement(ado::Connection& c)
        : trace(c, [this](const std::string& sql) {
              // A null override cursor means none was set, which counts as the arrow; only the
              // wait cursor counts as busy.
              const QCursor* cursor = QApplication::overrideCursor();
              // Each entry is the label plus the statement with its whitespace collapsed and cut
              // to 48 characters, so a failure shows which query ran under which pointer.
              seen << ((cursor && cursor->shape() == Qt::WaitCursor) ? QStringLiteral("busy: ")
                                                                     : QStringLiteral("arrow: ")) +
                          QString::fromStdString(sql).simplified().left(48);
          }) {}
};

}  // namespace

// Every query of the window runs under the hourglass, whatever starts it,
// and the arrow is back when it is done.
TEST_F(ReportTest, EveryQueryShowsTheHourglass) {
    seed();
    frmDataGrid* f = open();
    ASSERT_TRUE(f);
    struct Action {
        const char* name;
        std::function<void()> run;
    };
    // The actions run in this order on one window, with the year last. "another line" moves to the
    // grid's second row, which must itself query.
    const Action actions[] = {
        {"month", [&] { Named<QComboBox>(f, "cmbMes")->setCurrentIndex(0); }},
        {"customer", [&] { Named<QComboBox>(f, "cmbCliente")->setCurrentIndex(0); }},
        {"another line", [&] { Named<QTableView>(f, "DataGrid1")->setCurrentIndex(f->ReportModel()->index(1, report::kDoro)); }},
        {"refresh", [&] { Named<QPushButton>(f, "cmdRefresh")->click(); }},
        {"sort",
         [&] {
             script_->inputs.push_back(QStringLiteral("Peso DESC"));
             Named<QPushButton>(f, "cmdSort")->click();
         }},
        {"year", [&] { Named<QComboBox>(f, "cmbAno")->setCurrentIndex(1); }},
    };
    for (const Action& a : actions) {
        // A fresh trace for each action means only that action's statements are checked.
        PointerPerStatement pointer(*conn());
        a.run();
        // Requiring at least one statement keeps the busy check from passing with nothing to
        // check.
        EXPECT_FALSE(pointer.seen.isEmpty()) << a.name << ": the action queries";
        for (const QString& s : pointer.seen) EXPECT_TRUE(s.startsWith(QStringLiteral("busy"))) << a.name << ": " << s.toStdString();
        // No override cursor after the action means the hourglass was taken down.
        EXPECT_FALSE(QApplication::overrideCursor()) << a.name << ": the arrow is back";
    }
    // Opening the window queries under the hourglass too.
    f->Unload();
    ProcessEvents();
    // The trace is attached before the window is opened again, so the opening's queries are
    // recorded.
    PointerPerStatement pointer(*conn());
    ASSERT_TRUE(open());
    EXPECT_FALSE(pointer.seen.isEmpty());
    for (const QString& s : pointer.seen) EXPECT_TRUE(s.startsWith(QStringLiteral("busy"))) << "open: " << s.toStdString();
    EXPECT_FALSE(QApplication::overrideCursor());
}
