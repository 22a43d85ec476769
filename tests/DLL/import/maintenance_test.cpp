// The import class's tools: the rule-table dump, the deletion of the data
// tables, and the measuring of a source file.
#include <filesystem>

#include "import_fixture.h"
#include "vb/convert.h"

namespace fs = std::filesystem;
using com::Variant;

namespace {

std::string Golden(const std::string& name) {
    return testsupport::ReadFile(fs::path(OQ_SOURCE_DIR) / "tests/DLL/import/golden" / name);
}

}  // namespace

TEST_F(ImportTest, RuleTableDumpMatchesTheGoldenFiles) {
    // Rules numbered from 1; products C01, E03 and none in turn; active and
    // inactive in turn; a product with an accent to show the code page.
    auto imp = com::MakeRef<cls_Importacao>();
    const fs::path out = dir_.path() / cls_Importacao::kDomFile;
    int rows = 0;
    for (int wanted : {1, 10, 11}) {
        SCOPED_TRACE(std::to_string(wanted) + " rows");
        for (; rows < wanted; ++rows) {
            const char* products[] = {"C01", "E03", nullptr};
            const char* product = rows == 4 ? "Ç05" : products[rows % 3];
            exec("INSERT INTO tbl_Validacao (CodValidacao, Cod_Produto, Activo) VALUES (?, ?, ?)",
                 {int32_t{rows + 1}, product ? Variant(product) : Variant::Null(), rows % 2 == 0});
        }
        EXPECT_TRUE(imp->EscreveStringXml().isEmpty());
        EXPECT_EQ(testsupport::ReadFile(out), Golden("DomFile_" + std::to_string(wanted) + ".txt"));
        ASSERT_TRUE(imp->get_rsStrXml());
        EXPECT_EQ(imp->get_rsStrXml()->State(), ado::adStateClosed);  // kept, closed, reused next time
    }

    // An empty rule table replaces an earlier dump with an empty file.
    exec("DELETE FROM tbl_Validacao");
    com::CallByName(Variant(com::Ref<com::Object>(imp)), "EscreveStringXml", com::CallKind::Get);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(fs::file_size(out), 0u);

    // A rule without its active flag cannot be written; the error reaches the caller.
    exec("INSERT INTO tbl_Validacao (CodValidacao, Cod_Produto, Activo) VALUES (1, 'C01', NULL)");
    try {
        imp->EscreveStringXml();
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::err::InvalidUseOfNull);
    }
}

TEST_F(ImportTest, DeleteDadosEmptiesTheDataTablesEachInItsOwnTransaction) {
    seedLiveData();
    auto imp = com::MakeRef<cls_Importacao>();
    auto count = [&](const char* t) { return vb::CLng(query(std::string("SELECT count(*) FROM ") + t)->Value(0)); };

    // A delete refused on the guide headers: the services and lines before it
    // stay deleted, the headers, contracts and customers keep their rows.
    exec("CREATE TRIGGER keep_guides BEFORE DELETE ON Tbl_Cab BEGIN SELECT RAISE(ABORT, 'kept'); END");
    try {
        com::CallByName(Variant(com::Ref<com::Object>(imp)), "DeleteDados", com::CallKind::Get);
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_NE(e.description().find("kept"), std::string::npos) << e.description();
    }
    EXPECT_EQ(count("Tbl_Linha_ServicoEspecial"), 0);
    EXPECT_EQ(count("Tbl_Linha"), 0);
    EXPECT_EQ(count("Tbl_Cab"), 1);
    EXPECT_EQ(count("Tbl_Contrato"), 1);
    EXPECT_EQ(count("Tbl_Cliente"), 2);

    exec("DROP TRIGGER keep_guides");
    imp->DeleteDados();
    for (const char* t : {"Tbl_Linha_ServicoEspecial", "Tbl_Linha", "Tbl_Cab", "Tbl_Contrato", "Tbl_Cliente"})
        EXPECT_EQ(count(t), 0) << t;
    EXPECT_EQ(count("Tbl_B_Produto"), 2);  // reference and rule tables are not data tables
    imp->DeleteDados();                    // already empty: no error
}

TEST_F(ImportTest, FileExistsMeasuresTheFile) {
    testsupport::WriteFile(dir_.path() / "one.mdb", "x");
    testsupport::WriteFile(dir_.path() / "empty.mdb", "");
    struct Case {
        std::string path;
        int16_t expected;
    } cases[] = {
        {dir_.file("one.mdb"), 1},   {dir_.file("empty.mdb"), 0}, {dir_.file("missing.mdb"), -1},
        {dir_.path().string(), -1},  {"", -1},                    {dir_.file("one.mdb/inside"), -1},
    };
    auto imp = com::MakeRef<cls_Importacao>();
    for (Case& c : cases) {
        EXPECT_EQ(imp->FileExists(c.path), c.expected) << c.path;
        // By name, the argument by reference.
        Variant arg(c.path);
        com::Args args{Variant::ByRef(&arg)};
        EXPECT_EQ(vb::CInt(com::Ref<com::Object>(imp)->Invoke("FileExists", com::CallKind::Get, args)), c.expected);
    }
}
