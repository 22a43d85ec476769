// cls_ValProdutos: the line and guide checks over the database's rule tables
// and the scratch table, each object on a connection of its own.
#include <gtest/gtest.h>

#include "ado/ado.h"
#include "com/hooks.h"
#include "records/cls_Guia_Cabecalho.h"
#include "records/mdl_Biz.h"
#include "records/schema.h"
#include "ruletables/rule_source.h"
#include "test_support.h"
#include "validation/cls_ValProdutos.h"
#include "validation_test_util.h"

using vtest::Show;

namespace {

class Twin : public ::testing::Test {
protected:
    // Builds a fresh database with its schema and rule tables, then writes an ini file naming it
    // in the home folder. The twin is created last, so it reads its connection from that file.
    Twin() {
        // Clears any hooks an earlier test may have left.
        com::hooks::ResetAll();
        ado::CreateDatabase(dbPath(), "QRW7315");
        db_ = ado::Connection::New();
        db_->Open("Data Source=" + dbPath() + ";Jet OLEDB:Database Password=QRW7315;");
        oq::CreateSchema(*db_);
        ruletables::SeedReferenceAndRuleTables(*db_);
        // Conn and DirBD point at this test's database and folder.
        testsupport::WriteFile(dir_.path() / "Orvane_Quillar.Ini",
                               "[Quillaro]\r\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath() +
                                   "\r\nDirBD=" + dir_.path().string() + "\r\n");
        twin_ = com::MakeRef<cls_ValProdutos>();
    }
    ~Twin() override {
        // The twin is released before the fixture's own connection is closed.
        twin_.reset();
        db_->Close();
    }
    std::string dbPath() const { return dir_.file("Tarvelas200_5_3_13.mdb"); }

    // Checks one line and returns its result as text. pre is passed as the pre-treatment flag,
    // which the checks ignore, as LineChecksOverTheRuleTables shows.
    std::string line(const std::string& product, const std::string& zone, int32_t weight, const std::string& speed,
                     const std::string& format, const std::string& discount, std::vector<std::string> services = {},
                     bool pre = true) {
        com::Variant list;
        // With no codes the services argument stays Empty rather than an empty array;
        // SpecialServices shows that both give Empty.
        if (!services.empty()) list = vtest_list(services);
        return Show(twin_->DoValidaProduto(product, zone, weight, speed, format, pre, discount, "0", list));
    }
    static com::Variant vtest_list(const std::vector<std::string>& codes) {
        std::vector<com::Variant> items(codes.begin(), codes.end());
        return com::Variant(com::Array::FromList(std::move(items)));
    }
    // One scratch row: guide, line number, product, zone, speed, quantity.
    void scratch(int guide, int number, const char* product, const char* zone, const char* speed, int quantity) {
        // The values are bound to the ? placeholders in order.
        db_->Execute(
            "INSERT INTO Tbl_Temp_Val_Guia (N_Req, N_Linha, B_Produto, A_Zona_Taxacao, E_Velocidade, D_Quantidade) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {guide, number, product, zone, speed, quantity});
    }
    // The guide number defaults to 1, the number most scratch rows use.
    std::string guide(int number = 1) { return Show(twin_->DoValidaGuia(number)); }

    testsupport::TempDir dir_;
    // This member is initialized before the constructor body runs, so the ini file written there
    // is the one the twin finds.
    testsupport::ScopedEnv home_{"QUILLAROS_HOME", dir_.path().string()};
    com::Ref<ado::Connection> db_;
    com::Ref<cls_ValProdutos> twin_;
};

TEST_F(Twin, LineChecksOverTheRuleTables) {
    EXPECT_EQ(line("C01", "01", 30, "0", "03", "0"), "Empty");
    // Both bounds are inclusive here: at 50 rules 1 and 2 are left.
    EXPECT_EQ(line("C01", "01", 50, "0", "03", "0"), "{-9, Existem diversas regras de validação de serviços}");
    // A weight of 0 also passes.
    EXPECT_EQ(line("C01", "01", 0, "0", "03", "0"), "Empty");
    // C38, and C25 with speed 02, find no matching rule, so the answer is -1.
    EXPECT_EQ(line("C38", "01", 0, "0", "0", "0"), "{-1, Não Existem Regras de Validação}");
    EXPECT_EQ(line("C25", "01", 0, "02", "0", "0"), "{-1, Não Existem Regras de Validação}");
    // "1" does not match the zone "01", which gives -2.
    EXPECT_EQ(line("C01", "1", 30, "0", "03", "0"), "{-2, Erro na Zona de Taxação}");
    EXPECT_EQ(line("C01", "01", 2500, "0", "03", "0"), "{-3, Erro na Validação do Peso}");
    EXPECT_EQ(line("C01", "01", 30, "01", "03", "0"), "{-4, Erro na Velocidade}");
    EXPECT_EQ(line("C01", "01", 30, "0", "04", "0"), "{-5, Erro no Formato}");
    // C10 in zone 31 fails pre-treatment, and the pre-treatment flag makes no difference.
    EXPECT_EQ(line("C10", "31", 30, "0", "0", "0"), "{-6, Erro no Pre-tratamento}");
    EXPECT_EQ(line("C01", "01", 30, "0", "03", "02"), "{-7, Erro no Desconto}");
    // The pre-treatment flag takes no part.
    EXPECT_EQ(line("C01", "01", 30, "0", "03", "0", {}, false), "Empty");
    EXPECT_EQ(line("C10", "31", 30, "0", "0", "0", {}, false), "{-6, Erro no Pre-tratamento}");
}

TEST_F(Twin, SpecialServices) {
    // C01's rule does not admit 02, so the answer is -10 with the refused codes listed.
    EXPECT_EQ(line("C01", "01", 30, "0", "03", "0", {"02"}), "{-10, {02}}");
    // A lone "0" passes.
    EXPECT_EQ(line("C01", "01", 30, "0", "03", "0", {"0"}), "Empty");
    // C06 (rule 14 admits 02, 04 and 06 once each).
    EXPECT_EQ(line("C06", "05", 100, "02", "0", "0", {"04", "04", "06"}), "{-10, {04}}");
    // -11 lists what must come with the request: asking for 02 calls for 06 as well.
    EXPECT_EQ(line("C06", "05", 100, "02", "0", "0", {"02"}), "{-11, {06}}");
    EXPECT_EQ(line("C06", "05", 100, "02", "0", "0", {"02", "06"}), "Empty");
    // Unlike the guide service, 05 alone asks for nothing here (rule 33 of C20 admits it).
    db_->Execute("INSERT INTO tbl_Val_PreTratamento (CodValidacao, Pre_Tratamento) VALUES (33, '1')");
    EXPECT_EQ(line("C20", "01", 100, "0", "0", "0", {"05"}), "Empty");
    // A rule without service rows refuses every service.
    db_->Execute("DELETE FROM tbl_Val_ServicoE WHERE CodValidacao = 1");
    // Every refused code is listed, duplicates included.
    EXPECT_EQ(line("C01", "01", 30, "0", "03", "0", {"0", "0"}), "{-10, {0, 0}}");
    // A services query that fails is the check's unexpected failure, not a refusal.
    db_->Execute("ALTER TABLE tbl_Val_ServicoE RENAME TO tbl_Val_ServicoE_x");
    EXPECT_EQ(line("C01", "01", 30, "0", "03", "0", {"0"}), "{-100, Erro Genérico}");
    // Without services no services query runs, so the renamed table does not matter.
    EXPECT_EQ(line("C01", "01", 30, "0", "03", "0"), "Empty");
    db_->Execute("ALTER TABLE tbl_Val_ServicoE_x RENAME TO tbl_Val_ServicoE");
    // An empty array is treated like no services at all.
    com::Variant noServices(com::Array::FromList({}));
    EXPECT_EQ(Show(twin_->DoValidaProduto("C01", "01", 30, "0", "03", true, "0", "0", noServices)), "Empty");
}

TEST_F(Twin, E01ServiceRulesByZone) {
    // Let rules 56 (zones 19 to 26) and 41 (27 to 30 ...) pass the pre-treatment
    // step and admit the services asked for.
    for (auto [rule, code] : {std::pair{56, "02"}, {41, "11"}}) {
        db_->Execute("INSERT INTO tbl_Val_ServicoE (CodValidacao, CodServicoE) VALUES (?, ?)", {rule, code});
        db_->Execute("INSERT INTO tbl_Val_PreTratamento (CodValidacao, Pre_Tratamento) VALUES (?, '0')", {rule});
    }
    // Zone 20 with 02 gives -14 listing 03 and 13, and 03 alone passes.
    EXPECT_EQ(line("E01", "20", 100, "0", "0", "0", {"02"}, false), "{-14, {03, 13}}");
    EXPECT_EQ(line("E01", "20", 100, "0", "0", "0", {"03"}, false), "Empty");
    EXPECT_EQ(line("E01", "30", 100, "0", "0", "0", {"11"}, false), "{-15, {02, 04, 13}}");
    // 02 passes when a "0" comes before it.
    EXPECT_EQ(line("E01", "20", 100, "0", "0", "0", {"0", "02"}, false), "Empty");
}

TEST_F(Twin, GuideMinimums) {
    scratch(1, 1, "C03", "01", "0", 300);
    scratch(1, 2, "C03", "02", "0", 199);
    EXPECT_EQ(guide(), "{-1, Erro Minimo de 500 Objectos}");
    db_->Execute("UPDATE Tbl_Temp_Val_Guia SET D_Quantidade = 200 WHERE N_Linha = 2");
    EXPECT_EQ(guide(), "Empty");

    db_->Execute("DELETE FROM Tbl_Temp_Val_Guia");
    scratch(1, 1, "C03", "02", "0", 10);  // no zone 01 line: the check is off
    EXPECT_EQ(guide(), "Empty");

    struct Case { const char* product; int quantity; std::string expected; };
    // Each case is a single zone 16 line. C07 needs 100 and C22 needs 250; C21 fails at 1; C23
    // fails at 50 but passes at 0.
    for (const Case& c : {Case{"C07", 99, "{-2, Erro Minimo de 100 Objectos}"}, Case{"C07", 100, "Empty"},
                          Case{"C21", 1, "{-3, Erro Minimo de 100 Objectos}"},
                          Case{"C22", 249, "{-4, Erro Minimo de 250 Objectos}"}, Case{"C22", 250, "Empty"},
                          Case{"C23", 50, "{-7, Erro Minimo de 100 Objectos}"}, Case{"C23", 0, "Empty"}}) {
        db_->Execute("DELETE FROM Tbl_Temp_Val_Guia");
        scratch(1, 1, c.product, "16", "0", c.quantity);
        EXPECT_EQ(guide(), c.expected) << c.product << " " << c.quantity;
    }
}

TEST_F(Twin, OnlyTheGuideBeingCheckedCounts) {
    // In guide 2, C07's 50 fails with -2 even though C25 adds another 50, so C25 does not count
    // toward C07's minimum.
    scratch(2, 1, "C07", "01", "0", 50);
    scratch(2, 2, "C25", "01", "0", 50);
    scratch(1, 1, "C07", "01", "0", 100);
    EXPECT_EQ(guide(1), "Empty");
    EXPECT_EQ(guide(2), "{-2, Erro Minimo de 100 Objectos}");
    EXPECT_EQ(guide(3), "Empty");  // no line at all
}

TEST_F(Twin, InsertLines) {
    struct Row { const char* product; const char* zone; int quantity; };
    struct Case { std::vector<Row> rows; std::string expected; };
    const std::string noBase = "{-8, Erro Não Existem Produtos Associados ao C25}";
    // C25 passes beside C03 500 in zone 01 when it also has 500. With 400 against 500, or with the
    // other line in a different zone, the answer is -6. Beside C05 in zone 03, or alone, the
    // answer is -8.
    for (const Case& c : {Case{{{"C03", "01", 500}, {"C25", "01", 500}}, "Empty"},
                          Case{{{"C03", "01", 500}, {"C25", "01", 400}}, "{-6, Erro Validação}"},
                          Case{{{"C50", "01", 500}, {"C25", "02", 500}}, "{-6, Erro Validação}"},
                          Case{{{"C05", "03", 5}, {"C25", "03", 5}, {"C25", "03", 5}}, noBase},
                          Case{{{"C25", "03", 5}}, noBase}}) {
        db_->Execute("DELETE FROM Tbl_Temp_Val_Guia");
        // With two rows, the last row is written first with number 2, then the first row with
        // number 1.
        int n = 0;
        // Written in reverse: the walk follows the line numbers, not the order of the rows.
        for (auto it = c.rows.rbegin(); it != c.rows.rend(); ++it)
            scratch(1, static_cast<int>(c.rows.size()) - n++, it->product, it->zone, "1", it->quantity);
        EXPECT_EQ(guide(), c.expected);
    }
    // The first failing check decides.
    db_->Execute("DELETE FROM Tbl_Temp_Val_Guia");
    scratch(1, 1, "C07", "01", "0", 10);
    scratch(1, 2, "C25", "01", "0", 10);
    // C07's 10 fails its minimum with -2 before C25's line is checked.
    EXPECT_EQ(guide(), "{-2, Erro Minimo de 100 Objectos}");
}

TEST_F(Twin, KeepsToItsOwnConnection) {
    // Opens the module-wide connection, which the twin's checks must leave as they found it.
    mdl_Biz::OpenConnection();
    ado::Connection* shared = mdl_Biz::gConnPtr();
    ASSERT_NE(shared, nullptr);
    {
        auto other = com::MakeRef<cls_ValProdutos>();
        scratch(1, 1, "C03", "01", "1", 500);
        scratch(1, 2, "C25", "01", "1", 500);
        EXPECT_EQ(Show(other->DoValidaGuia(1)), "Empty");
        // A second check on the same object answers the same; so does a line check.
        EXPECT_EQ(Show(other->DoValidaGuia(1)), "Empty");
        com::Variant none;
        EXPECT_EQ(Show(other->DoValidaProduto("C01", "01", 30, "0", "03", true, "0", "0", none)), "Empty");
    }
    // After the object is destroyed, the shared connection is still the same one and still open.
    EXPECT_EQ(mdl_Biz::gConnPtr(), shared);
    EXPECT_EQ(shared->State(), ado::adStateOpen);
    mdl_Biz::CloseConnection();
}

TEST_F(Twin, ValuesAreBoundNeverPasted) {
    // The injected text is matched as a literal product code, so no rule is found.
    EXPECT_EQ(line("C01' OR '1'='1", "01", 30, "0", "03", "0"), "{-1, Não Existem Regras de Validação}");
    EXPECT_EQ(line("C01", "01' OR '1'='1", 30, "0", "03", "0"), "{-2, Erro na Zona de Taxação}");
}

TEST_F(Twin, ValPreparaErroKeepsTheFirstResult) {
    com::Variant err;
    com::Variant first("primeiro"), second("segundo");
    twin_->ValPreparaErro(err, -3, first);
    // The second call leaves err as the first call set it.
    twin_->ValPreparaErro(err, -4, second);
    EXPECT_EQ(Show(err), "{-3, primeiro}");
    // By name, as the interface offers it.
    com::Variant byName;
    com::Args args{com::Variant::ByRef(&byName), com::Variant(int32_t{-5}), com::Variant("x")};
    // err is passed by reference, so the call by name fills byName.
    com::CallByName(com::Variant(com::Ref<com::Object>(twin_)), "ValPreparaErro", com::CallKind::Get, args);
    EXPECT_EQ(Show(byName), "{-5, x}");
}

TEST(TwinWithoutDatabase, AnswersWithoutRaising) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv home("QUILLAROS_HOME", dir.path().string());
    int boxes = 0;
    // Counts the boxes and closes each one at once.
    com::hooks::SetMessageBox([&](std::string_view, int, std::string_view) { return ++boxes, 1; });
    auto twin = com::MakeRef<cls_ValProdutos>();
    com::Variant none;
    // With no ini file in the home folder the twin has no database, yet both checks answer with
    // error arrays instead of raising.
    EXPECT_EQ(Show(twin->DoValidaProduto("C01", "01", 30, "0", "03", true, "0", "0", none)),
              "{-1, Não Existem Regras de Validação}");
    EXPECT_EQ(Show(twin->DoValidaGuia(1)), "{-2, Erro Minimo de 100 Objectos}");
    // Only construction raises a box.
    EXPECT_EQ(boxes, 1);
    com::hooks::ResetAll();
}

}  // namespace
