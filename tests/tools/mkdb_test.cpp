// The database maker, run as users run it, and the database it delivers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ado/ado.h"
#include "records/schema.h"
#include "test_support.h"

namespace fs = std::filesystem;
using com::Ref;
using com::Variant;
using com::VarType;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Path of the built tool under the build's binary folder; every run in this file executes it
// directly with execv, so no shell quoting or PATH search is involved.
const std::string kMkdb = std::string(OQ_BIN_DIR) + "/quillar-mkdb";
// The password the tests expect when neither an argument nor a setting supplies one;
// wrong-password checks compare against it character for character.
const std::string kDefaultPassword = "QRW7315";

// status stays -1 when fork or waitpid fails or the child ends by a signal, otherwise it is the
// exit code; out and err hold the child's standard output and error text.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs quillar-mkdb with `args`; its output goes to files in `io`.
RunResult RunMkdb(const std::vector<std::string>& args, const TempDir& io) {
    // Output goes to files in io_, not pipes, so the parent only has to wait; both files are
    // truncated by each run, so a RunResult reflects only the latest run.
    const std::string outPath = io.file("mkdb.out");
    const std::string errPath = io.file("mkdb.err");
    std::vector<std::string> all = {kMkdb};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers come from the strings in `all`, which must stay alive and unchanged until
    // execv; execv also needs the trailing nullptr.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        // Runs only in the child. The files are created owner-only and truncated.
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Codes 126 and 127 mark the child's own failures: the capture files could not be opened,
        // or the exec failed. No case here expects either, so they surface as status mismatches.
        if (out < 0 || err < 0) _exit(126);
        // Redirecting descriptors 1 and 2 before exec makes the tool's writes land in the capture
        // files.
        dup2(out, 1);
        dup2(err, 2);
        // Returns only on failure, so the _exit below runs only when the tool could not be
        // started.
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int st = 0;
    // A failed fork (pid < 0) or wait returns the default result: status -1, empty outputs.
    if (pid < 0 || waitpid(pid, &st, 0) != pid) return r;
    // A child killed by a signal is not WIFEXITED and is reported as -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // Read only after waitpid, so the child has finished writing.
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
}

// Path and password are pasted into the connection string unquoted. A wrong password makes Open
// throw com::Error, and the password tests catch that.
Ref<ado::Connection> OpenDb(const std::string& path, const std::string& password) {
    Ref<ado::Connection> c = ado::Connection::New();
    c->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Jet OLEDB:Database Password=" + password +
            ";");
    return c;
}

// Directory iteration order is unspecified, so callers compare the result only to an empty list or
// a one-name list.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// Names of the tables and views of a database, leaving out the data layer's
// own (the password verifier, "_oq_...") and SQLite's.
std::set<std::string> SchemaNames(ado::Connection& conn, const std::string& type) {
    // rfind(prefix, 0) == 0 is a starts-with test. With type "index", SQLite's automatic
    // primary-key indexes are named sqlite_autoindex_..., so they are filtered out too. That is
    // why the index set can be compared to the one declared index.
    std::set<std::string> names;
    for (auto rs = conn.Query("SELECT name FROM sqlite_master WHERE type = ?", {type}); !rs->Eof(); rs->MoveNext()) {
        const std::string name = rs->Value(0).str();
        if (name.rfind("_oq_", 0) != 0 && name.rfind("sqlite_", 0) != 0) names.insert(name);
    }
    return names;
}

// A whole number read back, whatever its width; nullopt for anything else.
std::optional<long> Whole(const Variant& v) {
    // Both widths are accepted because SHORT columns read back as Integer and LONG as Long. Null
    // or text gives nullopt, which compares unequal to every number: a pk read as Null never
    // equals 0.
    if (v.type() == VarType::Integer) return v.integer();
    if (v.type() == VarType::Long) return v.lng();
    return std::nullopt;
}

// Members are built in declaration order: env_ reads home_ and db_ reads work_, so those two must
// stay below the folders they use.
class MkdbTest : public ::testing::Test {
protected:
    // Every run reads its settings from home_ only, never from the user's own.
    TempDir home_;
    // work_ holds only the databases, so checks that list its files are not disturbed by the
    // capture files.
    TempDir work_;
    // io_ receives the tool's captured output files.
    TempDir io_;
    // Set in this test process; the forked tool inherits the environment, which is how it finds
    // home_.
    ScopedEnv env_{"QUILLAROS_HOME", home_.path().string()};
    // Each test starts with no file at this path, since the tool refuses to write over an existing
    // one.
    std::string db_ = work_.file("Tarvelas200_5_3_13.mdb");

    // Uses EXPECT rather than ASSERT because ASSERT cannot return from a function with a value. A
    // failed run is recorded, but the open is still attempted.
    Ref<ado::Connection> MakeAndOpen() {
        RunResult r = RunMkdb({db_}, io_);
        EXPECT_EQ(r.status, 0) << r.err;
        return OpenDb(db_, kDefaultPassword);
    }
};

// Runs the tool once, then checks its output, the file's permissions, that it is the folder's only
// file, and how it answers right and wrong passwords.
TEST_F(MkdbTest, MakesOneOwnerOnlyFileThatOpensOnlyWithItsPassword) {
    RunResult r = RunMkdb({db_}, io_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Either silence or exactly the one confirmation line naming the path is accepted.
    EXPECT_TRUE(r.out.empty() || r.out == "Base de dados criada: " + db_ + "\n") << r.out;

    struct stat st {};
    ASSERT_EQ(::stat(db_.c_str(), &st), 0);
    // Masking with 07777 keeps the permission and special bits, so 0600 means owner read/write and
    // nothing else.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Everything is in the one file: no journal or write-ahead log left beside it.
    EXPECT_EQ(FilesIn(work_.path()), std::vector<std::string>{"Tarvelas200_5_3_13.mdb"});

    {
        // Inside its own block, so this connection's Ref is released before the wrong-password
        // attempts.
        auto conn = OpenDb(db_, kDefaultPassword);
        EXPECT_EQ(conn->Query("SELECT * FROM TAB_CONFIG")->RecordCount(), 1);
    }
    // The wrong passwords differ by letter case, one character fewer, one more, and empty.
    // Together they require an exact, case-sensitive match rather than a prefix match.
    for (const std::string wrong : {"qrw7315", "QRW731", "QRW73150", ""}) {
        try {
            OpenDb(db_, wrong);
            ADD_FAILURE() << "opened with the wrong password \"" << wrong << "\"";
        } catch (const com::Error& e) {
            // A refused password must give this specific error number, not just any com::Error.
            EXPECT_EQ(e.number(), ado::DB_SEC_E_AUTH_FAILED) << e.description();
        }
    }
}

// Five runs each make a new file: no settings, settings without a password key, a settings
// password, an argument overriding a settings password, and an argument alone.
TEST_F(MkdbTest, PasswordIsTheArgumentElseTheSettingElseTheDefault) {
    struct Case {
        const char* ini;  // settings file in the data folder; nullptr: none
        std::vector<std::string> extraArgs;
        std::string expected;
    };
    // The second case has a settings file without DBPassword, so the default applies. The fourth
    // has both sources, and the argument wins.
    const std::vector<Case> cases = {
        {nullptr, {}, kDefaultPassword},
        {"[Quillaro]\r\nConn=Data Source=x.mdb\r\nDirBD=/tmp\r\n", {}, kDefaultPassword},
        {"[Quillaro]\r\nConn=Data Source=x.mdb\r\nDBPassword=Segredo9\r\n", {}, "Segredo9"},
        {"[Quillaro]\r\nDBPassword=Segredo9\r\n", {"Outra123"}, "Outra123"},
        {nullptr, {"Outra123"}, "Outra123"},
    };
    // n labels the trace and names each file db0..db4, so every case writes a fresh path.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const fs::path ini = home_.path() / "Orvane_Quillar.Ini";
        // Clears the previous case's settings; fs::remove returns false rather than throwing when
        // the file is absent.
        fs::remove(ini);
        if (c.ini) WriteFile(ini, c.ini);
        const std::string path = work_.file("db" + std::to_string(n++) + ".mdb");
        std::vector<std::string> args = {path};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());

        RunResult r = RunMkdb(args, io_);
        ASSERT_EQ(r.status, 0) << r.err;
        // The expected password must open the file.
        EXPECT_NO_THROW(OpenDb(path, c.expected));
        // When another password was expected, the default must fail, which shows the password
        // really changed.
        if (c.expected != kDefaultPassword) { EXPECT_THROW(OpenDb(path, kDefaultPassword), com::Error); }
    }
}

// One expected column: name, declared type text as reported by table_info, and key position.
struct Col {
    std::string name;
    std::string type;
    int pk = 0;  // position in the primary key, from 1; 0 when not part of it
};
// A table name and its columns in stored order.
struct Expected {
    std::string table;
    std::vector<Col> cols;
};

// Ten tables written out, plus ten code tables and nine validation tables built by the loops: 29
// in all, as the test asserts.
std::vector<Expected> ExpectedTables() {
    std::vector<Expected> t = {
        {"Tbl_Cab",
         {{"N_Req", "LONG", 1}, {"Id_Cliente", "LONG"}, {"Id_Req_Anual", "LONG"}, {"Cod_Cliente", "LONG"},
          {"Cod_Contrato", "LONG"}, {"CodigoTerceiro", "TEXT"}, {"N_Pag", "LONG"}, {"D_Req", "DATETIME"},
          {"Pagamento", "SHORT"}, {"Credenciado", "YESNO"}, {"N_Credencial", "TEXT"}, {"Recolhido", "YESNO"},
          {"Situacao", "TEXT"}, {"Ficheiro", "TEXT"}, {"Observacoes", "TEXT"}, {"N_Req2", "LONG"},
          {"nCompromisso", "TEXT"}}},
        {"Tbl_Linha",
         {{"N_Req", "LONG", 1}, {"N_Linha", "SHORT", 2}, {"A_Zona_Taxacao", "TEXT"}, {"B_Produto", "TEXT"},
          {"C_Escalao", "LONG"}, {"D_Quantidade", "LONG"}, {"E_Velocidade", "TEXT"}, {"F_Formato", "TEXT"},
          {"G_Pre_Tratamento", "SHORT"}, {"H_Descontos", "TEXT"}, {"I_Servicos_Especiais", "LONG"},
          {"KM_Trivaxo", "LONG"}, {"K_Entrega_Sampling", "TEXT"}, {"L_TaxEsp_Semana", "SHORT"},
          {"M_TaxEsp_Quantidade", "SHORT"}, {"N_Ambito_Distrib", "TEXT"}, {"LinhaContinuacao", "TEXT"},
          {"CodigoCampanha", "TEXT"}, {"O_Divisao_Remetente", "TEXT"}, {"Q_Conteudo", "TEXT"},
          {"P_RefCliente", "TEXT"}}},
        {"Tbl_Linha_ServicoEspecial",
         {{"N_Req", "LONG", 1}, {"N_Linha", "SHORT", 2}, {"CodigoServicoEspecial", "TEXT", 3}, {"Valor", "TEXT"}}},
        {"Tbl_Cliente",
         {{"Id_Cliente", "LONG", 1}, {"Cod_Cliente", "LONG"}, {"Nome", "TEXT"}, {"iTipoCliente", "SHORT"},
          {"Morada", "TEXT"}, {"Localidade", "TEXT"}, {"Cod_Postal", "TEXT"}, {"Desig_Postal", "TEXT"},
          {"NContribuinte", "TEXT"}, {"Observacoes", "TEXT"}, {"IAcessoRede", "SHORT"}}},
        {"Tbl_Contrato",
         {{"Id_Cliente", "LONG", 1}, {"Cod_Contrato", "LONG", 2}, {"Designacao", "TEXT"}, {"Jpp_Credenciado", "YESNO"},
          {"Cod_Credencial", "TEXT"}, {"Validacao", "TEXT"}, {"Descricao", "TEXT"}, {"bActivo", "YESNO"},
          {"dDataActividade", "DATETIME"}}},
        {"Tbl_Parametro",
         {{"Cod2DFonteSize", "TEXT"}, {"Cod2DRatio", "TEXT"}, {"Cod2DNColunas", "TEXT"}, {"Cod2DNLinhas", "TEXT"},
          {"Cod2DErroLevel", "TEXT"}, {"Cod2DPDFMode", "TEXT"}, {"Cod2DTruncated", "TEXT"},
          {"Cod2DApplyTilde", "TEXT"}, {"GuiaNVias", "TEXT"}, {"GuiaMargensTopo", "TEXT"},
          {"GuiaMargensEsquerda", "TEXT"}, {"CodTerceiro", "TEXT"}}},
        // Only the positions of the value columns matter to the readers.
        {"TAB_CONFIG",
         {{"config_id", "LONG", 1}, {"NColunas", "SHORT"}, {"NLinhas", "SHORT"}, {"ErroLevel", "SHORT"},
          {"PDFMode", "TEXT"}, {"Ratio", "SHORT"}, {"FonteSize", "SHORT"}, {"Truncated", "TEXT"},
          {"ApplyTilde", "TEXT"}}},
        {"Tbl_Temp_Val_Guia",
         {{"N_Req", "LONG"}, {"A_Zona_Taxacao", "TEXT"}, {"B_Produto", "TEXT"}, {"E_Velocidade", "TEXT"},
          {"D_Quantidade", "LONG"}, {"N_Linha", "SHORT"}, {"O_Divisao_Remetente", "TEXT"}, {"Q_Conteudo", "TEXT"},
          {"P_RefCliente", "TEXT"}, {"G_PreTratamento", "SHORT"}}},
        {"tbl_Validacao",
         {{"CodValidacao", "LONG", 1}, {"Cod_Produto", "TEXT"}, {"C_Escalao_Min", "LONG"}, {"C_Escalao_Max", "LONG"},
          {"Activo", "YESNO"}}},
        {"Tbl_P_RefCliente", {{"Codigo", "TEXT", 1}, {"Designacao", "TEXT"}}},
    };
    // All ten code tables share one shape: a text key Codigo and three plain columns.
    for (const char* name : {"Tbl_A_ZonaTaxacao", "Tbl_B_Produto", "Tbl_E_Velocidade", "Tbl_F_Formato",
                             "Tbl_H_Descontos", "Tbl_I_ServicosEspeciais", "Tbl_K_EntregaSampling",
                             "Tbl_N_AmbitoDistribuicao", "Tbl_Q_Conteudo", "Tbl_PreTratamento"}) {
        t.push_back({name, {{"Codigo", "TEXT", 1}, {"Designacao", "TEXT"}, {"Activo", "YESNO"}, {"Observacoes", "TEXT"}}});
    }
    for (auto [name, code] : std::vector<std::pair<std::string, std::string>>{
             {"tbl_Val_ZTaxacao", "CodZtaxacao"},
             {"tbl_Val_Velocidade", "CodVelocidade"},
             {"tbl_Val_Formato", "CodFormato"},
             {"tbl_Val_PreTratamento", "Pre_Tratamento"},
             {"tbl_Val_Desconto", "CodDesconto"},
             {"tbl_Val_AmbitoDist", "CodAmbitoDist"},
             {"tbl_Val_ServicoE", "CodServicoE"},
             {"tbl_Val_EntregaSampling", "CodEntregaSampling"},
             {"tbl_Val_Conteudo", "CodConteudo"},
         }) {
        // Each validation table pairs CodValidacao with its own code column; neither is a key, so
        // pk stays 0.
        t.push_back({name, {{"CodValidacao", "LONG"}, {code, "TEXT"}}});
    }
    return t;
}

// Checks the set of tables, views and indexes, then each table's column order, declared types and
// key positions.
TEST_F(MkdbTest, EveryTableHasItsColumnsInStoredOrderWithTypesAndKeys) {
    auto conn = MakeAndOpen();
    const auto expected = ExpectedTables();

    std::set<std::string> want;
    for (const auto& e : expected) want.insert(e.table);
    // Guards the list itself: a name listed twice would collapse in the set and drop the count
    // below 29.
    ASSERT_EQ(want.size(), 29u);
    EXPECT_EQ(SchemaNames(*conn, "table"), want);
    EXPECT_EQ(SchemaNames(*conn, "view"), std::set<std::string>{"Query_ParteVariavel"});
    // The report selects a year's guides by their dates.
    EXPECT_EQ(SchemaNames(*conn, "index"), std::set<std::string>{"Idx_Tbl_Cab_D_Req"});
    // Only the first row of the index's column list is read, and it must name D_Req.
    EXPECT_EQ(conn->Query("SELECT name FROM pragma_index_info('Idx_Tbl_Cab_D_Req')")->Value(0).str(), "D_Req");

    for (const auto& e : expected) {
        SCOPED_TRACE(e.table);
        // The order the readers see through "SELECT *" ...
        auto all = conn->Query("SELECT * FROM " + e.table);
        // The count is asserted first, so the name loop below cannot index past the columns.
        ASSERT_EQ(all->FieldCount(), static_cast<int>(e.cols.size()));
        // Names are compared exactly, including case.
        for (size_t i = 0; i < e.cols.size(); ++i) EXPECT_EQ(all->FieldName(static_cast<int>(i)), e.cols[i].name);
        // ... and the declared types and keys the data layer goes by.
        auto info = conn->Query("PRAGMA table_info(" + e.table + ")");
        // Stops at whichever list ends first; the count was already checked through SELECT *.
        for (size_t i = 0; i < e.cols.size() && !info->Eof(); ++i, info->MoveNext()) {
            EXPECT_EQ(info->Value("type").str(), e.cols[i].type) << e.cols[i].name;
            EXPECT_EQ(Whole(info->Value("pk")), e.cols[i].pk) << e.cols[i].name;
        }
    }
}

// Inserts rows table by table; each row is expected to be accepted or refused for a duplicate key.
TEST_F(MkdbTest, KeysRefuseDuplicatesAndOnlyDuplicates) {
    auto conn = MakeAndOpen();
    struct Row {
        std::vector<Variant> values;
        bool accepted;
    };
    struct Case {
        std::string insert;
        std::vector<Row> rows;  // inserted in order
    };
    // Row outcomes in order. In Tbl_Cab, (1,1) is kept, (1,2) is refused because N_Req 1 exists,
    // and (2,1) is kept because Id_Cliente is not part of the key. The lowercase names in the
    // Tbl_Linha insert show column names match regardless of case. The refused code "01" and
    // CodValidacao 1 were not inserted earlier, so they collide with rows the tool delivers.
    const std::vector<Case> cases = {
        {"INSERT INTO Tbl_Cab (N_Req, Id_Cliente) VALUES (?, ?)", {{{1, 1}, true}, {{1, 2}, false}, {{2, 1}, true}}},
        {"INSERT INTO tbl_linha (n_req, N_LINHA, B_Produto) VALUES (?, ?, ?)",
         {{{1, 1, "C01"}, true}, {{1, 1, "E03"}, false}, {{1, 2, "C01"}, true}, {{2, 1, "C01"}, true}}},
        {"INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) VALUES (?, ?, ?, ?)",
         {{{1, 1, "01", "150"}, true},
          {{1, 1, "01", "25"}, false},
          {{1, 1, "02", "150"}, true},
          {{1, 2, "01", "150"}, true},
          {{2, 1, "01", "150"}, true}}},
        {"INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome) VALUES (?, ?, ?)",
         {{{1, 100, "A"}, true}, {{1, 101, "B"}, false}, {{2, 100, "A"}, true}}},
        // The contract insert gives its code as text; it is the same key as the number.
        {"INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao) VALUES (?, ?, ?)",
         {{{1, 5, "X"}, true}, {{1, "5", "Y"}, false}, {{1, 6, "X"}, true}, {{2, 5, "X"}, true}}},
        // Codes are text: "12" and "012" are different codes (neither is delivered).
        {"INSERT INTO Tbl_A_ZonaTaxacao (Codigo, Designacao, Activo) VALUES (?, ?, ?)",
         {{{"12", "Zona 12", true}, true}, {{"012", "Outra", true}, true}, {{"12", "Repetida", false}, false},
          {{"01", "Entregue", true}, false}}},
        {"INSERT INTO Tbl_P_RefCliente (Codigo, Designacao) VALUES (?, ?)", {{{"R1", "a"}, true}, {{"R1", "b"}, false}}},
        {"INSERT INTO tbl_Validacao (CodValidacao, Cod_Produto, C_Escalao_Min, C_Escalao_Max, Activo) "
         "VALUES (?, ?, ?, ?, ?)",
         {{{200, "C01", 0, 20, true}, true}, {{200, "C02", 0, 20, true}, false}, {{201, "C01", 20, 50, true}, true},
          {{1, "C01", 0, 20, true}, false}}},
        // Tables without a key take repeated rows.
        {"INSERT INTO Tbl_Temp_Val_Guia (N_Req, N_Linha) VALUES (?, ?)", {{{1, 1}, true}, {{1, 1}, true}}},
        {"INSERT INTO tbl_Val_ZTaxacao (CodValidacao, CodZtaxacao) VALUES (?, ?)",
         {{{1, "01"}, true}, {{1, "02"}, true}}},
    };
    // Rows of a case depend on earlier rows, so they run in list order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insert);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.rows[i].accepted) {
                EXPECT_NO_THROW(conn->Execute(c.insert, c.rows[i].values));
            } else {
                try {
                    conn->Execute(c.insert, c.rows[i].values);
                    ADD_FAILURE() << "duplicate key accepted";
                } catch (const com::Error& e) {
                    // A refused row must report this specific integrity error number.
                    EXPECT_EQ(e.number(), ado::DB_E_INTEGRITYVIOLATION) << e.description();
                }
            }
        }
    }
    // A refused row leaves nothing behind.
    auto rs = conn->Query("SELECT Id_Cliente FROM Tbl_Cab WHERE N_Req = 1");
    // The refused (1,2) row neither replaced nor added a row: N_Req 1 still carries Id_Cliente 1.
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(Whole(rs->Value(0)), 1);
}

// Inserts minimal rows, then reads columns that were left out, checking both the kind and the
// value.
TEST_F(MkdbTest, ColumnsLeftOutTakeTheirDefaults) {
    auto conn = MakeAndOpen();
    conn->Execute("INSERT INTO Tbl_Cab (N_Req, Id_Cliente) VALUES (1, 1)");
    conn->Execute("INSERT INTO Tbl_Linha (N_Req, N_Linha, B_Produto) VALUES (1, 1, 'C01')");
    conn->Execute("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente) VALUES (1, 100)");

    struct Case {
        std::string select;
        std::string column;
        Variant expected;  // kind and value
    };
    // The kind matters as well as the value. N_Pag reads as Long 0, while IAcessoRede reads as
    // Integer 0, a 16-bit value. Observacoes has no default and reads as Null.
    const std::vector<Case> cases = {
        {"SELECT * FROM Tbl_Cab", "N_Pag", Variant(int32_t{0})},
        {"SELECT * FROM Tbl_Cab", "nCompromisso", Variant("")},
        {"SELECT * FROM Tbl_Cab", "Observacoes", Variant::Null()},
        {"SELECT * FROM Tbl_Linha", "I_Servicos_Especiais", Variant(int32_t{0})},
        {"SELECT * FROM Tbl_Linha", "O_Divisao_Remetente", Variant("0")},
        {"SELECT * FROM Tbl_Linha", "Q_Conteudo", Variant("")},
        {"SELECT * FROM Tbl_Linha", "P_RefCliente", Variant("")},
        // Never written by the line writers: read back empty by the printing path.
        {"SELECT * FROM Tbl_Linha", "KM_Trivaxo", Variant::Null()},
        {"SELECT * FROM Tbl_Cliente", "IAcessoRede", Variant(int16_t{0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select + " / " + c.column);
        auto rs = conn->Query(c.select);
        ASSERT_EQ(rs->RecordCount(), 1);
        const Variant v = rs->Value(c.column);
        // Types must match before values are compared; a Null needs no value check.
        ASSERT_EQ(v.type(), c.expected.type());
        if (v.type() == VarType::String) { EXPECT_EQ(v.str(), c.expected.str()); }
        if (v.type() == VarType::Long) { EXPECT_EQ(v.lng(), c.expected.lng()); }
        if (v.type() == VarType::Integer) { EXPECT_EQ(v.integer(), c.expected.integer()); }
    }
}

// Fills lines of two guides out of order, then reads the view for one guide, by position and by
// name, and finally reads it whole.
TEST_F(MkdbTest, QueryParteVariavelGivesOneGuidesLinesByPositionInLineOrder) {
    auto conn = MakeAndOpen();
    const char* insert =
        "INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, E_Velocidade, "
        "F_Formato, G_Pre_Tratamento, H_Descontos, I_Servicos_Especiais, KM_Trivaxo, K_Entrega_Sampling, "
        "L_TaxEsp_Semana, M_TaxEsp_Quantidade, N_Ambito_Distrib, LinhaContinuacao, CodigoCampanha, "
        "O_Divisao_Remetente, Q_Conteudo, P_RefCliente) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?)";
    // Every column of a line holds a value of its own, so a column taken from
    // the wrong place shows.
    auto line = [&](int nReq, int nLinha, std::optional<int> km) {
        conn->Execute(insert, {nReq, int16_t(nLinha), "Z" + std::to_string(nLinha), "P" + std::to_string(nLinha),
                               1000 + nLinha, 2000 + nLinha, "V" + std::to_string(nLinha),
                               "F" + std::to_string(nLinha), int16_t(8), "H" + std::to_string(nLinha), 77,
                               km ? Variant(*km) : Variant::Null(), "K" + std::to_string(nLinha), int16_t(3),
                               int16_t(40 + nLinha), "N" + std::to_string(nLinha), "1",
                               "CAMP" + std::to_string(nLinha), "2", "Q" + std::to_string(nLinha),
                               "R" + std::to_string(nLinha)});
    };
    // Guide 7's lines go in as 3, then 1, then 2, with guide 8 between them, so any order the view
    // returns comes from the view itself.
    line(7, 3, 33);
    line(8, 1, 11);
    line(7, 1, std::nullopt);
    line(7, 2, 22);

    // The leading space and lowercase keywords and column name must still be accepted.
    auto rs = conn->Query(" Select * from Query_ParteVariavel where n_req = ?", {7});
    // The view's order differs from the table's: N_Req and N_Linha follow N_Ambito_Distrib, and
    // LinhaContinuacao is absent. That gives 19 columns.
    const std::vector<std::string> names = {
        "A_Zona_Taxacao", "B_Produto", "C_Escalao", "D_Quantidade", "E_Velocidade", "F_Formato",
        "G_Pre_Tratamento", "H_Descontos", "KM_Trivaxo", "K_Entrega_Sampling", "L_TaxEsp_Semana",
        "M_TaxEsp_Quantidade", "N_Ambito_Distrib", "N_Req", "N_Linha", "CodigoCampanha", "O_Divisao_Remetente",
        "Q_Conteudo", "P_RefCliente"};
    ASSERT_EQ(rs->FieldCount(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(rs->FieldName(static_cast<int>(i)), names[i]);

    // Guide 8's line is excluded.
    ASSERT_EQ(rs->RecordCount(), 3);
    for (int n = 1; n <= 3; ++n, rs->MoveNext()) {
        SCOPED_TRACE(n);
        ASSERT_FALSE(rs->Eof());
        const std::string s = std::to_string(n);
        EXPECT_EQ(rs->Value(0).str(), "Z" + s);
        EXPECT_EQ(rs->Value(1).str(), "P" + s);
        EXPECT_EQ(Whole(rs->Value(2)), 1000 + n);
        EXPECT_EQ(Whole(rs->Value(3)), 2000 + n);
        EXPECT_EQ(rs->Value(4).str(), "V" + s);
        EXPECT_EQ(rs->Value(5).str(), "F" + s);
        EXPECT_EQ(Whole(rs->Value(6)), 8);
        EXPECT_EQ(rs->Value(7).str(), "H" + s);
        if (n == 1) {
            EXPECT_TRUE(rs->Value(8).isNull());
        } else {
            EXPECT_EQ(Whole(rs->Value(8)), 11 * n);
        }
        EXPECT_EQ(rs->Value(9).str(), "K" + s);
        EXPECT_EQ(Whole(rs->Value(10)), 3);
        EXPECT_EQ(Whole(rs->Value(11)), 40 + n);
        EXPECT_EQ(rs->Value(12).str(), "N" + s);
        // Position 13 is N_Req, 7 on every row.
        EXPECT_EQ(Whole(rs->Value(13)), 7);
        EXPECT_EQ(Whole(rs->Value(14)), n);
        EXPECT_EQ(rs->Value(15).str(), "CAMP" + s);
        // O_Divisao_Remetente was bound as "2" for every line.
        EXPECT_EQ(rs->Value(16).str(), "2");
        // Looked up by name instead of position; the lowercase "p_refcliente" shows name lookup
        // ignores case.
        EXPECT_EQ(rs->Value("Q_Conteudo").str(), "Q" + s);
        EXPECT_EQ(rs->Value("p_refcliente").str(), "R" + s);
    }
    EXPECT_TRUE(rs->Eof());

    // Read whole, the lines come guide by guide, each in line order.
    std::vector<std::pair<long, long>> order;
    for (auto all = conn->Query("SELECT * FROM Query_ParteVariavel"); !all->Eof(); all->MoveNext())
        order.emplace_back(Whole(all->Value("N_Req")).value_or(-1), Whole(all->Value("N_Linha")).value_or(-1));
    EXPECT_EQ(order, (std::vector<std::pair<long, long>>{{7, 1}, {7, 2}, {7, 3}, {8, 1}}));
}

// Checks the delivered settings row value by value, then which tables come empty and which come
// filled.
TEST_F(MkdbTest, DeliversTheFactorySettingsRowAndNoData) {
    auto conn = MakeAndOpen();
    // Lowercase keywords and a trailing space must still be accepted.
    auto rs = conn->Query("select * from TAB_CONFIG where config_id=1 ");
    ASSERT_EQ(rs->RecordCount(), 1);
    ASSERT_EQ(rs->FieldCount(), 9);
    // columns, rows, error level, PDF mode, ratio, font size, truncated, apply tilde
    EXPECT_EQ(Whole(rs->Value(1)), 24);
    EXPECT_EQ(Whole(rs->Value(2)), 0);
    EXPECT_EQ(Whole(rs->Value(3)), 5);
    EXPECT_EQ(rs->Value(4).str(), "T");
    EXPECT_EQ(Whole(rs->Value(5)), 3);
    EXPECT_EQ(Whole(rs->Value(6)), 8);
    EXPECT_EQ(rs->Value(7).str(), "N");
    EXPECT_EQ(rs->Value(8).str(), "N");
    // The settings table holds exactly this one row.
    EXPECT_EQ(conn->Query("SELECT * FROM TAB_CONFIG")->RecordCount(), 1);

    // The print parameters have no row until they are first saved; no guide,
    // customer or scratch row is delivered.
    for (const char* t : {"Tbl_Parametro", "Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial", "Tbl_Cliente",
                          "Tbl_Contrato", "Tbl_Temp_Val_Guia"}) {
        EXPECT_EQ(conn->Query(std::string("SELECT * FROM ") + t)->RecordCount(), 0) << t;
    }
    // The reference and rule tables come filled; the customer references empty.
    EXPECT_EQ(conn->Query("SELECT * FROM tbl_Validacao")->RecordCount(), 141);
    EXPECT_EQ(conn->Query("SELECT * FROM Tbl_B_Produto")->RecordCount(), 57);
    EXPECT_EQ(conn->Query("SELECT * FROM Tbl_P_RefCliente")->RecordCount(), 0);
}

// Runs the tool against a database it made earlier, the same with another password, and a plain
// text file. Each must be left untouched.
TEST_F(MkdbTest, NeverOverwritesAnExistingFile) {
    struct Case {
        std::string name;
        bool database;  // made by a first run; else a plain file
        std::vector<std::string> extraArgs;
    };
    const std::vector<Case> cases = {
        {"again.mdb", true, {}},
        {"again-other-password.mdb", true, {"Outra123"}},
        {"notes.txt", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = work_.file(c.name);
        if (c.database) {
            ASSERT_EQ(RunMkdb({path}, io_).status, 0);
        } else {
            WriteFile(path, "not a database\n");
        }
        // 0640 differs from the tool's 0600, so the mode check below shows the file was neither
        // recreated nor re-permissioned.
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        // A byte snapshot; the comparison after the run catches any write.
        const std::string before = ReadFile(path);

        std::vector<std::string> args = {path};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        RunResult r = RunMkdb(args, io_);
        EXPECT_EQ(r.status, 1);
        // The error text must name the refused path.
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");

        EXPECT_EQ(ReadFile(path), before);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // Still opens with the default even when the refused run asked for Outra123.
        if (c.database) { EXPECT_NO_THROW(OpenDb(path, kDefaultPassword)); }
    }
}

TEST_F(MkdbTest, WrongUsageAndFailuresLeaveNothingBehind) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Usage errors give 2: no arguments, three arguments, an empty path. Creation failures give 1:
    // a missing folder, or a path with a semicolon.
    const std::vector<Case> cases = {
        {{}, 2},
        {{work_.file("a.mdb"), "pw", "extra"}, 2},
        {{""}, 2},
        {{work_.file("missing-folder/a.mdb")}, 1},
        {{work_.file("semi;colon.mdb")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        RunResult r = RunMkdb(c.args, io_);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(r.out, "");
        // Every case, failed ones included, must leave work_ empty, so a later case never finds
        // debris from an earlier one.
        EXPECT_TRUE(FilesIn(work_.path()).empty());
    }
}

// Calls the schema builder directly on a fresh database instead of through the tool.
TEST(Schema, IsCreatedAllOrNothing) {
    TempDir dir;
    const std::string path = dir.file("partial.mdb");
    ado::CreateDatabase(path, "pw");
    auto conn = OpenDb(path, "pw");
    // A table in the way, met half-way through.
    conn->Execute("CREATE TABLE Tbl_Contrato (x TEXT)");
    // The pre-existing Tbl_Contrato makes creation fail partway through.
    EXPECT_THROW(oq::CreateSchema(*conn), com::Error);
    // Tables created before the clash are gone: only the intruding table remains, and no view.
    EXPECT_EQ(SchemaNames(*conn, "table"), std::set<std::string>{"Tbl_Contrato"});
    EXPECT_TRUE(SchemaNames(*conn, "view").empty());

    // Nothing is left pending: with the way cleared the whole schema goes in.
    conn->Execute("DROP TABLE Tbl_Contrato");
    // Succeeding on the same connection shows the failed attempt left no open transaction behind.
    ASSERT_NO_THROW(oq::CreateSchema(*conn));
    const auto names = oq::TableNames();
    // The schema's own table list is compared as a set, so order does not matter.
    EXPECT_EQ(SchemaNames(*conn, "table"), std::set<std::string>(names.begin(), names.end()));
    EXPECT_EQ(SchemaNames(*conn, "view"), std::set<std::string>{"Query_ParteVariavel"});
}

}  // namespace
