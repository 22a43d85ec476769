// The read-only Jet provider: Jet 4 files of the earlier versions opened
// through Connection (header recognised, password checked), their tables read
// with typed values, sorted, and damaged files refused.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <thread>

#include "ado/jet.h"
#include "ado_test_util.h"
#include "jet_mutants.h"
#include "vb/datetime.h"

using namespace adotest;
using com::Error;
using com::Ref;

namespace {

namespace fs = std::filesystem;

const std::string kJetPassword = "QRW7315";

std::string Fixture(const std::string& name) { return std::string(OQ_FIXTURES_DIR) + "/import/" + name; }

// The tables the import reads.
const char* const kTables[] = {"Tbl_Cliente", "Tbl_Contrato", "Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial"};

// A copy of a fixture in a temporary folder, written by the test as it likes.
class JetFile : public ::testing::Test {
protected:
    std::string Copy(const std::string& name, const std::string& as = "") {
        const std::string to = dir.file(as.empty() ? name : as);
        fs::copy_file(Fixture(name), to, fs::copy_options::overwrite_existing);
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
        return to;
    }
    Ref<ado::Connection> Open(const std::string& path, const std::string& password = kJetPassword) {
        auto c = ado::Connection::New();
        c->OpenEarlierVersion(ConnString(path, password));
        return c;
    }
    // Every value of the tables the import reads, described with its kind.
    std::vector<std::string> ReadAll(const std::string& path) {
        std::vector<std::string> values;
        Ref<ado::Connection> c = Open(path);
        for (const char* t : kTables) {
            Ref<ado::Recordset> rs = c->Query(std::string("SELECT * FROM ") + t);
            for (; !rs->Eof(); rs->MoveNext())
                for (int i = 0; i < rs->FieldCount(); ++i) values.push_back(Describe(rs->Value(i)));
        }
        return values;
    }
    // Writes `bytes` to `path` and reads the import's tables from it: they
    // read as `expected` (`table` nullptr), or the file is refused as
    // damaged naming `table`. Either way libmdb says nothing (it warns on
    // standard error of what it finds wrong, a page past the file's end
    // among them): the reader checks what libmdb reads before it reads it.
    void ExpectReadOrRefused(const std::string& path, const std::string& bytes, const char* table,
                             const std::vector<std::string>& expected) {
        testsupport::WriteFile(path, bytes);
        ::testing::internal::CaptureStderr();
        std::vector<std::string> read;
        const Error e = Raised([&] { read = ReadAll(path); });
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "");
        if (!table) {
            EXPECT_EQ(e.number(), 0) << e.description();
            EXPECT_TRUE(read == expected);
            return;
        }
        EXPECT_EQ(e.number(), ado::E_FAIL) << e.description();
        EXPECT_NE(e.description().find("damaged"), std::string::npos) << e.description();
        EXPECT_NE(e.description().find(std::string("'") + table + "'"), std::string::npos) << e.description();
    }
    // Column `col` of every row, described with its kind.
    static std::vector<std::string> Column(ado::Recordset& rs, int col) {
        std::vector<std::string> out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(Describe(rs.Value(col)));
        return out;
    }
    // Moves to the row whose column `col` holds the Long `key`.
    static void Seek(ado::Recordset& rs, int col, int32_t key) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            if (rs.Value(col).lng() == key) return;
        FAIL() << "no row " << key;
    }

    testsupport::TempDir dir;
};

std::vector<std::string> Longs(std::initializer_list<int32_t> values) {
    std::vector<std::string> out;
    for (int32_t v : values) out.push_back(Describe(Variant(v)));
    return out;
}

using testsupport::Get16;
using testsupport::Get32;
using testsupport::LongValuePage;
using testsupport::Put16;
using testsupport::Put32;

}  // namespace

// ---------------------------------------------------------------- recognising and opening

TEST(JetHeader, RecognisesJetFilesAndReadsTheirPassword) {
    struct Case {
        const char* file;
        bool jet;
    } cases[] = {
        {"Tarvelas200_5_3_14.mdb", true}, {"Tarvelas200_5_3_10.mdb", true}, {"legacy_layout_E.mdb", true},
        {"empty.mdb", true},              {"not_a_database.mdb", false},    {"empty_file.mdb", false},
        {"no_such_file.mdb", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ado::jet::IsJetFile(Fixture(c.file)), c.jet) << c.file;
        if (c.jet) {
            EXPECT_EQ(ado::jet::StoredPassword(Fixture(c.file)), kJetPassword) << c.file;
        } else {
            EXPECT_EQ(Raised([&] { ado::jet::StoredPassword(Fixture(c.file)); }).number(), ado::E_FAIL) << c.file;
        }
    }
}

// A file that cannot be opened or read may well be a Jet database: it is
// refused with the system's cause, never as a file of another format, by
// the import's question (RequireJetFile) and by the reader itself.
TEST(JetHeader, AFileThatCannotBeOpenedOrReadIsToldByItsCause) {
    const struct {
        std::string path;
        std::string said;  // the start of the error's text; "" when it is a Jet file
    } cases[] = {
        {Fixture("Tarvelas200_5_3_14.mdb"), ""},
        {Fixture("not_a_database.mdb"), "Unrecognized database format '"},
        {Fixture("no_such_file.mdb"), "Could not open the database '"},
        // The kernel lets this file be opened and refuses reading it from its start.
        {"/proc/self/mem", "Could not read the database '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.said.empty()) {
            EXPECT_NO_THROW(ado::jet::RequireJetFile(c.path));
            continue;
        }
        for (const com::Error& e : {Raised([&] { ado::jet::RequireJetFile(c.path); }),
                                    Raised([&] { ado::jet::StoredPassword(c.path); })}) {
            EXPECT_EQ(e.number(), ado::E_FAIL);
            EXPECT_EQ(e.description().rfind(c.said + c.path + "'", 0), 0u) << e.description();
        }
    }
}

// The reader opens a file more than once (its header, libmdb's own
// descriptor, the pages it checks): with too few descriptors left, a Jet
// file either opens or is refused as one that could not be opened, never as
// a damaged file or one of another format.
TEST_F(JetFile, TooFewDescriptorsLeftAreToldAsSuch) {
    if (kSanitizersRunTime) GTEST_SKIP() << "the sanitizers' run time needs descriptors of its own";
    const std::string path = Copy("Tarvelas200_5_3_14.mdb");
    for (int free = 0; free <= 3; ++free) {
        SCOPED_TRACE(std::to_string(free) + " descriptors left");
        std::optional<com::Error> refused;
        WithFreeDescriptors(free, [&] {
            try {
                Open(path)->Close();
            } catch (const com::Error& e) {
                refused = e;
            }
        });
        if (free < 2) {
            EXPECT_TRUE(refused) << "the reader needs two descriptors at once";
        }
        if (refused) {
            EXPECT_EQ(refused->description(),
                      "Could not open the database '" + path + "': " + std::strerror(EMFILE) + ".");
        }
    }
    EXPECT_NO_THROW(Open(path)->Close());
}

// Only the import's connection (OpenEarlierVersion) reads a Jet file,
// whatever the connection string's Provider says. A connection to the live
// database (Open) refuses it with a cause of its own, and so does every
// later use of that connection and one opened beside it; nothing is
// written to the file, nor made beside it.
TEST_F(JetFile, OnlyTheImportsConnectionOpensItWhateverTheProviderSays) {
    const std::string path = Copy("Tarvelas200_5_3_14.mdb");
    const std::string bytes = testsupport::ReadFile(path);
    for (const std::string provider : {"Provider=Microsoft.Jet.OLEDB.4.0;", "Provider=SQLite;", ""}) {
        SCOPED_TRACE(provider);
        const std::string cs = provider + "Data Source=" + path + ";Jet OLEDB:Database Password=" + kJetPassword + ";";
        auto live = ado::Connection::New();
        const std::vector<std::pair<const char*, std::function<void()>>> uses = {
            {"Open", [&] { live->Open(cs); }},
            {"a query", [&] { live->Query("SELECT * FROM Tbl_Cliente"); }},
            {"a write", [&] { live->Execute("DELETE FROM Tbl_Cliente"); }},
            {"a transaction", [&] { live->BeginTrans(); }},
            {"a connection beside it", [&] { ado::Connection::New()->OpenBeside(*live); }},
        };
        for (const auto& [use, run] : uses) {
            const Error e = Raised(run);
            EXPECT_EQ(e.number(), ado::E_FAIL) << use;
            EXPECT_EQ(e.nativeError(), ado::kEarlierVersionCode) << use;
            EXPECT_EQ(ado::CauseOf(e), ado::Cause::EarlierVersion) << use;
            EXPECT_EQ(e.description(), "The database '" + path +
                                           "' is a database of an earlier version of the program (a Jet file), "
                                           "which only the import reads; it was not opened and nothing was "
                                           "written to it.")
                << use;
        }
        EXPECT_EQ(live->State(), ado::adStateClosed);

        auto c = ado::Connection::New();
        c->OpenEarlierVersion(cs);
        EXPECT_EQ(c->State(), ado::adStateOpen) << provider;
        EXPECT_EQ(c->Query("SELECT * FROM Tbl_Cliente")->RecordCount(), 6) << provider;
        // Transactions on the read-only file are accepted; writes are refused.
        c->BeginTrans();
        for (const char* write : {"DELETE FROM Tbl_Cliente", "CREATE TABLE t (a)", "INSERT INTO Tbl_Cab (N_Req) VALUES (99)"})
            EXPECT_NE(Raised([&] { c->Execute(write); }).number(), 0) << write;
        c->CommitTrans();
        EXPECT_EQ(c->Query("SELECT * FROM Tbl_Cliente")->RecordCount(), 6) << provider;
        // A connection beside the import's reads the file too.
        auto beside = ado::Connection::New();
        beside->OpenBeside(*c);
        EXPECT_EQ(beside->Query("SELECT * FROM Tbl_Contrato")->RecordCount(), 8);
        beside->Close();
        c->Close();
        EXPECT_EQ(c->State(), ado::adStateClosed);
    }
    EXPECT_EQ(testsupport::ReadFile(path), bytes);
    for (const char* beside : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(path + beside)) << beside;

    // The import's connection reads nothing but a Jet file: a database of
    // this program's is refused as the reader refuses any other file.
    const std::string ours = dir.file("ours.mdb");
    ado::CreateDatabase(ours, kJetPassword);
    const Error e = Raised([&] { ado::Connection::New()->OpenEarlierVersion(ConnString(ours, kJetPassword)); });
    EXPECT_EQ(e.description(), "Unrecognized database format '" + ours + "'.");
}

TEST_F(JetFile, RefusesAnyOtherPassword) {
    const std::string path = Copy("Tarvelas200_5_3_14.mdb");
    for (const std::string wrong : {"", "qrw7315", "QRW731", "QRW73150", "Pw9'x"}) {
        Error e = Raised([&] { Open(path, wrong); });
        EXPECT_EQ(e.number(), ado::DB_SEC_E_AUTH_FAILED) << wrong;
        EXPECT_EQ(e.description(), "Not a valid password.") << wrong;
    }
    EXPECT_EQ(Open(path)->State(), ado::adStateOpen);
}

TEST_F(JetFile, ARecordsetOpenedByNameReadsThroughTheProvider) {
    // As the import does: a connection object, static cursor, read-only, command text.
    const std::string path = Copy("Tarvelas200_5_3_14.mdb");
    Ref<ado::Connection> c = Open(path);
    Ref<ado::Recordset> rs = ado::Recordset::New();
    com::CallByName(Variant(rs), "Open", com::CallKind::Get,
                    {Variant("SELECT * FROM  TBL_CAB order by N_Req"), Variant(c), Variant(int32_t{3}),
                     Variant(int32_t{1}), Variant(int32_t{1})});
    EXPECT_EQ(vb::CLng(com::Get(Variant(rs), "RecordCount")), 14);
    EXPECT_EQ(vb::CLng(com::Get(Variant(rs), "Fields", {Variant(int32_t{0})})), 1);
    // A connection string as the active connection opens a connection of
    // the recordset's own, as to the live database: it refuses the file.
    Ref<ado::Recordset> rs2 = ado::Recordset::New();
    const Error e = Raised([&] {
        com::CallByName(Variant(rs2), "Open", com::CallKind::Get,
                        {Variant("SELECT Nome FROM Tbl_Cliente ORDER BY Nome DESC"),
                         Variant(ConnString(path, kJetPassword))});
    });
    EXPECT_EQ(ado::CauseOf(e), ado::Cause::EarlierVersion) << e.description();
}

TEST_F(JetFile, FilesThatAreNoDatabaseAreRefused) {
    for (const char* name : {"not_a_database.mdb", "empty_file.mdb"}) {
        const std::string path = Copy(name);
        Error e = Raised([&] { Open(path); });
        EXPECT_EQ(e.number(), ado::E_FAIL) << name;
        EXPECT_NE(e.description().find("Unrecognized database format"), std::string::npos) << e.description();
    }
    // A Jet 3 (Access 97) header: the earlier versions wrote Jet 4 files, and
    // the reader checks rows as Jet 4 lays them out.
    std::string jet3 = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    jet3[0x14] = 0;
    const std::string path = dir.file("jet3.mdb");
    testsupport::WriteFile(path, jet3);
    Error e = Raised([&] { Open(path); });
    EXPECT_EQ(e.number(), ado::E_FAIL);
    EXPECT_NE(e.description().find("Unrecognized database format"), std::string::npos) << e.description();
}

// ---------------------------------------------------------------- values

TEST_F(JetFile, ValuesArriveTypedWithTheirAccentsNullsAndDates) {
    Ref<ado::Connection> c = Open(Copy("Tarvelas200_5_3_14.mdb"));

    Ref<ado::Recordset> cli = c->Query("SELECT * FROM Tbl_Cliente");
    ASSERT_EQ(cli->FieldCount(), 11);
    Seek(*cli, 0, 2);
    EXPECT_TRUE(SameValue(cli->Value(1), Variant(int32_t{398765432})));
    EXPECT_TRUE(SameValue(cli->Value("Nome"), Variant("Sant'Ana Lda")));
    EXPECT_TRUE(SameValue(cli->Value("iTipoCliente"), Variant(int16_t{0})));
    EXPECT_TRUE(SameValue(cli->Value("Morada"), Variant("Av. de São João, 45 - 2º Esq.")));
    EXPECT_TRUE(cli->Value("Observacoes").isNull());  // a Null Memo
    EXPECT_TRUE(SameValue(cli->Value("IAcessoRede"), Variant(int16_t{1})));
    Seek(*cli, 0, 4);
    EXPECT_TRUE(SameValue(cli->Value("Observacoes"), Variant("")));  // an empty Memo is not Null
    Seek(*cli, 0, 3);
    EXPECT_TRUE(SameValue(cli->Value("Morada"), Variant("Largo do Chafariz d'El-Rei, 3")));
    EXPECT_TRUE(SameValue(cli->Value("Observacoes"), Variant("Envio mensal de revistas e catálogos.")));

    Ref<ado::Recordset> con = c->Query("SELECT * FROM Tbl_Contrato");
    for (con->MoveFirst(); !con->Eof(); con->MoveNext())
        if (con->Value(1).lng() == 3002) break;
    ASSERT_FALSE(con->Eof());
    EXPECT_TRUE(SameValue(con->Value("Designacao"), Variant("Catálogos")));
    EXPECT_TRUE(SameValue(con->Value("Jpp_Credenciado"), Variant(false)));
    EXPECT_TRUE(SameValue(con->Value("bActivo"), Variant(false)));
    EXPECT_TRUE(SameValue(con->Value("dDataActividade"), Variant(vb::DateSerial(2004, 2, 1))));

    Ref<ado::Recordset> cab = c->Query("SELECT * FROM Tbl_Cab");
    Seek(*cab, 0, 5);
    EXPECT_TRUE(SameValue(cab->Value("D_Req"), Variant(vb::MakeDate({2005, 6, 5, 12, 34, 0}))));
    Seek(*cab, 0, 8);
    EXPECT_TRUE(SameValue(cab->Value("Observacoes"), Variant("Valor máx. 250 €")));
    Seek(*cab, 0, 7);
    EXPECT_TRUE(SameValue(cab->Value("Recolhido"), Variant(true)));
    Seek(*cab, 0, 3);
    EXPECT_TRUE(cab->Value("Observacoes").isNull());
    EXPECT_TRUE(cab->Value("nCompromisso").isNull());
    Seek(*cab, 0, 2);
    EXPECT_TRUE(SameValue(cab->Value("Observacoes"), Variant("")));

    // Field types as the provider gives them.
    struct {
        const char* field;
        int32_t type;
    } types[] = {{"N_Req", ado::adInteger},   {"Pagamento", ado::adSmallInt}, {"Credenciado", ado::adBoolean},
                 {"D_Req", ado::adDate},      {"Observacoes", ado::adVarWChar}};
    for (auto& t : types) EXPECT_EQ(cab->GetFields()->Item(Variant(t.field))->Type(), t.type) << t.field;
    EXPECT_EQ(cli->GetFields()->Item(Variant("Observacoes"))->Type(), 203);  // Memo: long text
}

TEST_F(JetFile, EveryRowOfTheLineTablesDecodes) {
    // Totals over all rows, as the description of the file gives them.
    Ref<ado::Connection> c = Open(Copy("Tarvelas200_5_3_14.mdb"));
    Ref<ado::Recordset> lin = c->Query("SELECT * FROM Tbl_Linha");
    ASSERT_EQ(lin->RecordCount(), 45);
    int64_t quantity = 0, weight = 0;
    int pre = 0, continued = 0;
    for (; !lin->Eof(); lin->MoveNext()) {
        quantity += lin->Value("D_Quantidade").lng();
        weight += lin->Value("C_Escalao").lng();
        pre += lin->Value("G_Pre_Tratamento").boolean() ? 1 : 0;
        continued += lin->Value("LinhaContinuacao").boolean() ? 1 : 0;
    }
    EXPECT_EQ(quantity, 38751);
    EXPECT_EQ(weight, 15313);
    EXPECT_EQ(pre, 24);
    EXPECT_EQ(continued, 5);

    Ref<ado::Recordset> srv = c->Query("SELECT Valor FROM Tbl_Linha_ServicoEspecial");
    int64_t cents = 0;
    for (; !srv->Eof(); srv->MoveNext()) cents += std::stoll(srv->Value(0).str());
    EXPECT_EQ(cents, 26090);
}

TEST_F(JetFile, HalfACharacterBecomesTheReplacementCharacterEvenAtTheTextsEnd) {
    // Customer 1's remark, kept in its row as compressed text, with its last
    // bytes changed: a 0 byte switching to two bytes a character, then the
    // first half of a character (U+D801) at the end, or before an "a".
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const std::string stored = std::string("\xFF\xFE") + "Cliente desde 1998; fatura\xE7\xE3o mensal.";
    const size_t at = original.find(stored);
    ASSERT_NE(at, std::string::npos);
    const struct {
        std::string tail, expected;
    } cases[] = {
        {std::string("\0\x01\xD8", 3), "Cliente desde 1998; faturação mens\xEF\xBF\xBD"},
        {std::string("\0\x01\xD8" "a\0", 5), "Cliente desde 1998; faturação me\xEF\xBF\xBD" "a"},
    };
    const std::string path = dir.file("half.mdb");
    for (const auto& c : cases) {
        std::string bytes = original;
        bytes.replace(at + stored.size() - c.tail.size(), c.tail.size(), c.tail);
        testsupport::WriteFile(path, bytes);
        Ref<ado::Recordset> rs = Open(path)->Query("SELECT Id_Cliente, Observacoes FROM Tbl_Cliente");
        Seek(*rs, 0, 1);
        EXPECT_EQ(rs->Value(1).str(), c.expected);
    }
}

TEST_F(JetFile, UncompressedTextsAndNullNumbersDecode) {
    Ref<ado::Connection> c = Open(Copy("Tarvelas200_5_3_10.mdb"));
    Ref<ado::Recordset> cli = c->Query("SELECT * FROM Tbl_Cliente");
    Seek(*cli, 0, 2);
    EXPECT_TRUE(SameValue(cli->Value("Nome"), Variant("Construções Irmãos Magalhães, S.A.")));
    EXPECT_TRUE(SameValue(cli->Value("Localidade"), Variant("Oiã")));
    EXPECT_EQ(cli->FieldCount(), 10);

    Ref<ado::Connection> n = Open(Copy("nulls_in_numbers.mdb"));
    Ref<ado::Recordset> cab = n->Query("SELECT N_Req, N_Pag FROM Tbl_Cab ORDER BY N_Req");
    Seek(*cab, 0, 2);
    EXPECT_TRUE(cab->Value(1).isNull());
    Seek(*cab, 0, 3);
    EXPECT_TRUE(SameValue(cab->Value(1), Variant(int32_t{0})));
    Ref<ado::Recordset> lin =
        n->Query("SELECT N_Req, N_Linha, KM_Trivaxo, I_Servicos_Especiais FROM Tbl_Linha ORDER BY N_Req, N_Linha");
    std::vector<std::string> seen;
    for (; !lin->Eof(); lin->MoveNext()) {
        const int32_t req = lin->Value(0).lng(), line = lin->Value(1).integer();
        if ((req == 5 && line <= 2) || (req == 4 && line == 1))
            seen.push_back(std::to_string(req) + "/" + std::to_string(line) + " " + Describe(lin->Value(2)) + " " +
                           Describe(lin->Value(3)));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"4/1 Long 0 Null", "5/1 Long 0 Long 0", "5/2 Null Long 0"}));
}

namespace {

// The page of the definition of table `name` in a Jet 4 file's bytes.
size_t DefinitionOf(const std::string& b, const std::string& name) {
    for (const auto& t : testsupport::JetLayout(b).Tables())
        if (t.name == name) return t.definition;
    ADD_FAILURE() << "no table " << name;
    return 0;
}

// The entry of column `name` of the table defined on `definition`.
testsupport::JetLayout::Column ColumnNamed(const std::string& b, size_t definition, const std::string& name) {
    for (const auto& c : testsupport::JetLayout(b).Columns(definition))
        if (c.name == name) return c;
    ADD_FAILURE() << "no column " << name;
    return {};
}

}  // namespace

TEST_F(JetFile, DatesAccessCannotStoreAreDamage) {
    // A Date/Time value is a double, and Access stores the days from
    // 100-01-01 to 9999-12-31. The first guide's date of the 5.3.14 file
    // given other doubles: NaN, the infinities and days outside those were
    // read as dates no conversion could show (a damaged file stored the
    // guide date 2030437201-06-04). Such a file is damaged; the limits, to
    // the second, read as they are.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const size_t guides = DefinitionOf(original, "Tbl_Cab");
    const std::vector<testsupport::JetLayout::Value> dates = testsupport::JetLayout(original).Values(guides, "D_Req");
    ASSERT_FALSE(dates.empty());
    const double lastSecond = 2958465.0 + 86399.0 / 86400.0;  // 9999-12-31 23:59:59
    const struct {
        const char* what;
        double value;
        bool reads;
    } cases[] = {
        {"100-01-01", -657434.0, true},
        {"100-01-01 12:00", -657434.5, true},
        {"9999-12-31 23:59:59", lastSecond, true},
        {"NaN", std::nan(""), false},
        {"infinity", HUGE_VAL, false},
        {"minus infinity", -HUGE_VAL, false},
        {"10000-01-01", 2958466.0, false},
        {"99-12-31", -657435.0, false},
        {"9999-12-31 23:59:59.6, read to the second as 10000-01-01", 2958465.0 + 86399.6 / 86400.0, false},
        {"1e300", 1e300, false},
    };
    const std::string path = dir.file("date.mdb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = original;
        std::memcpy(&bytes[dates[0].at], &c.value, sizeof c.value);
        if (!c.reads) {
            ExpectReadOrRefused(path, bytes, "Tbl_Cab", {});
            continue;
        }
        testsupport::WriteFile(path, bytes);
        Ref<ado::Recordset> rs = Open(path)->Query("SELECT D_Req FROM Tbl_Cab");
        size_t found = 0;
        for (; !rs->Eof(); rs->MoveNext())
            if (rs->Value(0).date().value == c.value) ++found;
        EXPECT_EQ(found, 1u);
    }
}

TEST_F(JetFile, TextsNotInTheFormJet4WritesAreDamage) {
    // Jet 4 writes a text as two bytes a character, or compressed: FF FE,
    // then runs of one byte a character, a 00 byte switching between those
    // and runs of two. A text of an odd number of bytes without the marker,
    // or a run of two ending in half a character, is no text a writer
    // wrote: the reader dropped the stray byte. An inline Memo keeps its
    // length in its 12-byte head, and the rest of its column's bytes are its
    // text; the reader took the declared length and ignored the rest. Each
    // copy below is damaged, refused naming the customers.
    // Customer 1's remark, kept in its row.
    const std::string stored = std::string("\xFF\xFE") + "Cliente desde 1998; fatura\xE7\xE3o mensal.";
    struct Case {
        const char* what;
        const char* file;
        std::string from, to;  // the only such bytes of the file, and what they become
    } cases[] = {
        // 5.3.13, byte 114389 0x66 -> 0x67: where the postal designation
        // begins moved one byte on, its marker's first byte (FF) ending the
        // postal code: "6230398ÿ" and "FE" + "FUNDÃO" compressed, 7 bytes.
        {"the postal designation's place one byte on", "Tarvelas200_5_3_13.mdb",
         std::string("\x6e\x00\x66\x00\x5d\x00", 6), std::string("\x6e\x00\x67\x00\x5d\x00", 6)},
        {"a name's compressed text ending in half a character", "Tarvelas200_5_3_14.mdb", "Sant'Ana Lda",
         std::string("Sant'Ana L\0d", 12)},
        {"a remark's compressed text ending in half a character", "Tarvelas200_5_3_14.mdb", stored,
         stored.substr(0, stored.size() - 2) + std::string("\0.", 2)},
        {"a remark without its marker, 39 bytes", "Tarvelas200_5_3_14.mdb", stored, "\xFF\xFF" + stored.substr(2)},
        // 5.3.14, byte 114617 0x27 -> 0x0b: customer 1's remark declaring
        // 11 of its 39 bytes ("Cliente d").
        {"a remark declaring fewer bytes than it holds", "Tarvelas200_5_3_14.mdb",
         std::string("\x27\x00\x00\x80", 4) + std::string(8, '\0') + stored,
         std::string("\x0b\x00\x00\x80", 4) + std::string(8, '\0') + stored},
        {"a remark declaring more bytes than it holds", "Tarvelas200_5_3_14.mdb",
         std::string("\x27\x00\x00\x80", 4) + std::string(8, '\0') + stored,
         std::string("\x28\x00\x00\x80", 4) + std::string(8, '\0') + stored},
    };
    const std::string path = dir.file("text.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = testsupport::ReadFile(Fixture(c.file));
        const size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find(c.from, at + 1), std::string::npos);
        ASSERT_EQ(c.from.size(), c.to.size());
        bytes.replace(at, c.to.size(), c.to);
        ExpectReadOrRefused(path, bytes, "Tbl_Cliente", {});
    }
}

TEST_F(JetFile, ATextsLengthIsCountedInCharacters) {
    // A Text(n) column holds n characters: 2n bytes uncompressed, and n + 2
    // compressed, more than 2n for n = 1. The reader compared bytes: "Ã"
    // compressed (FF FE C3) in the lines' O_Divisao_Remetente, a Text(1),
    // was refused as longer than its column, and 101 characters compressed
    // in a customer's Nome, a Text(100), were read. A value of the first
    // line and of the first customer given the bytes below, each row grown
    // or shrunk as a writer would have written it.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const auto with = [&](const char* table, const char* column, const std::string& value) {
        const size_t definition = DefinitionOf(original, table);
        const auto values = testsupport::JetLayout(original).Values(definition, column);
        EXPECT_FALSE(values.empty());
        return values.empty() ? original
                              : testsupport::WithVariableValue(original, ColumnNamed(original, definition, column),
                                                               values[0], value);
    };
    std::string hundred = "\xFF\xFE", hundredRead;
    for (int i = 0; i < 100; ++i) {
        hundred += '\xE9';
        hundredRead += "é";
    }
    const struct {
        const char* what;
        const char* table;
        const char* column;
        std::string value;
        const char* read;  // the value read; nullptr: the file is refused, naming the table
    } cases[] = {
        {"Ã compressed in a Text(1)", "Tbl_Linha", "O_Divisao_Remetente", "\xFF\xFE\xC3", "Ã"},
        {"Ã as two bytes in a Text(1)", "Tbl_Linha", "O_Divisao_Remetente", std::string("\xC3\0", 2), "Ã"},
        {"ÃÃ compressed in a Text(1)", "Tbl_Linha", "O_Divisao_Remetente", "\xFF\xFE\xC3\xC3", nullptr},
        {"100 characters compressed in a Text(100)", "Tbl_Cliente", "Nome", hundred, hundredRead.c_str()},
        {"101 characters compressed in a Text(100)", "Tbl_Cliente", "Nome", hundred + "\xE9", nullptr},
    };
    const std::string path = dir.file("length.mdb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = with(c.table, c.column, c.value);
        if (!c.read) {
            ExpectReadOrRefused(path, bytes, c.table, {});
            continue;
        }
        testsupport::WriteFile(path, bytes);
        std::vector<std::string> read;
        const std::string sql = std::string("SELECT ") + c.column + " FROM " + c.table;
        const Error e = Raised([&] { read = Column(*Open(path)->Query(sql), 0); });
        EXPECT_EQ(e.number(), 0) << e.description();
        EXPECT_EQ(std::count(read.begin(), read.end(), Describe(Variant(c.read))), 1);
    }
}

// ---------------------------------------------------------------- statements

TEST_F(JetFile, StatementsSelectAndSortAsAsked) {
    const std::string a = Copy("Tarvelas200_5_3_14.mdb");
    const std::string d = Copy("legacy_layout_D.mdb");
    const std::string e = Copy("legacy_layout_E.mdb");
    struct Case {
        std::string file;
        const char* sql;
        std::vector<int> columns;  // compared columns
        std::vector<std::vector<std::string>> expected;
    } cases[] = {
        {a, "SELECT * FROM  TBL_CLIENTE order by cod_cliente asc ", {0}, {Longs({4, 6, 2, 3, 1, 5})}},
        {a, "select * from tbl_cliente ORDER BY COD_CLIENTE DESC;", {0}, {Longs({5, 1, 3, 2, 6, 4})}},
        {d, "SELECT * FROM  TBL_CAB", {0}, {Longs({3, 6, 1, 7, 4, 2, 5})}},  // stored order
        {d, "SELECT * FROM  TBL_CAB order by N_Req", {0}, {Longs({1, 2, 3, 4, 5, 6, 7})}},
        {d, "SELECT * FROM TBL_CAB ORDER BY Id_Cliente DESC, D_Req", {0}, {Longs({7, 6, 5, 1, 2, 3, 4})}},
        {e, "SELECT * FROM  TBL_CONTRATO order by Cod_cliente, cod_contrato", {0, 1},
         {Longs({100, 100, 150, 200, 200, 200, 300}), Longs({1, 2, 5, 10, 20, 30, 1})}},
        {a, "SELECT [Id_Cliente], Tbl_Cliente.Cod_Cliente FROM [Tbl_Cliente] ORDER BY [NOME]", {0, 1},
         {Longs({5, 3, 6, 1, 4, 2}), Longs({420111222, 405000111, 390000777, 412345678, 377700001, 398765432})}},
    };
    for (Case& c : cases) {
        Ref<ado::Recordset> rs = Open(c.file)->Query(c.sql);
        for (size_t i = 0; i < c.columns.size(); ++i)
            EXPECT_EQ(Column(*rs, c.columns[i]), c.expected[i]) << c.sql << " column " << c.columns[i];
    }
    // A column list gives exactly those columns, by the names asked for.
    Ref<ado::Recordset> rs = Open(a)->Query("SELECT nome, COD_CLIENTE FROM tbl_cliente");
    ASSERT_EQ(rs->FieldCount(), 2);
    EXPECT_EQ(rs->FieldName(0), "Nome");
    EXPECT_EQ(rs->FieldName(1), "Cod_Cliente");
}

TEST_F(JetFile, StatementsItCannotRunAreErrors) {
    const std::string path = Copy("bad_missing_services_table.mdb");
    struct Case {
        const char* sql;
        int32_t number;
    } cases[] = {
        {"SELECT * FROM  TBL_LINHA_SERVICOESPECIAL order by N_Req,N_linha", ado::jet::DB_E_NOTABLE},
        {"SELECT * FROM Tbl_Cab ORDER BY N_Reqq", ado::DB_E_PARAMNOTOPTIONAL},
        {"SELECT Nomee FROM Tbl_Cliente", ado::DB_E_PARAMNOTOPTIONAL},
        {"DELETE FROM Tbl_Cab", ado::DB_E_ERRORSINCOMMAND},
        {"SELECT * FROM Tbl_Cab WHERE N_Req = 1", ado::DB_E_ERRORSINCOMMAND},
        {"SELECT * FROM", ado::DB_E_ERRORSINCOMMAND},
        {"SELECT * FROM [Tbl_Cab", ado::DB_E_ERRORSINCOMMAND},
        {"", ado::DB_E_ERRORSINCOMMAND},
    };
    Ref<ado::Connection> c = Open(path);
    for (const Case& k : cases) {
        Error e = Raised([&] { c->Query(k.sql); });
        EXPECT_EQ(e.number(), k.number) << k.sql << ": " << e.description();
    }
    // Parameters have nowhere to go.
    EXPECT_EQ(Raised([&] { c->Query("SELECT * FROM Tbl_Cab", {Variant(int32_t{1})}); }).number(),
              ado::DB_E_ERRORSINCOMMAND);
    // The other tables are there.
    EXPECT_EQ(c->Query("SELECT * FROM Tbl_Linha")->RecordCount(), 45);
}

// ---------------------------------------------------------------- damaged files and long values

TEST_F(JetFile, ATruncatedFileGivesAnErrorNeverFewerRows) {
    const std::string whole = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const std::pair<const char*, int> tables[] = {{"Tbl_Cliente", 6}, {"Tbl_Contrato", 8}, {"Tbl_Cab", 14},
                                                  {"Tbl_Linha", 45}, {"Tbl_Linha_ServicoEspecial", 30}};
    int refused = 0;
    const std::string path = dir.file("cut.mdb");
    for (size_t pages = 1; pages * 4096 < whole.size(); ++pages) {
        for (size_t extra : {size_t{0}, size_t{1000}}) {
            testsupport::WriteFile(path, whole.substr(0, pages * 4096 + extra));
            Ref<ado::Connection> c;
            Error open = Raised([&] { c = Open(path); });
            if (open.number() != 0) {
                EXPECT_EQ(open.number(), ado::E_FAIL) << pages << " pages: " << open.description();
                ++refused;
                continue;
            }
            EXPECT_EQ(extra, 0u) << "a file that is not whole pages opened";
            for (const auto& [name, count] : tables) {
                // Plain copies: a lambda may not capture a structured binding before C++20 in clang 14.
                const char* table = name;
                const int rows = count;
                Ref<ado::Recordset> rs;
                Error e = Raised([&] { rs = c->Query(std::string("SELECT * FROM ") + table); });
                if (e.number() == 0) {
                    EXPECT_EQ(rs->RecordCount(), rows) << table << " of " << pages << " pages";
                } else {
                    EXPECT_TRUE(e.number() == ado::E_FAIL || e.number() == ado::jet::DB_E_NOTABLE)
                        << table << " of " << pages << " pages: " << e.description();
                    ++refused;
                }
            }
        }
    }
    EXPECT_GT(refused, 40);
}

TEST_F(JetFile, MemoValuesAreReadWholeFromLongValuePages) {
    // Customer 1's remark is kept in its row; the copy moves it to long-value
    // pages appended to the file: once as one row of a page, once as a chain
    // of rows over several pages, once pointing past the end of the file.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const std::string stored = std::string("\xFF\xFE") + "Cliente desde 1998; fatura\xE7\xE3o mensal.";
    const size_t at = original.find(stored);
    ASSERT_NE(at, std::string::npos);
    const size_t desc = at - 12;  // the 12-byte descriptor before the value
    ASSERT_EQ(static_cast<unsigned char>(original[desc + 3]), 0x80);
    const uint32_t firstNewPage = static_cast<uint32_t>(original.size() / 4096);

    // One row on one page, stored compressed.
    std::string one = std::string("\xFF\xFE") + std::string(3000, '\xE9');  // 3000 x "é"
    std::string single = original;
    Put32(single, desc, 0x40000000u | static_cast<uint32_t>(one.size()));
    Put32(single, desc + 4, firstNewPage << 8);
    single += LongValuePage({one});

    // A chain: UCS-2 "Aç€ " 5000 times (40000 bytes) in rows of 3999 bytes,
    // one page each, the last two rows sharing a page.
    std::string units;
    for (int i = 0; i < 5000; ++i) units += std::string("A\0\xE7\0\xAC\x20 \0", 8);
    std::vector<std::string> chunks;
    for (size_t p = 0; p < units.size(); p += 3999) chunks.push_back(units.substr(p, 3999));
    std::string chain = original;
    Put32(chain, desc, static_cast<uint32_t>(units.size()));
    Put32(chain, desc + 4, firstNewPage << 8);
    const size_t n = chunks.size();
    for (size_t i = 0; i + 2 < n; ++i) {
        std::string row(4, '\0');
        Put32(row, 0, (firstNewPage + static_cast<uint32_t>(i) + 1) << 8);  // row 0 of the next page
        chain += LongValuePage({row + chunks[i]});
    }
    {
        const uint32_t lastPage = firstNewPage + static_cast<uint32_t>(n - 2);
        std::string a(4, '\0'), b(4, '\0');
        Put32(a, 0, (lastPage << 8) | 1);  // row 1 of the same page
        chain += LongValuePage({a + chunks[n - 2], b + chunks[n - 1]});
    }

    std::string broken = original;
    Put32(broken, desc, 0x40000000u | 100);
    Put32(broken, desc + 4, (firstNewPage + 50) << 8);

    std::string expectedChain;
    for (int i = 0; i < 5000; ++i) expectedChain += "Aç€ ";
    std::string expectedOne;
    for (int i = 0; i < 3000; ++i) expectedOne += "é";

    const std::string path = dir.file("memo.mdb");
    for (auto& [bytes, expected] :
         std::vector<std::pair<std::string, std::string>>{{single, expectedOne}, {chain, expectedChain}}) {
        testsupport::WriteFile(path, bytes);
        Ref<ado::Recordset> rs = Open(path)->Query("SELECT Id_Cliente, Observacoes FROM Tbl_Cliente");
        Seek(*rs, 0, 1);
        EXPECT_EQ(rs->Value(1).str().size(), expected.size());
        EXPECT_TRUE(rs->Value(1).str() == expected);
        Seek(*rs, 0, 3);  // the others are untouched
        EXPECT_EQ(rs->Value(1).str(), "Envio mensal de revistas e catálogos.");
    }
    testsupport::WriteFile(path, broken);
    Error e = Raised([&] { Open(path)->Query("SELECT * FROM Tbl_Cliente"); });
    EXPECT_EQ(e.number(), ado::E_FAIL);
    EXPECT_NE(e.description().find("damaged"), std::string::npos) << e.description();
}

// ---------------------------------------------------------------- damaged definitions, pipes

namespace {

// A copy of the 5.3.14 file with one byte changed, read table by table;
// the error of the first table refused (number 0 when every table read).
Error ReadAllWithByte(const std::string& path, size_t page, size_t offset, unsigned char value) {
    std::string bytes = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    bytes[page * 4096 + offset] = static_cast<char>(value);
    testsupport::WriteFile(path, bytes);
    return Raised([&] {
        auto c = ado::Connection::New();
        c->OpenEarlierVersion(ConnString(path, kJetPassword));
        for (const char* t : kTables) c->Query(std::string("SELECT * FROM ") + t);
    });
}

size_t OpenDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

}  // namespace

TEST_F(JetFile, DamagedTableDefinitionsAreRefusedAsDamaged) {
    // Each runs in a child process, so that a reader that crashes fails the
    // test instead of ending the test program.
    struct Case {
        size_t page, offset;
        unsigned char value;
        const char* says;
    } cases[] = {
        // Tbl_Contrato's map of its pages pointed to a row that does not
        // exist: libmdb was handed a table without a map and crashed.
        {29, 55, 0xA8, "Tbl_Contrato"},
        // Tbl_Cab counted about 1.6 x 10^9 rows, and reading reserved 38 GB.
        {34, 19, 0x5F, "Tbl_Cab"},
        // The catalog's own definition counting rows the file cannot hold.
        {2, 19, 0x5F, "MSysObjects"},
    };
    const std::string path = dir.file("damaged.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " byte " + std::to_string(c.offset));
        EXPECT_EXIT(
            {
                Error e = ReadAllWithByte(path, c.page, c.offset, c.value);
                const bool ok = e.number() == ado::E_FAIL && e.description().find("damaged") != std::string::npos &&
                                e.description().find(c.says) != std::string::npos;
                if (!ok) std::fprintf(stderr, "%d %s\n", e.number(), e.description().c_str());
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(JetFile, ARefusedFileKeepsNothingOpen) {
    // The catalog's definition is damaged: the file is refused while it is
    // being opened, after libmdb has opened it; libmdb's handle (and its
    // descriptor) must go with the refusal.
    const std::string path = dir.file("damaged.mdb");
    ASSERT_EQ(ReadAllWithByte(path, 2, 19, 0x5F).number(), ado::E_FAIL);
    const size_t before = OpenDescriptors();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ReadAllWithByte(path, 2, 19, 0x5F).number(), ado::E_FAIL);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(JetFile, APathThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string fifo = dir.file("pipe.mdb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A check that opened the pipe for reading would wait there for a
    // writer: this opens the other end whenever a reader waits (an open for
    // writing that does not wait succeeds only then), so that such a fault
    // shows as a reader found instead of a hang, on a machine of any speed.
    std::atomic<bool> done{false}, readerFound{false};
    std::thread unblock([&] {
        while (!done) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                readerFound = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Any open of the pipe at all, even one that does not wait, is a reader
    // a program writing to it would take for one: the kernel tells each.
    const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(opens, 0);
    ASSERT_GE(::inotify_add_watch(opens, fifo.c_str(), IN_OPEN), 0);
    const std::string folder = dir.file("folder.mdb");
    fs::create_directory(folder);
    for (const std::string& path : {fifo, folder, std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(ado::jet::IsJetFile(path));
        EXPECT_EQ(ado::jet::FileStart(path, 16), "");
        EXPECT_EQ(Raised([&] { ado::jet::StoredPassword(path); }).number(), ado::E_FAIL);
        EXPECT_EQ(Raised([&] { Open(path); }).number(), ado::E_FAIL);
    }
    done = true;
    unblock.join();
    EXPECT_FALSE(readerFound) << "the pipe was opened for reading";
    // The test's own opens for writing, which succeed only with a reader,
    // are opens too: with none found, any open seen is the check's.
    alignas(inotify_event) char events[4096];
    EXPECT_LE(::read(opens, events, sizeof events), 0) << "the pipe was opened";
    ::close(opens);
}

TEST_F(JetFile, DamagedCopiesOfEveryFixtureAreReadOrRefusedNeverCrashing) {
    // Damaged table definitions, page maps and pages of rows (the catalog's
    // among them), and files cut short (fixed seed): each copy either reads
    // or is refused with the provider's error; none crashes, hangs, asks for
    // memory beyond the file's size or has libmdb warn of anything.
    const char* const fixtures[] = {"Tarvelas200_5_3_14.mdb", "Tarvelas200_5_3_13.mdb", "Tarvelas200_5_3_10.mdb",
                                    "legacy_layout_C.mdb",    "legacy_layout_D.mdb",    "legacy_layout_E.mdb",
                                    "empty.mdb",              "nulls_in_numbers.mdb"};
    const size_t count = testsupport::FuzzCount(4000);
    std::vector<testsupport::JetMutants> mutants;
    for (const char* f : fixtures) mutants.emplace_back(testsupport::ReadFile(Fixture(f)), 0x5EED + mutants.size());
    testsupport::Watchdog watchdog;
    const std::string path = dir.file("mutant.mdb");
    size_t refused = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t which = i % std::size(fixtures);
        std::string what;
        testsupport::WriteFile(path, mutants[which].Next(what));
        what = std::string(fixtures[which]) + " #" + std::to_string(i) + ": " + what;
        watchdog.Arm(what);
        ::testing::internal::CaptureStderr();
        Error e = Raised([&] {
            Ref<ado::Connection> c = Open(path);
            for (const char* t : kTables) c->Query(std::string("SELECT * FROM ") + t);
        });
        const std::string said = ::testing::internal::GetCapturedStderr();
        watchdog.Disarm();
        // libmdb is handed nothing it would warn of (a page past the end of
        // the file, a row it cannot take apart, a page of another table).
        EXPECT_EQ(said, "") << what << (e.number() ? " (refused)" : " (read)");
        if (e.number() == 0) continue;
        ++refused;
        EXPECT_TRUE(e.number() == ado::E_FAIL || e.number() == ado::jet::DB_E_NOTABLE)
            << what << ": " << e.number() << " " << e.description();
    }
    std::printf("%zu damaged copies read, %zu refused\n", count, refused);
    EXPECT_GT(refused, count / 10);
}

// ---------------------------------------------------------------- pages libmdb finds by itself

namespace {

// Where row `pgRow` (page << 8 | row) of a Jet 4 data page begins in the file.
size_t RowStart(const std::string& b, uint32_t pgRow) {
    const size_t page = pgRow >> 8;
    return page * 4096 + (Get16(b, page * 4096 + 0x0e + 2 * (pgRow & 0xFF)) & 0x1FFF);
}

// Where the map of the pages in use of the table defined on `defPage` begins.
size_t UsageMap(const std::string& b, size_t defPage) { return RowStart(b, Get32(b, defPage * 4096 + 55)); }

void SetBit(std::string& b, size_t at, size_t bit) { b[at + bit / 8] = static_cast<char>(b[at + bit / 8] | 1 << bit % 8); }

}  // namespace

TEST_F(JetFile, APageLibmdbWouldReadPastTheEndIsToldAsDamageBeforeItIsRead) {
    // libmdb reads some pages by itself: the pages a table's map of its pages
    // names (its data pages), and it read the long values of the catalog's
    // property column. One past the end of the file was read ("offset N is beyond
    // EOF" on standard error) and the rows read until then were taken for
    // the table: a damaged file read as whole. Each copy below is told as
    // damaged, naming the table, and libmdb reads nothing past the end.
    const std::string whole = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const size_t pages = whole.size() / 4096;
    // The definitions: the catalog on page 2 (its map lists its pages
    // itself: kind 0, the first page's number, then a bit a page), Tbl_Cab
    // on page 34 and Tbl_Linha on page 39 (kind 1: the pages holding the
    // bits, each after a 4-byte head).
    const size_t catalogMap = UsageMap(whole, 2), cabMap = UsageMap(whole, 34), linesMap = UsageMap(whole, 39);
    ASSERT_EQ(whole[catalogMap], 0);
    ASSERT_EQ(Get32(whole, catalogMap + 1), 0u);
    ASSERT_EQ(whole[linesMap], 1);
    // Row 3 of the catalog's page 14 (the database's own entry, of type 2)
    // holds its properties on a page of long values; libmdb read those of
    // the tables' entries (type 1) as it read the catalog, and the reader
    // now walks every long value of the catalog.
    const size_t type = 14 * 4096 + 3774, property = 14 * 4096 + 3810;
    ASSERT_EQ(Get16(whole, type), 2u);
    ASSERT_EQ(Get32(whole, property) >> 24, 0x40u);
    ASSERT_EQ(Get32(whole, property + 4), 0x1700u);

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* table;  // named by the error; nullptr: the file reads whole
    };
    const Case cases[] = {
        {"the file whole", [](std::string&) {}, nullptr},
        {"the catalog's map names a page past the end",
         [&](std::string& b) { SetBit(b, catalogMap + 5, pages + 10); }, "MSysObjects"},
        {"the catalog's map starts at page 2^31", [&](std::string& b) { Put32(b, catalogMap + 1, 0x80000000u); },
         "MSysObjects"},
        {"a page of Tbl_Linha's map names a page past the end",
         [&](std::string& b) { SetBit(b, Get32(b, linesMap + 1) * 4096 + 4, pages + 10); }, "Tbl_Linha"},
        {"Tbl_Cab's map is of an unknown kind", [&](std::string& b) { b[cabMap] = 2; }, "Tbl_Cab"},
        {"the properties of a table in the catalog lie past the end",
         [&](std::string& b) {
             Put16(b, type, 1);
             Put32(b, property + 4, static_cast<uint32_t>(pages + 10) << 8);
         },
         "MSysObjects"},
    };
    const std::string path = dir.file("damaged.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = whole;
        c.damage(bytes);
        testsupport::WriteFile(path, bytes);
        ::testing::internal::CaptureStderr();
        const Error e = Raised([&] {
            Ref<ado::Connection> conn = Open(path);
            for (const char* t : kTables) conn->Query(std::string("SELECT * FROM ") + t);
        });
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "");  // libmdb read nothing past the end ("offset N is beyond EOF")
        if (!c.table) {
            EXPECT_EQ(e.number(), 0) << e.description();
            continue;
        }
        EXPECT_EQ(e.number(), ado::E_FAIL) << e.description();
        EXPECT_NE(e.description().find("damaged"), std::string::npos) << e.description();
        EXPECT_NE(e.description().find(std::string("'") + c.table + "'"), std::string::npos) << e.description();
    }
}

TEST_F(JetFile, ChainsOfLongValuesAreWalkedBeforeAnythingFollowsThem) {
    // A value kept on pages of long values is one row there or a chain of
    // rows, each linking to the next. libmdb followed a chain of the
    // catalog's (a table's properties) to a link of 0: a loop never ended,
    // and a link past the end was read. The reader followed a table's long
    // text to its declared length: it read a loop's text round and round,
    // and a table's own row as text. Each chain below is walked first: a
    // value moved whole to a chain reads as it did, and every damage is
    // refused naming the table, with nothing read past the file's end.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const uint32_t pages = static_cast<uint32_t>(original.size() / 4096);
    // The catalog's entry on page 14, row 3, made a table's (type 1): its
    // properties (page 0x17, row 0: "MR2", a record of names at 4, one of
    // properties at 50, its first property at 62) were read by libmdb.
    const size_t type = 14 * 4096 + 3774, property = 14 * 4096 + 3810, row = RowStart(original, 0x1700);
    ASSERT_EQ(Get16(original, type), 2u);
    ASSERT_EQ(Get32(original, property + 4), 0x1700u);
    ASSERT_EQ(original.substr(row, 4), std::string("MR2\0", 4));
    ASSERT_EQ(Get32(original, row + 4), 46u);
    ASSERT_EQ(Get16(original, row + 62), 18u);
    const auto asTable = [&](const std::function<void(std::string&)>& change) {
        std::string b = original;
        Put16(b, type, 1);
        change(b);
        return b;
    };
    // The properties made a chain declaring 8 bytes whose first row (88
    // bytes after the link) links back to itself, or past the end.
    const auto linkedTo = [&](uint32_t link) {
        return asTable([&](std::string& b) {
            Put32(b, property, 8);
            Put32(b, row, link);
        });
    };
    struct Case {
        std::string what, bytes;
        const char* table;  // named by the error; nullptr: the file reads as the undamaged fixture does
    };
    std::vector<Case> cases = {
        {"the catalog's chain linking back to its row", linkedTo(0x1700), "MSysObjects"},
        {"the catalog's chain linking past the end", linkedTo((pages + 10) << 8), "MSysObjects"},
        // libmdb followed the lengths of the properties' records too (a
        // record of length 0 never ended); nothing parses them now, and the
        // tables read whole.
        {"the catalog's properties, a record of length 0", asTable([&](std::string& b) { Put32(b, row + 4, 0); }),
         nullptr},
        {"the catalog's properties, a record running past them",
         asTable([&](std::string& b) { Put32(b, row + 4, 200); }), nullptr},
        {"the catalog's properties, a name running past its record",
         asTable([&](std::string& b) { Put16(b, row + 10, 100); }), nullptr},
        {"the catalog's properties, a property of length 0", asTable([&](std::string& b) { Put16(b, row + 62, 0); }),
         nullptr},
    };
    // Built by the mutants' helper: a table's properties in the catalog (one
    // value, so none shares a row), and the remarks of every customer and
    // guide, the customers read first.
    const struct {
        const char* place;
        const char* column;
        const char* table;
    } places[] = {{"the catalog", "", "MSysObjects"}, {"the remarks", "Observacoes", "Tbl_Cliente"}};
    using testsupport::LongValueChain;
    for (const auto& p : places) {
        cases.push_back({std::string(p.place) + ", whole",
                         testsupport::ChainedLongValues(original, p.column, LongValueChain::Whole), nullptr});
        for (const LongValueChain chain : testsupport::kLongValueDamages)
            cases.push_back({std::string(p.place) + ", " + testsupport::Name(chain),
                             testsupport::ChainedLongValues(original, p.column, chain), p.table});
    }

    const std::vector<std::string> expected = ReadAll(Copy("Tarvelas200_5_3_14.mdb"));
    const std::string path = dir.file("chained.mdb");
    size_t tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.empty()) {  // no value to damage so
            EXPECT_EQ(c.what, "the catalog, " + std::string(Name(LongValueChain::SharedRow)));
            continue;
        }
        ++tried;
        ExpectReadOrRefused(path, c.bytes, c.table, expected);
    }
    EXPECT_EQ(tried, cases.size() - 1);
}

TEST_F(JetFile, ARowOfLongValuesBeginningInItsPagesHeadIsRefused) {
    // A page of long values whose one row begins at byte 13, inside the
    // page's head (its table of rows ends at 16), and a customer's remark
    // kept in that row, declared as long as the row: the remark read the
    // head's own bytes as text.
    std::string b = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const uint32_t page = static_cast<uint32_t>(b.size() / 4096);
    std::string values(4096, '\0');
    values[0] = 1;
    values[1] = 1;
    values.replace(4, 4, "LVAL");
    Put16(values, 12, 1);
    Put16(values, 14, 13);
    b += values;
    size_t customers = 0;
    for (const auto& t : testsupport::JetLayout(b).Tables())
        if (t.name == "Tbl_Cliente") customers = t.definition;
    const auto remarks = testsupport::JetLayout(b).Values(customers, "Observacoes");
    const auto remark = std::find_if(remarks.begin(), remarks.end(), [](const auto& v) { return v.size >= 12; });
    ASSERT_NE(remark, remarks.end());
    Put32(b, remark->at, 0x40000000u | (4096 - 13));
    Put32(b, remark->at + 4, page << 8);
    ExpectReadOrRefused(dir.file("remark.mdb"), b, "Tbl_Cliente", {});
}

namespace {

// The catalog's entry (the column `column` of the table defined on
// `definition`) as JetLayout finds it; every test file keeps the catalog's
// definition on one page.
testsupport::JetLayout::Column ColumnOf(const std::string& b, size_t definition, const std::string& column) {
    for (const auto& c : testsupport::JetLayout(b).Columns(definition))
        if (c.name == column) {
            EXPECT_LT(c.nameAt, 4096u);
            return c;
        }
    ADD_FAILURE() << "no column " << column;
    return {};
}

// Renames in place, to a name of the same length, the catalog's entry named
// `from` (its name kept in UCS-2, as the fixtures keep it).
void RenameEntry(std::string& b, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    for (const auto& v : testsupport::JetLayout(b).Values(2, "Name")) {
        std::string name;
        for (size_t k = 0; k < v.size; k += 2) name += b[v.at + k];
        if (name != from) continue;
        for (size_t k = 0; k < to.size(); ++k) b[v.at + 2 * k] = to[k];
        return;
    }
    FAIL() << "no entry " << from;
}

}  // namespace

TEST_F(JetFile, TheListOfTablesIsReadAsEveryTableIs) {
    // libmdb's own reading of the catalog (MSysObjects, defined on page 2)
    // read whatever its definition and pages said, and followed a table's
    // properties by itself: with the catalog counting no rows, properties
    // linking back to their own row made it read for ever. The catalog is
    // now read by the reader alone, as every table is: its long values
    // walked, every row it counts read and no more, one column each of Id,
    // Name and Type of the kinds expected, itself listed, no table listed
    // twice and no definition given to two. Each copy below is refused
    // naming the catalog (or the table whose rows are wrong), in bounded
    // time.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const std::string looped =
        testsupport::ChainedLongValues(original, "", testsupport::LongValueChain::LoopWithText);
    ASSERT_FALSE(looped.empty());
    const size_t catalog = 2, counted = catalog * 4096 + 16;  // the rows a definition counts
    const auto entry = [&](const char* column) { return catalog * 4096 + ColumnOf(original, catalog, column).entry; };
    const size_t typeEntry = entry("Type"), idEntry = entry("Id"), propertiesEntry = entry("LvProp");
    const size_t nameName = catalog * 4096 + ColumnOf(original, catalog, "Name").nameAt;
    ASSERT_EQ(static_cast<unsigned char>(original[typeEntry]), 3u);         // Integer
    ASSERT_EQ(static_cast<unsigned char>(original[idEntry]), 4u);           // Long
    ASSERT_EQ(static_cast<unsigned char>(original[propertiesEntry]), 0x0Bu);  // OLE
    ASSERT_GT(Get32(original, counted), 0u);
    ASSERT_EQ(static_cast<unsigned char>(original[14 * 4096]), 1u);  // a page of the catalog's rows
    ASSERT_EQ(Get32(original, 14 * 4096 + 4), catalog);
    size_t customers = 0, contracts = 0;
    for (const auto& t : testsupport::JetLayout(original).Tables()) {
        if (t.name == "Tbl_Cliente") customers = t.definition;
        if (t.name == "Tbl_Contrato") contracts = t.definition;
    }
    ASSERT_NE(customers, 0u);
    ASSERT_NE(contracts, 0u);
    // The page of the customers' rows: one row more in its count (where the
    // next row would begin, 0, lies in the page's head) and in the table's.
    const size_t customersPage = testsupport::JetLayout(original).Values(customers, "Id_Cliente").at(0).pgRow >> 8;
    const size_t customersRows = Get16(original, customersPage * 4096 + 0x0c);
    ASSERT_EQ(Get16(original, customersPage * 4096 + 0x0e + 2 * customersRows), 0u);
    const auto oneRowMore = [&](std::string& b) {
        Put16(b, customersPage * 4096 + 0x0c, static_cast<uint32_t>(customersRows + 1));
        Put32(b, customers * 4096 + 16, Get32(b, customers * 4096 + 16) + 1);
    };
    // The catalog's Id of the customers given the contracts' definition.
    const auto customersOnContracts = [&](std::string& b) {
        const testsupport::JetLayout layout(b);
        const auto ids = layout.Values(catalog, "Id"), names = layout.Values(catalog, "Name");
        for (const auto& n : names) {
            std::string name;
            for (size_t k = 0; k < n.size; k += 2) name += b[n.at + k];
            if (name != "Tbl_Cliente") continue;
            for (const auto& i : ids)
                if (i.pgRow == n.pgRow) Put32(b, i.at, static_cast<uint32_t>(contracts));
        }
    };

    const auto changed = [](std::string b, const std::function<void(std::string&)>& change) {
        change(b);
        return b;
    };
    const auto put32 = [](size_t at, uint32_t v) { return [=](std::string& b) { Put32(b, at, v); }; };
    const auto setByte = [](size_t at, unsigned char v) { return [=](std::string& b) { b[at] = static_cast<char>(v); }; };
    const auto renamed = [](const char* from, const char* to) {
        return [=](std::string& b) { RenameEntry(b, from, to); };
    };
    struct Case {
        std::string what, bytes;
        const char* table;  // named by the refusal
    };
    const Case cases[] = {
        // The table's properties looping: the first never ended.
        {"looping, the catalog counting no rows", changed(looped, put32(counted, 0)), "MSysObjects"},
        {"looping, a page of the catalog holding no rows", changed(looped, [](std::string& b) { Put16(b, 14 * 4096 + 0x0c, 0); }),
         "MSysObjects"},
        {"looping, the catalog's LvProp a Memo", changed(looped, setByte(propertiesEntry, 0x0C)), "MSysObjects"},
        // The catalog otherwise whole.
        {"the catalog counting no rows", changed(original, put32(counted, 0)), "MSysObjects"},
        {"the customers counting no rows", changed(original, put32(customers * 4096 + 16, 0)), "Tbl_Cliente"},
        {"the catalog's Type a Long", changed(original, setByte(typeEntry, 4)), "MSysObjects"},
        {"the catalog's Id an Integer", changed(original, setByte(idEntry, 3)), "MSysObjects"},
        {"the catalog's Name named Type", changed(original, [&](std::string& b) {
             for (size_t i = 0; i < 4; ++i) b[nameName + 2 * i] = "Type"[i];
         }), "MSysObjects"},
        {"the catalog not listing itself", changed(original, renamed("MSysObjects", "MSysObjectz")), "MSysObjects"},
        {"a table listed twice", changed(original, renamed("Tbl_Cliente", "msysobjects")), "MSysObjects"},
        {"two tables on one definition", changed(original, customersOnContracts), "MSysObjects"},
        {"a row of the customers in its page's head", changed(original, oneRowMore), "Tbl_Cliente"},
    };

    const std::vector<std::string> expected = ReadAll(Copy("Tarvelas200_5_3_14.mdb"));
    const std::string path = dir.file("catalog.mdb");
    testsupport::Watchdog watchdog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        watchdog.Arm(c.what);
        ExpectReadOrRefused(path, c.bytes, c.table, expected);
        watchdog.Disarm();
    }
}

TEST_F(JetFile, DefinitionsAndRowsAreCheckedBeforeLibmdbTakesThemApart) {
    // libmdb takes a row apart as the table's definition and the row itself
    // say, whatever they say, and follows a table's map to every page it
    // names. Each copy below (one change of the customers' definition, of
    // their rows or of the map of their pages) read whole with texts emptied
    // or of another kind, values taken from other bytes, or libmdb's warning
    // on standard error. A definition's counts, column numbers, kinds, sizes,
    // places and names (no two alike), where each row of a page begins (a
    // deleted one's too), a row's count of columns, bits of Nulls and where
    // its variable columns lie, and a page the map names, must now agree
    // with each other and with the table: each copy is refused naming the
    // customers, and libmdb says nothing.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const std::string path = dir.file("damaged.mdb");
    for (const testsupport::ByteDamage& d : testsupport::CustomerDamages()) {
        SCOPED_TRACE(d.what);
        ASSERT_EQ(original.substr(d.at, d.was.size()), d.was);
        std::string bytes = original;
        bytes.replace(d.at, d.now.size(), d.now);
        ExpectReadOrRefused(path, bytes, "Tbl_Cliente", {});
    }
}

TEST_F(JetFile, ColumnsDeletedInAccessKeepTheirPlaceAndTheRestReadsAsBefore) {
    // Access deletes a column by leaving its place: its number stays unused,
    // the table's counts of columns and of variable columns keep counting it,
    // the other columns keep their places, and the rows keep holding it. The
    // copies (only the customers' definition changed) were refused as
    // damaged; each reads, libmdb silent, every column it has holding what
    // the file's does.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const std::string path = dir.file("deleted.mdb");
    // Every customer's value, "column=value", the columns in their order.
    const auto customers = [&](const std::string& file, const char* without) {
        std::vector<std::string> values;
        Ref<ado::Recordset> rs = Open(file)->Query("SELECT * FROM Tbl_Cliente");
        for (; !rs->Eof(); rs->MoveNext())
            for (int i = 0; i < rs->FieldCount(); ++i)
                if (!without || rs->FieldName(i) != without)
                    values.push_back(rs->FieldName(i) + "=" + Describe(rs->Value(i)));
        return values;
    };
    for (const testsupport::SoundCopy& c : testsupport::CustomersWithDeletedColumns(original)) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> expected = customers(Copy("Tarvelas200_5_3_14.mdb"), c.missing);
        ASSERT_FALSE(expected.empty());
        testsupport::WriteFile(path, c.bytes);
        ::testing::internal::CaptureStderr();
        std::vector<std::string> read;
        const Error e = Raised([&] { read = customers(path, nullptr); });
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(e.number(), 0) << e.description();
        EXPECT_EQ(read, expected);
    }
}

TEST_F(JetFile, AColumnAddedAfterARowWasWrittenIsNullInIt) {
    // A row holds the columns its table had when it was written, the first
    // ones by number. The customers' IAcessoRede renumbered 10 -> 16 (byte
    // 98634) and their highest count of columns 11 -> 17 (byte 98345): as
    // if the column was added after the rows (11 columns each) were written,
    // columns 10 to 15 added and deleted before it. libmdb took its value
    // from where it lies among the rows' fixed bytes, those of the deleted
    // column 10; it reads Null in every row, every other value as the file's.
    std::string bytes = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    ASSERT_EQ(Get16(bytes, 98634), 10u);
    ASSERT_EQ(Get16(bytes, 98345), 11u);
    Put16(bytes, 98634, 16);
    Put16(bytes, 98345, 17);
    // Every customer's value, "column=value"; with `added`, IAcessoRede Null.
    const auto customers = [&](const std::string& file, bool added) {
        std::vector<std::string> values;
        Ref<ado::Recordset> rs = Open(file)->Query("SELECT * FROM Tbl_Cliente");
        for (; !rs->Eof(); rs->MoveNext())
            for (int i = 0; i < rs->FieldCount(); ++i)
                values.push_back(rs->FieldName(i) + "=" +
                                 (added && rs->FieldName(i) == "IAcessoRede" ? "Null" : Describe(rs->Value(i))));
        return values;
    };
    const std::vector<std::string> expected = customers(Copy("Tarvelas200_5_3_14.mdb"), true);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), "IAcessoRede=Null"), 6);
    const std::string path = dir.file("added.mdb");
    testsupport::WriteFile(path, bytes);
    ::testing::internal::CaptureStderr();
    std::vector<std::string> read;
    const Error e = Raised([&] { read = customers(path, false); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(e.number(), 0) << e.description();
    EXPECT_EQ(read, expected);
}

TEST_F(JetFile, ATextKeptAmongTheFixedBytesReads) {
    // Jet keeps a CHAR(n) text among a row's fixed bytes, n characters long;
    // such a column was refused as damaged. iTipoCliente made one of 2 bytes
    // (one character) where its number lies: it reads, as a fixed-length
    // text (adWChar), each value the character of its two bytes.
    std::string bytes = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const testsupport::JetLayout layout(bytes);
    size_t entry = 0;
    for (const auto& c : layout.Columns(24))
        if (c.name == "iTipoCliente") entry = 24 * 4096 + c.entry;
    ASSERT_EQ(bytes[entry], '\x03');
    bytes[entry] = '\x0a';
    const std::string path = dir.file("char.mdb");
    testsupport::WriteFile(path, bytes);
    std::vector<std::string> read;
    int32_t type = 0;
    ::testing::internal::CaptureStderr();
    const Error e = Raised([&] {
        Ref<ado::Recordset> rs = Open(path)->Query("SELECT iTipoCliente FROM Tbl_Cliente");
        type = rs->GetFields()->Item(Variant(int32_t{0}))->Type();
        read = Column(*rs, 0);
    });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(e.number(), 0) << e.description();
    EXPECT_EQ(type, 130);  // adWChar
    std::vector<std::string> expected;
    Ref<ado::Recordset> numbers = Open(Copy("Tarvelas200_5_3_14.mdb"))->Query("SELECT iTipoCliente FROM Tbl_Cliente");
    for (const std::string& v : Column(*numbers, 0))
        expected.push_back(v == "Null" ? v : Describe(Variant(std::string(1, static_cast<char>(std::stoi(v.substr(8)))))));
    EXPECT_EQ(read, expected);
}

TEST_F(JetFile, EncryptedPagesAreCheckedAsLibmdbReadsThem) {
    // A header whose key of the pages is not 0 has libmdb decrypt every page
    // after it; the reader checked the pages as stored, bytes libmdb never
    // read. The reader reads them as libmdb does: an encrypted copy reads as
    // the file, and a key that does not fit the pages is damage, told before
    // libmdb reads anything.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const uint32_t key = 0x5EC2E7A1;
    const std::string encrypted = testsupport::Encrypted(original, key, true);
    const struct {
        const char* what;
        std::string bytes;
        const char* table;  // named by the refusal; nullptr: reads as the file
    } cases[] = {
        {"encrypted", encrypted, nullptr},
        {"a key, the pages as stored", testsupport::Encrypted(original, key, false), "MSysObjects"},
        {"encrypted, the key taken away", testsupport::Encrypted(encrypted, key, false), "MSysObjects"},
    };
    const std::vector<std::string> expected = ReadAll(Copy("Tarvelas200_5_3_14.mdb"));
    const std::string path = dir.file("encrypted.mdb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectReadOrRefused(path, c.bytes, c.table, expected);
    }
}

TEST_F(JetFile, NullsSortBeforeEveryNumber) {
    Ref<ado::Connection> n = Open(Copy("nulls_in_numbers.mdb"));
    const std::vector<std::string> zeros(12, Describe(Variant(int32_t{0})));
    const std::vector<std::string> nulls(2, Describe(Variant::Null()));
    auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* sql;
        std::vector<std::string> pages, requests;
    } cases[] = {
        // Rows that tie keep their stored order.
        {"SELECT N_Pag, N_Req FROM Tbl_Cab ORDER BY N_Pag", joined(nulls, zeros),
         Longs({2, 9, 1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14})},
        {"SELECT N_Pag, N_Req FROM Tbl_Cab ORDER BY N_Pag DESC, N_Req DESC", joined(zeros, nulls),
         Longs({14, 13, 12, 11, 10, 8, 7, 6, 5, 4, 3, 1, 9, 2})},
    };
    for (const Case& c : cases) {
        Ref<ado::Recordset> rs = n->Query(c.sql);
        EXPECT_EQ(Column(*rs, 0), c.pages) << c.sql;
        EXPECT_EQ(Column(*rs, 1), c.requests) << c.sql;
    }
}
