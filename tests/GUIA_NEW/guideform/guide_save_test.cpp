// Saving a guide when the database is shared: a guide removed by another
// clerk, a check that cannot read the guide's lines back, the numbers of two
// clerks saving at once (two processes on one database), and the yearly
// number of a guide saved after midnight on New Year's Eve.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "com/hooks.h"
#include "fake_facade.h"
#include "guide_fixture.h"
#include "guideform/guide_draft.h"
#include "core/Module1_core.h"
#include "vb/datetime.h"

using namespace guideform;
using guidetest::Cliente;
using guidetest::Linha;

namespace {

const Cliente kCliente{"1001", "Papelaria Central"};

// A C01 line with number n and quantity qtd; the other fields are fixed.
Linha C01(int16_t n, int32_t qtd = 10) { return Linha{n, "01", "C01", 20, qtd, "1", "0"}; }

// An unset or empty variable gives the fallback. Text atoi cannot read gives 0, not the fallback.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The parent test passes these three variables to its child processes: the shared folder, the
// number of saves and the pause in milliseconds.
constexpr const char* kRaceDir = "QUILLAROS_SAVE_RACE_DIR";
constexpr const char* kRaceSaves = "QUILLAROS_SAVE_RACE_SAVES";
constexpr const char* kRacePause = "QUILLAROS_SAVE_RACE_PAUSE_MS";

}  // namespace

class GuideSaveTest : public GuideFormTest {
protected:
    // Removes a guide as another clerk's guide list does.
    void removeGuide(int32_t nReq) {
        // The rows that point at the guide are deleted before its header, in the order the tables
        // are listed.
        for (const char* t : {"Tbl_Linha_ServicoEspecial", "Tbl_Linha", "Tbl_Cab"})
            exec(std::string("DELETE FROM ") + t + " WHERE N_Req = ?", {nReq});
    }
};

// For modes 1 and 2, the guide is opened and edited, then deleted from the database before Grava.
TEST_F(GuideSaveTest, SavingAGuideRemovedMeanwhileWritesNothing) {
    const int32_t id = addCliente(kCliente);
    for (int modo : {1, 2}) {
        SCOPED_TRACE(modo);
        // Each mode needs its own guide, because the previous one was deleted.
        const int32_t n = addGuia(id, "1001", "55", {Linha{1, "01", "C01", 20, 10, "1", "0", {{"04", 150}}}});
        guidetest::ScopedFakeFacade fake;
        GuiaDraft d;
        abre(d, n, modo);
        addLinha(*d.Guia(), C01(2));
        d.FillList();
        d.EditaCab().observacoes = QStringLiteral("alterada");
        // Deleting after the draft was opened leaves the draft holding a guide the database no
        // longer has.
        removeGuide(n);

        bool gravada = true;
        // The save must report the failure through its result and a message, not throw.
        EXPECT_NO_THROW(gravada = d.Grava());
        EXPECT_FALSE(gravada);
        ASSERT_FALSE(script_->messages.isEmpty());
        EXPECT_EQ(script_->messages.back().text,
                  QStringLiteral("Não foi possível gravar a Doro: já não existe, foi removida entretanto. "
                                 "Nada foi gravado."));
        // Nothing was written back: every table is still empty after both modes.
        for (const char* t : {"Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial"})
            EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + t), 0) << t;
        // What the clerk typed is still there.
        EXPECT_EQ(d.Cab().observacoes, QStringLiteral("alterada"));
    }
}

TEST_F(GuideSaveTest, ACheckThatCannotReadTheGuidesLinesRefusesIt) {
    const int32_t id = addCliente(kCliente);
    const int32_t n = addGuia(id, "1001", "55", {Linha{1, "01", "C01", 20, 10, "1", "0", {{"04", 150}}}});
    // A value whose reading fails: the absolute value of the least integer.
    const std::string kFalha = "abs(N_Req * 0 - 9223372036854775807 - 1) >= 0";
    struct Case {
        const char* name;
        std::vector<std::string> setup, teardown;
    };
    // Case one: a trigger deletes each row as it is written, so the read-back finds none. Case
    // two: the scratch table becomes a view filtered by kFalha, with INSTEAD OF triggers so writes
    // still reach the real table. Case three: the special services are read through a view with
    // the same filter.
    const Case cases[] = {
        {"the rows written are gone when read back",
         {"CREATE TRIGGER some AFTER INSERT ON Tbl_Temp_Val_Guia BEGIN "
          "DELETE FROM Tbl_Temp_Val_Guia WHERE rowid = NEW.rowid; END"},
         {"DROP TRIGGER some"}},
        {"the scratch table cannot be read",
         {"ALTER TABLE Tbl_Temp_Val_Guia RENAME TO Tbl_Temp_Real",
          "CREATE VIEW Tbl_Temp_Val_Guia AS SELECT * FROM Tbl_Temp_Real WHERE " + kFalha,
          "CREATE TRIGGER apaga INSTEAD OF DELETE ON Tbl_Temp_Val_Guia BEGIN DELETE FROM Tbl_Temp_Real; END",
          "CREATE TRIGGER escreve INSTEAD OF INSERT ON Tbl_Temp_Val_Guia BEGIN INSERT INTO Tbl_Temp_Real "
          "(N_Req, A_Zona_Taxacao, B_Produto, E_Velocidade, D_Quantidade, N_Linha, O_Divisao_Remetente, "
          "Q_Conteudo, P_RefCliente, G_PreTratamento) VALUES (NEW.N_Req, NEW.A_Zona_Taxacao, NEW.B_Produto, "
          "NEW.E_Velocidade, NEW.D_Quantidade, NEW.N_Linha, NEW.O_Divisao_Remetente, NEW.Q_Conteudo, "
          "NEW.P_RefCliente, NEW.G_PreTratamento); END"},
         {"DROP VIEW Tbl_Temp_Val_Guia", "DELETE FROM Tbl_Temp_Real",
          "ALTER TABLE Tbl_Temp_Real RENAME TO Tbl_Temp_Val_Guia"}},
        {"the line's special services cannot be read",
         {"ALTER TABLE Tbl_Linha_ServicoEspecial RENAME TO Tbl_Servicos_Real",
          "CREATE VIEW Tbl_Linha_ServicoEspecial AS SELECT * FROM Tbl_Servicos_Real WHERE " + kFalha},
         {"DROP VIEW Tbl_Linha_ServicoEspecial", "ALTER TABLE Tbl_Servicos_Real RENAME TO Tbl_Linha_ServicoEspecial"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guidetest::ScopedFakeFacade fake;
        GuiaDraft d;
        abre(d, n, 1);
        // The setup runs after abre, so the draft is opened from the real tables.
        for (const std::string& sql : c.setup) exec(sql);
        d.CabecalhoParaGuia();
        // Counting first requires exactly one new message.
        const int before = script_->messages.size();
        EXPECT_FALSE(d.ValidaGuia());
        ASSERT_EQ(script_->messages.size(), before + 1);
        EXPECT_EQ(script_->messages.back().text,
                  QStringLiteral("Não foi possível verificar a Doro: as suas linhas não puderam ser lidas da base "
                                 "de dados. A Doro não foi gravada; tente de novo."));
        EXPECT_EQ(script_->messages.back().title, QStringLiteral("Doro Quillaro"));
        // The failure stops the check before the fake facade makes any object.
        EXPECT_EQ(fake->created, 0) << "the rules never see a guide they cannot see whole";
        // Putting the tables back lets the next case start from the real schema.
        for (const std::string& sql : c.teardown) exec(sql);
    }
    // The local refusals keep their order before it.
    exec("CREATE TRIGGER some AFTER INSERT ON Tbl_Temp_Val_Guia BEGIN "
            "DELETE FROM Tbl_Temp_Val_Guia WHERE rowid = NEW.rowid; END");
    GuiaDraft d;
    abre(d, n, 1);
    // Clearing the contract number makes the local check refuse. The trigger left in place shows
    // that this refusal, kSemContrato, comes first.
    d.EditaCab().nContrato.clear();
    EXPECT_FALSE(d.Grava());
    EXPECT_EQ(script_->messages.back().text, QString::fromUtf8(kSemContrato));
}

TEST_F(GuideSaveTest, AGuideSavedByAnotherClerkDuringTheCheckTakesTheNextNumbers) {
    const int32_t id = addCliente(kCliente);
    guidetest::ScopedFakeFacade fake;
    GuiaDraft d;
    abre(d);
    addLinha(*d.Guia(), C01(1));
    d.EditaCab().nCompromisso = QStringLiteral("PC-1");
    // Another clerk saves guide 1 (the customer's first of the year) while
    // this one is being checked.
    fake->onValidaGuia = [&] {
        // Guide 1 gets today's date so it counts in the same year as the draft's guide.
        exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, D_Req, Observacoes, N_Req2, "
                "Id_Req_Anual) VALUES (1, ?, 1001, 55, ?, 'da outra', 1, 1)",
                {id, vb::ToIso(vb::Today())});
    };
    ASSERT_TRUE(d.Grava()) << script_->messages.value(0).text.toStdString();
    EXPECT_TRUE(script_->messages.isEmpty());
    // The draft takes the numbers after the other clerk's guide, 2 and 2, not the 1 it could have
    // computed before the check.
    EXPECT_EQ(d.Cab().nDoc, QStringLiteral("2"));
    EXPECT_EQ(d.Cab().nDoc2, QStringLiteral("2"));
    EXPECT_EQ(count("SELECT N_Req2 FROM Tbl_Cab WHERE N_Req = 2"), 2);
    // The other clerk's row is left as written.
    EXPECT_EQ(core::Texto(scalar("SELECT Observacoes FROM Tbl_Cab WHERE N_Req = 1")), QStringLiteral("da outra"));
    EXPECT_EQ(core::Texto(scalar("SELECT nCompromisso FROM Tbl_Cab WHERE N_Req = 2")), QStringLiteral("PC-1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Linha WHERE N_Req = 2"), 1);
    // The other clerk's guide has no lines, so the draft's line is the only one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Linha"), 1);
}

TEST_F(GuideSaveTest, AFailedSaveKeepsEverythingAndTheNextSaveNumbersAfresh) {
    addCliente(kCliente);
    guidetest::ScopedFakeFacade fake;
    GuiaDraft d;
    abre(d);
    addLinha(*d.Guia(), C01(1));
    d.EditaCab().observacoes = QStringLiteral("não perder");
    // The trigger makes the first line insert fail after the header could have been written. The
    // zero header count then shows the save left nothing.
    exec("CREATE TRIGGER falha BEFORE INSERT ON Tbl_Linha BEGIN SELECT RAISE(ABORT, 'injected'); END");
    EXPECT_FALSE(d.Grava());
    ASSERT_FALSE(script_->messages.isEmpty());
    EXPECT_TRUE(script_->messages.back().text.startsWith(QStringLiteral("Não foi possível gravar a Doro.\r\n")));
    // The draft stays new: mode 0, its edits kept, and the number shown as "?".
    EXPECT_EQ(d.Modo(), 0);
    EXPECT_EQ(d.Cab().observacoes, QStringLiteral("não perder"));
    EXPECT_EQ(d.Cab().nDoc, QStringLiteral("?"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Cab"), 0);

    // Without the trigger the same draft saves and takes number 1, because the failed save kept
    // none.
    exec("DROP TRIGGER falha");
    ASSERT_TRUE(d.Grava());
    EXPECT_EQ(d.Cab().nDoc, QStringLiteral("1"));
    EXPECT_EQ(d.Modo(), 1);
    EXPECT_EQ(core::Texto(scalar("SELECT Observacoes FROM Tbl_Cab WHERE N_Req = 1")), QStringLiteral("não perder"));
}

TEST_F(GuideSaveTest, AGuideOpenedOnNewYearsEveIsNumberedInItsOwnYear) {
    const int32_t id = addCliente(kCliente);
    // An earlier guide dated in December 2025; the draft's 2025 number follows it.
    addGuia(id, "1001", "55", {C01(1)}, vb::DateSerial(2025, 12, 2), 1, 4);
    guidetest::ScopedFakeFacade fake;
    // 31 December 2025 at 23:58: the day value plus 23/24 of a day plus 58/1440 (a day has 1440
    // minutes).
    com::Date agora{vb::DateSerial(2025, 12, 31).value + 23.0 / 24 + 58.0 / 1440};
    // The clock reads agora by reference, so assigning agora later moves the clock.
    com::hooks::SetClock([&] { return agora; });
    GuiaDraft d;
    abre(d);
    // The guide's date is set when the draft is opened.
    EXPECT_EQ(MostraData(d.Cab().data), QStringLiteral("31-12-2025"));
    addLinha(*d.Guia(), C01(1));
    // Saved four minutes later, in the new year.
    agora = com::Date{vb::DateSerial(2026, 1, 1).value + 2.0 / 1440};
    ASSERT_TRUE(d.Grava());
    // Saving keeps the date taken at opening, so the guide stays in 2025.
    EXPECT_EQ(core::Texto(scalar("SELECT strftime('%d-%m-%Y', D_Req) FROM Tbl_Cab WHERE N_Req = 2")),
              QStringLiteral("31-12-2025"));
    // The guide is numbered 5 within 2025.
    EXPECT_EQ(count("SELECT Id_Req_Anual FROM Tbl_Cab WHERE N_Req = 2"), 5);
    EXPECT_EQ(d.Cab().nDoc2, QStringLiteral("5"));

    // The next guide, dated in the new year, starts that year at 1.
    GuiaDraft e;
    abre(e);
    addLinha(*e.Guia(), C01(1));
    ASSERT_TRUE(e.Grava());
    // The yearly number starts again at 1 in 2026.
    EXPECT_EQ(count("SELECT Id_Req_Anual FROM Tbl_Cab WHERE N_Req = 3"), 1);
    // N_Req2 goes on counting across the year change.
    EXPECT_EQ(count("SELECT N_Req2 FROM Tbl_Cab WHERE N_Req = 3"), 3);
}

// Two clerks saving at once: two processes, each saving its guides through
// the guide form's save, one after the other, on one database. Every save
// must succeed and no two guides share a number. The figures (saves tried,
// saves refused) are written to the test's output.
TEST_F(GuideSaveTest, TwoProcessesSavingAtOnceNeverShareANumber) {
    addCliente(kCliente);
    // Both can be set from the environment; the defaults are 25 saves and a 5 ms pause.
    const int saves = EnvInt(kRaceSaves, 25);
    const int pausa = EnvInt(kRacePause, 5);
    // The go file is the start signal. The children wait for it, so both start saving together
    // once both processes are running.
    const std::string go = dir_.file("go");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The children are given the test's folder so they open the parent's database.
    env.insert(QString::fromLatin1(kRaceDir), QString::fromStdString(dir_.path().string()));
    env.insert(QString::fromLatin1(kRaceSaves), QString::number(saves));
    env.insert(QString::fromLatin1(kRacePause), QString::number(pausa));
    // With the offscreen platform the children need no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess clerks[2];
    for (QProcess& p : clerks) {
        p.setProcessEnvironment(env);
        // Runs this same test program again, filtered to the one-clerk test.
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GuideSaveTest.OneClerkSavingGuides")});
        ASSERT_TRUE(p.waitForStarted());
    }
    testsupport::WriteFile(go, "");
    int tried = 0, refused = 0;
    for (QProcess& p : clerks) {
        // Each child gets up to 300000 ms, that is five minutes.
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
        // Reads the figures from the line each child prints at its end.
        const auto m = QRegularExpression(QStringLiteral("SAVES tried=(\\d+) refused=(\\d+)")).match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        tried += m.captured(1).toInt();
        refused += m.captured(2).toInt();
    }
    std::cout << "Two processes, " << saves << " saves each, check pause " << pausa << " ms: " << tried
              << " saves tried, " << refused << " refused\n";
    // The figures are also recorded as test properties in gtest's XML output.
    RecordProperty("saves_tried", tried);
    RecordProperty("saves_refused", refused);
    EXPECT_EQ(tried, 2 * saves);
    EXPECT_EQ(refused, 0);
    // Every saved guide has numbers of its own, counted without a gap.
    const int64_t guias = count("SELECT COUNT(*) FROM Tbl_Cab");
    EXPECT_EQ(guias, tried - refused);
    // Numbers start at 1, so a distinct count and a maximum both equal to the guide count mean 1
    // to N with no repeat and no gap. For example, 50 guides give 50 distinct values with a
    // maximum of 50.
    for (const char* coluna : {"N_Req", "N_Req2", "Id_Req_Anual"}) {
        SCOPED_TRACE(coluna);
        EXPECT_EQ(count(std::string("SELECT COUNT(DISTINCT ") + coluna + ") FROM Tbl_Cab"), guias);
        EXPECT_EQ(count(std::string("SELECT MAX(") + coluna + ") FROM Tbl_Cab"), guias);
    }
    // Each saved guide has its single line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Linha"), guias);
    // No line is left without its header.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Linha WHERE N_Req NOT IN (SELECT N_Req FROM Tbl_Cab)"), 0);
}

// One clerk of the test above, run in a process of its own; skipped when
// the test program is run by itself.
TEST_F(GuideSaveTest, OneClerkSavingGuides) {
    // Only the parent sets this variable, so a run on its own skips.
    const char* dir = std::getenv(kRaceDir);
    if (!dir) GTEST_SKIP() << "run by TwoProcessesSavingAtOnceNeverShareANumber";
    const std::filesystem::path shared(dir);
    // Home and registry point at the shared folder, so ReadIni opens the parent's database.
    testsupport::ScopedEnv home("QUILLAROS_HOME", shared.string());
    testsupport::ScopedEnv registry("QUILLAROS_REGISTRY", (shared / "classes.reg").string());
    ASSERT_TRUE(Module1::ReadIni());
    // The pause makes the checks of the two processes overlap, which is the race being tested.
    GuiaDraft::SetPausa(EnvInt(kRacePause, 5));
    guidetest::ScopedFakeFacade fake;
    const int saves = EnvInt(kRaceSaves, 25);
    // Waits up to 30000 one-millisecond sleeps, about 30 seconds, for go, then goes on either way.
    for (int i = 0; i < 30000 && !std::filesystem::exists(shared / "go"); ++i)
        QThread::msleep(1);
    int tried = 0, refused = 0;
    for (int i = 0; i < saves; ++i) {
        GuiaDraft d;
        abre(d);
        // Each save gets a different quantity, 10 + i.
        addLinha(*d.Guia(), C01(1, 10 + i));
        ++tried;
        bool gravada = false;
        // A com::Error counts as a refused save instead of ending the child.
        try {
            gravada = d.Grava();
        } catch (const com::Error& e) {
            std::cerr << "erro: " << e.description() << "\n";
        }
        if (!gravada) ++refused;
    }
    // The messages go to standard error, which the parent shows when a child's exit code is not 0.
    for (const auto& m : script_->messages) std::cerr << "mensagem: " << m.text.toStdString() << "\n";
    // endl flushes the line the parent parses.
    std::cout << "SAVES tried=" << tried << " refused=" << refused << std::endl;
}
