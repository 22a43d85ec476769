// The summary report's draft without a window, on a database of two years,
// several months and two customers: what the selectors offer and choose,
// which lines each choice gives, the sort, the filter and the commands'
// guards, and what a window must show again after each step.

#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

#include "another_programs_lock.h"
#include "report_fixture.h"
#include "ado/ado_internal.h"
#include "com/hooks.h"
#include "interfaces/report_statements.h"
#include "lock_waits.h"
#include "statement_trace.h"
#include "report/report_draft.h"
#include "exports/frmExport.h"
#include "shell/forms.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "core/file_targets.h"
#include "core/recordset_model.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace {

using report::ReportDraft;

class ReportDraftTest : public ReportFixture {
protected:
    ReportDraftTest() { SetMonth(3); }
    ~ReportDraftTest() override { com::hooks::SetClock(nullptr); }

    static void SetMonth(int month) {
        com::hooks::SetClock([=] { return vb::MakeDate(vb::DateParts{2026, month, 15, 10, 0, 0}); });
    }
    static QStringList Column(const core::RecordsetModel& m, int column) {
        QStringList values;
        for (int r = 0; r < m.rowCount(); ++r) values << core::RecordsetModel::DisplayText(m.Value(r, column));
        return values;
    }
    static QStringList Texts(const std::vector<report::Entry>& entries) {
        QStringList texts;
        for (const report::Entry& e : entries) texts << e.text;
        return texts;
    }
    static QStringList Names(const std::vector<report::Cliente>& customers) {
        QStringList names;
        for (const report::Cliente& c : customers) names << c.nome + QLatin1Char('/') + c.codigo;
        return names;
    }

    // Overwrites the first page of an index in the database file, as a
    // damaged file has it (SQLite then calls the database malformed where a
    // read meets that page), or puts back what it held. The pages this
    // process keeps in memory are let go, so that its reads meet the file.
    void DamageIndex(const std::string& index, bool damaged) {
        DamagePage(vb::CLng(scalar("SELECT rootpage FROM sqlite_master WHERE name = ?", {index})), damaged);
    }
    // The same of any page of the file.
    void DamagePage(int64_t page, bool damaged) {
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const int64_t size = vb::CLng(scalar("PRAGMA page_size"));
        std::fstream file(dbPath(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekg((page - 1) * size);
        if (damaged) {
            undamaged_.assign(static_cast<size_t>(size), '\0');
            file.read(undamaged_.data(), size);
        }
        file.seekp((page - 1) * size);
        const std::string written = damaged ? std::string(static_cast<size_t>(size), '\xA5') : undamaged_;
        file.write(written.data(), size);
        file.close();
        sqlite3_db_release_memory(conn()->handle()->db());
    }

    // The page of an index that a read of it from its start reads first
    // after its root: down its b-tree by each page's first child, to a leaf.
    int64_t FirstLeaf(const std::string& index) {
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        int64_t page = vb::CLng(scalar("SELECT rootpage FROM sqlite_master WHERE name = ?", {index}));
        const int64_t size = vb::CLng(scalar("PRAGMA page_size"));
        std::ifstream file(dbPath(), std::ios::binary);
        std::string bytes(static_cast<size_t>(size), '\0');
        auto at = [&](size_t i) { return static_cast<int64_t>(static_cast<unsigned char>(bytes[i])); };
        for (;;) {
            file.seekg((page - 1) * size);
            file.read(bytes.data(), size);
            // 0x02: an inner page of an index, whose cells start with their
            // child's page number; the first cell's offset follows its header.
            if (at(0) != 0x02) return page;
            const size_t cell = static_cast<size_t>(at(12) << 8 | at(13));
            page = at(cell) << 24 | at(cell + 1) << 16 | at(cell + 2) << 8 | at(cell + 3);
        }
    }

private:
    std::string undamaged_;
};

class ReportOnANetworkFolderTest : protected NetworkFolder, protected testsupport::LockWaits, public ReportDraftTest {};

}  // namespace

// Opening chooses the newest year, this month and the year's first customer;
// a month without that customer's lines gives the empty state.
TEST_F(ReportDraftTest, OpeningChoosesNewestYearThisMonthAndFirstCustomer) {
    seed();
    struct Case {
        int month;
        QStringList reqs;  // empty: the empty state
        int services;      // rows of the first line's services
    };
    const Case cases[] = {
        {3, {"1", "1"}, 2},
        {1, {"3"}, 1},  // no services: the placeholder row
        {2, {}, 0},
    };
    for (const Case& c : cases) {
        SetMonth(c.month);
        ReportDraft d;
        d.Load();
        EXPECT_TRUE(script_->messages.isEmpty());
        EXPECT_EQ(Texts(d.Anos()), (QStringList{"2026", "2025"}));
        EXPECT_EQ(d.AnoIndex(), 0);
        ASSERT_EQ(d.Meses().size(), 13u);
        EXPECT_EQ(d.Meses()[0].text, QString());
        EXPECT_EQ(d.Meses()[12].text, QStringLiteral("Dezembro"));
        EXPECT_EQ(d.MesIndex(), c.month);
        EXPECT_EQ(Names(d.Clientes()), (QStringList{"/", "Alfa Expedições/1001", "Beta Lda/1002"}));
        EXPECT_EQ(d.ClienteIndex(), 1);
        EXPECT_TRUE(d.SelectorsEnabled());
        EXPECT_EQ(Column(d.Linhas(), report::kReq), c.reqs) << c.month;
        EXPECT_EQ(d.Vazio(), c.reqs.isEmpty()) << c.month;
        EXPECT_EQ(d.CommandsEnabled(), !c.reqs.isEmpty()) << c.month;
        EXPECT_EQ(!d.Recordset(), c.reqs.isEmpty()) << c.month;
        EXPECT_EQ(d.LinhaCorrente(), c.reqs.isEmpty() ? -1 : 0) << c.month;
        EXPECT_EQ(d.ServicosLinha().rowCount(), c.services) << c.month;
        EXPECT_EQ(d.Status(), QString());
    }
}

// Each choice queries the report of the year, month and customer chosen;
// another year rebuilds months (this month again) and customers (the first).
TEST_F(ReportDraftTest, ChoicesNarrowOrWidenTheReport) {
    seed();
    ReportDraft d;
    d.Load();
    struct Step {
        const char* what;
        std::function<void()> choose;
        QStringList reqs;  // empty: the empty state
    };
    const Step steps[] = {
        {"February", [&] { d.cmbMes_Click(2); }, {}},
        {"all months", [&] { d.cmbMes_Click(0); }, {"1", "1", "3"}},
        {"all customers", [&] { d.cmbCliente_Click(0); }, {"1", "1", "3", "2"}},
        {"refresh", [&] { d.cmdRefresh_Click(); }, {"1", "1", "3", "2"}},
        {"2025: March, Alfa", [&] { d.cmbAno_Click(1); }, {}},
        {"Beta", [&] { d.cmbCliente_Click(2); }, {"4"}},
        {"Beta, all months", [&] { d.cmbMes_Click(0); }, {"4"}},
        {"Alfa, all months", [&] { d.cmbCliente_Click(1); }, {"5"}},
    };
    for (const Step& s : steps) {
        s.choose();
        EXPECT_EQ(Column(d.Linhas(), report::kReq), s.reqs) << s.what;
        EXPECT_EQ(d.Vazio(), s.reqs.isEmpty()) << s.what;
        EXPECT_EQ(d.CommandsEnabled(), !s.reqs.isEmpty()) << s.what;
        EXPECT_EQ(d.ServicosLinha().rowCount(), s.reqs.isEmpty() ? 0 : 1 + (s.reqs[0] == "1")) << s.what;
    }
    EXPECT_EQ(d.AnoIndex(), 1);
    EXPECT_EQ(Names(d.Clientes()), (QStringList{"/", "Alfa Expedições/1001", "Beta Lda/1002"}));
    EXPECT_TRUE(script_->messages.isEmpty());
}

// Sort and filter through the prompts: what the lines become, the status,
// the message, and whether a window must bind the lines again (a new query)
// or only read them again (a filter).
TEST_F(ReportDraftTest, SortAndFilterTheLinesShown) {
    const char* const kPesoRecusado =
        "A ordenação pedida foi recusada: \"Peso;\" não é o nome de uma coluna da lista.\r\nEscreva os nomes das "
        "colunas separados por vírgulas, cada um seguido ou não de ASC ou DESC (Ex: Velocidade ASC, Produto Desc, "
        "Peso). A lista ficou como estava.";
    seed();
    ReportDraft d;
    d.Load();
    d.cmbMes_Click(0);
    d.cmbCliente_Click(0);
    struct Step {
        const char* command;  // "sort", "filter", "refresh"
        const char* answer;
        QStringList pesos;
        const char* status;
        const char* message;  // "" none
        bool rebound;
        bool reread;
    };
    const Step steps[] = {
        {"sort", "Peso DESC", {"80", "60", "40", "20"}, "Ordenado por : Peso DESC", "", true, false},
        // An order the report refuses is told; lines, order and status stay.
        {"sort", "Peso; DELETE FROM Tbl_Linha", {"80", "60", "40", "20"}, "Ordenado por : Peso DESC", kPesoRecusado,
         false, false},
        {"sort", "", {"80", "60", "40", "20"}, "Ordenado por : Peso DESC", "", false, false},
        {"sort", "   ", {"80", "60", "40", "20"}, "Ordenado por : Peso DESC", "", false, false},
        {"filter", "Peso >= 40 AND Nome LIKE 'Alfa*'", {"80", "40"}, "Ordenado por : Peso DESC", "", false, true},
        {"filter", "   ", {"80", "40"}, "Ordenado por : Peso DESC", "", false, false},
        {"filter", "Peso === (", {"80", "40"}, "Ordenado por : Peso DESC", report::kFiltroErrado, false, true},
        {"filter", "Peso = 7", {}, "Ordenado por : Peso DESC", "", false, true},
        {"refresh", "", {"20", "40", "80", "60"}, "Ordenado por : Peso DESC", "", true, false},
    };
    for (const Step& s : steps) {
        script_->messages.clear();
        script_->inputRequests.clear();
        const int lines = d.RevisaoLinhas(), filter = d.RevisaoFiltro();
        const QString command = QString::fromUtf8(s.command);
        if (command == QStringLiteral("refresh")) {
            d.cmdRefresh_Click();
        } else {
            script_->inputs.push_back(QString::fromUtf8(s.answer));
            command == QStringLiteral("sort") ? d.cmdSort_Click() : d.cmdFilter_Click();
            ASSERT_EQ(script_->inputRequests.size(), 1) << s.answer;
            EXPECT_EQ(script_->inputRequests[0].prompt,
                      command == QStringLiteral("sort") ? report::SortPrompt() : report::FilterPrompt());
            EXPECT_EQ(script_->inputRequests[0].title, QStringLiteral("Doro Quillaros"));
        }
        EXPECT_EQ(Column(d.Linhas(), report::kPeso), s.pesos) << s.answer;
        EXPECT_EQ(d.Status(), QString::fromUtf8(s.status)) << s.answer;
        EXPECT_EQ(messageTexts(), s.message[0] ? QStringList{QString::fromUtf8(s.message)} : QStringList()) << s.answer;
        EXPECT_EQ(d.RevisaoLinhas() != lines, s.rebound) << s.answer;
        EXPECT_EQ(d.RevisaoFiltro() != filter, s.reread) << s.answer;
        EXPECT_TRUE(d.CommandsEnabled()) << s.answer;
    }
    EXPECT_EQ(vb::CLng(scalar("SELECT COUNT(*) FROM Tbl_Linha")), 6);
}

// An order the report refuses is told with the first thing in it that the
// report cannot sort by; the lines stay as they were.
TEST_F(ReportDraftTest, ARefusedOrderSaysWhy) {
    seed();
    ReportDraft d;
    d.Load();
    d.cmbMes_Click(0);
    struct Case {
        const char* order;
        const char* why;
    };
    const Case cases[] = {
        {"Nome; DROP", "\"Nome;\" não é o nome de uma coluna da lista"},
        {"Peso DESC, , Nome", "falta o nome de uma coluna antes ou depois de uma vírgula"},
        {"Peso,", "falta o nome de uma coluna antes ou depois de uma vírgula"},
        {"peso ao contrário", "depois de \"peso\" só pode escrever ASC ou DESC"},
        {"Data ASC DESC", "depois de \"Data\" só pode escrever ASC ou DESC"},
        // A heading the report does not sort by.
        {"Cod. Campanha", "a lista não pode ser ordenada por \"Cod. Campanha\""},
    };
    const int lines = d.RevisaoLinhas();
    const QString status = d.Status();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        script_->messages.clear();
        script_->inputs.push_back(QString::fromUtf8(c.order));
        d.cmdSort_Click();
        EXPECT_EQ(messageTexts(),
                  QStringList{QStringLiteral("A ordenação pedida foi recusada: ") + QString::fromUtf8(c.why) +
                              QStringLiteral(".\r\nEscreva os nomes das colunas separados por vírgulas, cada um "
                                             "seguido ou não de ASC ou DESC (Ex: Velocidade ASC, Produto Desc, "
                                             "Peso). A lista ficou como estava.")});
        EXPECT_EQ(d.RevisaoLinhas(), lines);
        EXPECT_EQ(d.Status(), status);
        EXPECT_EQ(Column(d.Linhas(), report::kReq), (QStringList{"1", "1", "3"}));
    }
}

// The services follow the current line; a line outside the grid, or no
// report at all, queries nothing.
TEST_F(ReportDraftTest, ServicesFollowTheCurrentLine) {
    seed();
    ReportDraft d;
    d.Load();
    struct Step {
        int row;
        QStringList codes;  // the services' codes shown after the move
    };
    const Step steps[] = {{1, {""}}, {0, {"01", "02"}}, {-1, {"01", "02"}}, {1, {""}}};
    for (const Step& s : steps) {
        d.RowChanged(s.row);
        EXPECT_EQ(Column(d.ServicosLinha(), 1), s.codes) << s.row;
    }
}

// Without guides the status says so, nothing can be chosen, and the commands
// that need lines do nothing (no prompt answered opens an export).
TEST_F(ReportDraftTest, NoGuidesAtAll) {
    ReportDraft d;
    d.SetExportador(exports::ExportaRelatorio);
    d.Load();
    EXPECT_EQ(d.Status(), QString::fromUtf8(report::kSemRegistos));
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_TRUE(d.Anos().empty());
    EXPECT_TRUE(d.Meses().empty());
    EXPECT_TRUE(d.Clientes().empty());
    EXPECT_EQ(d.AnoIndex(), -1);
    EXPECT_FALSE(d.SelectorsEnabled());
    EXPECT_FALSE(d.RefreshEnabled());
    EXPECT_FALSE(d.CommandsEnabled());
    EXPECT_TRUE(d.Vazio());
    EXPECT_FALSE(d.Recordset());
    EXPECT_EQ(ReportDraft::EmptyHeadings(), (QStringList{"N. Req.", "Data"}));

    const int services = d.RevisaoServicos();
    d.RowChanged(0);
    script_->inputs.push_back(QStringLiteral("Peso = 20"));
    d.cmdFilter_Click();
    d.CmdExportar_Click();
    EXPECT_EQ(d.RevisaoServicos(), services);
    EXPECT_TRUE(d.Vazio());
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmExport")));
    EXPECT_TRUE(script_->messages.isEmpty());
}

// A filter that leaves no line: "&Exportar" opens no dialog.
TEST_F(ReportDraftTest, ExportOfNoLinesOpensNothing) {
    seed();
    ReportDraft d;
    d.SetExportador(exports::ExportaRelatorio);
    d.Load();
    script_->inputs.push_back(QStringLiteral("Peso = 7"));
    d.cmdFilter_Click();
    ASSERT_EQ(d.Linhas().rowCount(), 0);
    bool opened = false;
    // Should the dialog open, close it so the test ends.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = shell::IfLoaded(QStringLiteral("frmExport"))) {
            opened = true;
            PressKey(dialog, Qt::Key_Escape);
        }
    });
    d.CmdExportar_Click();
    ProcessEvents();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(d.Exporting());
    EXPECT_TRUE(script_->messages.isEmpty());
}

// After an import the report opens again on what is stored now, whatever
// an earlier opening, sort or filter left: it then holds what a report
// opened now holds.
TEST_F(ReportDraftTest, ReloadHoldsWhatAReportOpenedNowHolds) {
    auto clear = [&] {
        for (const char* table : {"Tbl_Linha_ServicoEspecial", "Tbl_Linha", "Tbl_Cab", "Tbl_Contrato", "Tbl_Cliente"})
            exec(std::string("DELETE FROM ") + table);
    };
    auto sortAndFilter = [&](ReportDraft& d) {
        script_->inputs.push_back(QStringLiteral("Peso DESC"));
        d.cmdSort_Click();
        script_->inputs.push_back(QStringLiteral("Peso = 40"));
        d.cmdFilter_Click();
    };
    auto only2025 = [&] {
        seed();
        for (const char* table : {"Tbl_Linha_ServicoEspecial", "Tbl_Linha", "Tbl_Cab"})
            exec(std::string("DELETE FROM ") + table + " WHERE N_Req IN (1, 2, 3)");
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void(ReportDraft&)> steps;
        std::function<void()> after;
    };
    const Case cases[] = {
        {"no guides, then guides", [] {}, [](ReportDraft&) {}, [&] { seed(); }},
        {"sorted and filtered, then no guides", [&] { seed(); }, sortAndFilter, [] {}},
        {"sorted and filtered, then another newest year", [&] { seed(); }, sortAndFilter, only2025},
    };
    for (const Case& c : cases) {
        clear();
        c.before();
        ReportDraft d;
        d.Load();
        c.steps(d);
        clear();
        c.after();
        d.Reload();
        ReportDraft now;
        now.Load();
        EXPECT_EQ(Texts(d.Anos()), Texts(now.Anos())) << c.what;
        EXPECT_EQ(d.AnoIndex(), now.AnoIndex()) << c.what;
        EXPECT_EQ(d.MesIndex(), now.MesIndex()) << c.what;
        ASSERT_EQ(d.Clientes().size(), now.Clientes().size()) << c.what;
        for (size_t i = 0; i < d.Clientes().size(); ++i)
            EXPECT_EQ(d.Clientes()[i].nome, now.Clientes()[i].nome) << c.what;
        EXPECT_EQ(d.ClienteIndex(), now.ClienteIndex()) << c.what;
        EXPECT_EQ(d.Status(), now.Status()) << c.what;
        EXPECT_EQ(d.SelectorsEnabled(), now.SelectorsEnabled()) << c.what;
        EXPECT_EQ(d.CommandsEnabled(), now.CommandsEnabled()) << c.what;
        EXPECT_EQ(d.Vazio(), now.Vazio()) << c.what;
        EXPECT_EQ(Column(d.Linhas(), report::kReq), Column(now.Linhas(), report::kReq)) << c.what;
        EXPECT_EQ(Column(d.ServicosLinha(), 0), Column(now.ServicosLinha(), 0)) << c.what;
        // A later choice queries as in a report opened now.
        if (!d.Anos().empty()) {
            d.cmbMes_Click(0);
            now.cmbMes_Click(0);
            EXPECT_EQ(Column(d.Linhas(), report::kReq), Column(now.Linhas(), report::kReq)) << c.what;
        }
    }
}

// A read of the guides that fails leaves the empty state, as a choice
// without lines does, but the clerk is told that the report could not be
// read, and why; a choice without lines tells nothing. At the opening, a
// database whose guides cannot be read is not said to have none.
TEST_F(ReportDraftTest, AFailedReadIsToldAChoiceWithoutLinesIsNot) {
    namespace fs = std::filesystem;
    seed();
    const std::string away = dbPath() + ".fora";
    // The clerk's sentence of the error `read` raises.
    auto reasonOf = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const com::Error& e) {
            return core::ClerkReasonText(e);
        }
        ADD_FAILURE() << "the read worked";
        return QString();
    };
    struct Case {
        const char* what;
        std::function<void()> fault, undo;
        std::function<QString()> reason;  // nothing: a choice without lines, told nothing
        const char* openingStatus;
        int month;  // the choice read while the fault lasts: all months, or February (no lines)
    };
    const Case cases[] = {
        {"the database file is gone", [&] { fs::rename(dbPath(), away); }, [&] { fs::rename(away, dbPath()); },
         [&] { return reasonOf([] { com::Ref<ado::Connection> c; Module1::OpenConnection(c); }); },
         report::kNaoLido, 0},
        {"the guide lines cannot be read", [&] { exec("ALTER TABLE Tbl_Linha RENAME TO Tbl_Linha_Fora"); },
         [&] { exec("ALTER TABLE Tbl_Linha_Fora RENAME TO Tbl_Linha"); },
         [&] { return reasonOf([&] { conn()->Query("SELECT N_Req FROM Tbl_Linha"); }); }, "", 0},
        // The guides read, the report's statement does not.
        {"a table of the report's statement is missing",
         [&] { exec("ALTER TABLE Tbl_E_Velocidade RENAME TO Tbl_Velocidade_Fora"); },
         [&] { exec("ALTER TABLE Tbl_Velocidade_Fora RENAME TO Tbl_E_Velocidade"); },
         [&] { return reasonOf([&] { conn()->Query("SELECT * FROM Tbl_E_Velocidade"); }); }, "", 0},
        {"February has no lines", [] { SetMonth(2); }, [] { SetMonth(3); }, nullptr, "", 2},
        // The guides' key is whole, the dates' index that the years and the
        // report read is not: the clerk is not told that there are no guides.
        {"a page of the guides' dates is damaged", [&] { DamageIndex("Idx_Tbl_Cab_D_Req", true); },
         [&] { DamageIndex("Idx_Tbl_Cab_D_Req", false); },
         [&] { return reasonOf([&] { conn()->Query(oq::report::kYearsSql); }); }, report::kNaoLido, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault();
        const QString told = c.reason ? QStringLiteral("Não foi possível ler o relatório da base de dados. A lista "
                                                       "fica vazia, mas isso não quer dizer que não existam guias.\r\n") +
                                            c.reason()
                                      : QString();
        // At the opening.
        ReportDraft opened;
        opened.Load();
        EXPECT_TRUE(opened.Vazio());
        EXPECT_FALSE(opened.CommandsEnabled());
        EXPECT_EQ(opened.Aviso(), told);
        EXPECT_EQ(opened.Status(), QString::fromUtf8(c.openingStatus));
        c.undo();
        // A choice, and a step that reads twice (another year), each with
        // its notice; "&Refrescar" once the fault is gone tells nothing.
        ReportDraft d;
        d.Load();
        ASSERT_FALSE(d.Vazio());
        c.fault();
        const std::function<void()> steps[] = {[&] { d.cmbMes_Click(c.month); }, [&] { d.cmbAno_Click(1); },
                                               [&] {
                                                   script_->inputs.push_back(QStringLiteral("Peso"));
                                                   d.cmdSort_Click();
                                               }};
        for (const auto& step : steps) {
            d.TomaAviso();
            const QString status = d.Status();
            step();
            EXPECT_TRUE(d.Vazio());
            EXPECT_FALSE(d.CommandsEnabled());
            EXPECT_EQ(d.Aviso(), told);
            // A sort whose read failed sorted nothing.
            if (c.reason) {
                EXPECT_EQ(d.Status(), status);
            }
        }
        c.undo();
        d.TomaAviso();
        d.cmbMes_Click(0);
        EXPECT_FALSE(d.Vazio());
        EXPECT_EQ(d.Aviso(), QString());
        EXPECT_TRUE(script_->messages.isEmpty());
    }
    EXPECT_EQ(vb::CLng(scalar("SELECT COUNT(*) FROM Tbl_Linha")), 6);
}

// Another program holds the database so firmly that it cannot be read: the
// clerk is told so after one wait, whether the program had the database open
// or not: the library's connections share the program's own, and the
// program's read that asks the database why does not wait again. A step
// that reads more than once (another year) stops at its first read that
// fails; "&Refrescar" reads what it left unread once the lock is gone. The
// database's handles wait again afterwards.
TEST_F(ReportOnANetworkFolderTest, UnderAnotherProgramsLockTheClerkIsToldAfterOneWait) {
    seed();
    std::optional<AnotherProgramsLock> other;
    auto lock = [&] { other.emplace(dbPath()); };
    const QString told = QStringLiteral("Não foi possível ler o relatório da base de dados. A lista fica vazia, mas "
                                        "isso não quer dizer que não existam guias.\r\n") +
                         QString::fromUtf8(ado::CauseText(ado::Cause::InUse).data());
    auto toldOnce = [&](ReportDraft& d, const std::function<void()>& step) {
        Reset();
        step();
        EXPECT_EQ(WaitedMs(), 5000) << "one wait of five seconds";
        EXPECT_TRUE(d.Vazio());
        EXPECT_EQ(d.TomaAviso(), told);
    };
    {
        // The services of another line, while the report shows lines: the
        // grid keeps what it showed.
        ReportDraft shown;
        shown.Load();
        ASSERT_FALSE(shown.Vazio());
        const int services = shown.RevisaoServicos();
        lock();
        Reset();
        shown.RowChanged(0);
        EXPECT_EQ(WaitedMs(), 5000) << "one wait of five seconds";
        EXPECT_EQ(shown.TomaAviso(), QStringLiteral("Não foi possível ler os serviços especiais da linha.\r\n") +
                                         QString::fromUtf8(ado::CauseText(ado::Cause::InUse).data()));
        // An order the report refuses reads nothing: no wait, and it alone is told.
        Reset();
        script_->inputs.push_back(QStringLiteral("Coluna DESC"));
        shown.cmdSort_Click();
        EXPECT_EQ(WaitedMs(), 0);
        EXPECT_EQ(shown.TomaAviso(), QString());
        ASSERT_EQ(script_->messages.size(), 1);
        EXPECT_TRUE(script_->messages[0].text.startsWith(QStringLiteral("A ordenação pedida foi recusada")));
        script_->messages.clear();
        other.reset();
        EXPECT_EQ(shown.RevisaoServicos(), services);
        EXPECT_FALSE(shown.Vazio());
    }
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "the program has the database open" : "nothing holds the database open");
        // A report on a month without lines holds no connection.
        ReportDraft opened;
        opened.Load();
        opened.cmbMes_Click(2);
        ASSERT_TRUE(opened.Vazio());
        if (!open) conn()->Close();
        lock();
        ReportDraft d;
        toldOnce(d, [&] { d.Load(); });
        EXPECT_EQ(d.Status(), QString::fromUtf8(report::kNaoLido));
        // Nothing can be chosen; "&Refrescar" opens again, told once more.
        EXPECT_FALSE(d.SelectorsEnabled());
        EXPECT_TRUE(d.RefreshEnabled());
        toldOnce(d, [&] { EXPECT_NO_THROW(d.cmdRefresh_Click()); });
        EXPECT_EQ(d.Status(), QString::fromUtf8(report::kNaoLido));
        toldOnce(opened, [&] { opened.cmbMes_Click(3); });
        toldOnce(opened, [&] { opened.cmbAno_Click(1); });
        EXPECT_EQ(opened.Clientes().size(), 1u) << "the year's customers are not read";
        // "&Refrescar" while the lock lasts reads the year's customers first,
        // fails there and reads no more: one wait, one notice.
        toldOnce(opened, [&] { EXPECT_NO_THROW(opened.cmdRefresh_Click()); });
        EXPECT_EQ(opened.Clientes().size(), 1u) << "the year's customers are still not read";
        other.reset();
        if (!open) conn()->Open(conn()->ConnectionString());
        EXPECT_EQ(vb::CLng(scalar("PRAGMA busy_timeout")), 5000);
        opened.cmdRefresh_Click();
        EXPECT_EQ(Names(opened.Clientes()), (QStringList{"/", "Alfa Expedições/1001", "Beta Lda/1002"}));
        opened.cmbCliente_Click(2);  // Beta's guide of March 2025
        EXPECT_FALSE(opened.Vazio());
        EXPECT_EQ(opened.TomaAviso(), QString());
        // The report whose opening failed opens on the guides.
        d.cmdRefresh_Click();
        EXPECT_EQ(d.TomaAviso(), QString());
        EXPECT_TRUE(d.SelectorsEnabled());
        EXPECT_FALSE(d.Anos().empty());
        EXPECT_NE(d.Status(), QString::fromUtf8(report::kNaoLido));
    }
    EXPECT_TRUE(script_->messages.isEmpty());
}

// A report closed while another program holds the database lets the file
// go (closing its last connection refreshes the planner's statistics)
// without waiting for the lock.
TEST_F(ReportOnANetworkFolderTest, AReportClosedUnderAnotherProgramsLockWaitsForNothing) {
    seed();
    auto shown = std::make_unique<ReportDraft>();
    shown->Load();
    ASSERT_FALSE(shown->Vazio());
    const std::weak_ptr<ado::Handle> file = conn()->handle();
    conn()->Close();
    ASSERT_FALSE(file.expired()) << "the report holds the file's last connection";
    {
        AnotherProgramsLock lock(dbPath());
        Reset();
        shown->Liberta();  // as the window does when it closes
        shown.reset();
        EXPECT_TRUE(file.expired()) << "the file was let go under the lock";
        EXPECT_EQ(WaitedMs(), 0);
    }
    conn()->Open(conn()->ConnectionString());
}

// The library answers nothing, where the database answers the same statement
// run again (another program let go of its lock just after the library's
// read had waited for it and given up): the library's nothing was a read
// that failed. The clerk is told that the report could not be read, never
// that there are no guides, no customers or no services; and waits once.
TEST_F(ReportOnANetworkFolderTest, ANothingTheDatabaseDoesNotConfirmIsAFailedRead) {
    seed();
    auto startsWith = [](std::string text) {
        return [text](const std::string& sql) { return sql.rfind(text, 0) == 0; };
    };
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> statement;  // the library's, and then the program's
        std::function<void()> read;
    };
    const Case cases[] = {
        {"the years", startsWith(oq::report::kYearsSql), [] { report::Anos(); }},
        {"the year's customers", startsWith("SELECT Tbl_Cab.Cod_Cliente AS Cod_Cliente"),
         [] { report::Clientes(QStringLiteral("2026")); }},
        {"a line's services", startsWith("SELECT Tbl_Linha_ServicoEspecial.CodigoServicoEspecial AS Codigo"),
         [] { report::Servicos(1, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnotherProgramsLock lock(dbPath());
        lock.ReleaseAt(*conn(), c.statement, 2);
        Reset();
        EXPECT_THROW(c.read(), std::runtime_error);
        EXPECT_EQ(lock.Seen(), 2) << "the library's read, then the program's";
        EXPECT_FALSE(lock.Held());
        EXPECT_EQ(WaitedMs(), 5000) << "one wait of five seconds";
    }
    // The report opened so says that it could not be read.
    AnotherProgramsLock lock(dbPath());
    lock.ReleaseAt(*conn(), startsWith(oq::report::kYearsSql), 2);
    ReportDraft d;
    d.Load();
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(d.Status(), QString::fromUtf8(report::kNaoLido));
    EXPECT_EQ(d.Aviso(), QStringLiteral("Não foi possível ler o relatório da base de dados. A lista fica vazia, mas "
                                        "isso não quer dizer que não existam guias.\r\nOcorreu um erro inesperado.\r\n"
                                        "A operação não foi concluída: tente de novo e, se o erro se repetir, "
                                        "contacte o apoio técnico."));
    EXPECT_TRUE(script_->messages.isEmpty());
}

// A line without services shows a placeholder row, which the library reads
// by a statement of its own once the line's services read none. When that
// read fails (here a page of the services' key is damaged, one that a read
// from its start meets and no line's services do), the program runs the same
// statement again, meets the same fault, and the clerk is told why; the
// services grid keeps what it showed.
TEST_F(ReportDraftTest, AFailedReadOfTheServicesPlaceholderIsTold) {
    seed();
    // Services of no guide's line, before every line's in the key's order,
    // enough to fill several of its pages.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
         "INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) "
         "SELECT 0, 1, printf('X%05d', i), '100' FROM n");
    ReportDraft d;
    d.Load();
    ASSERT_EQ(Column(d.ServicosLinha(), 1), (QStringList{"01", "02"}));
    const int services = d.RevisaoServicos();
    const int64_t first = FirstLeaf("sqlite_autoindex_Tbl_Linha_ServicoEspecial_1");
    ASSERT_NE(first, vb::CLng(scalar("SELECT rootpage FROM sqlite_master WHERE name = ?",
                                     {std::string("sqlite_autoindex_Tbl_Linha_ServicoEspecial_1")})));
    DamagePage(first, true);
    std::vector<std::string> run;
    {
        testsupport::StatementTrace trace(*conn(), [&](const std::string& sql) { run.push_back(sql); });
        d.RowChanged(1);  // line 1/2: no services
    }
    const QString why = [&] {
        try {
            conn()->Query(oq::report::kServicesPlaceholderSql);
        } catch (const com::Error& e) {
            return core::ClerkReasonText(e);
        }
        ADD_FAILURE() << "the placeholder's statement read";
        return QString();
    }();
    DamagePage(first, false);
    EXPECT_EQ(d.TomaAviso(), QStringLiteral("Não foi possível ler os serviços especiais da linha.\r\n") + why);
    EXPECT_EQ(why, QString::fromUtf8(ado::CauseText(ado::Cause::Damaged, core::LiveDatabase()).data()));
    EXPECT_EQ(d.RevisaoServicos(), services);
    EXPECT_EQ(Column(d.ServicosLinha(), 1), (QStringList{"01", "02"}));
    // The library's read of the placeholder, then the program's of the same statement.
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run.back(), oq::report::kServicesPlaceholderSql);
    EXPECT_EQ(std::count(run.begin(), run.end(), std::string(oq::report::kServicesPlaceholderSql)), 2);
    // The page whole again: the placeholder, told nothing.
    d.RowChanged(1);
    EXPECT_EQ(d.TomaAviso(), QString());
    EXPECT_EQ(Column(d.ServicosLinha(), 1), QStringList{""});
    EXPECT_TRUE(script_->messages.isEmpty());
}
