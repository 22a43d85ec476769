/*
 * Builds the shared import test environment: a temporary data folder with a fresh
 * password-protected database, its schema and settings file, and recording hooks for message
 * boxes, the mouse pointer and a progress bar. Test bodies seed or reshape the live tables, copy
 * source files into the source folder, and run the import, each run through a new cls_Importacao
 * object. Outcomes are then read back as text through Describe and dump, so whole tables compare
 * as strings.
 */
#include "import_fixture.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "records/schema.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace fs = std::filesystem;

const com::DispatchTable* RecordingBar::Table() const {
    // Built once, on first use. The getter takes no arguments and returns the last value set as an
    // Integer, or 0 before any set. The setter refuses any argument, keeps the value after CInt
    // and records the kind it arrived as, so a test can tell a Long 50 from a Double 50.
    static const com::DispatchTable t =
        com::DispatchBuilder<RecordingBar>()
            .raw(
                "Value",
                [](com::Object& o, com::Args& a) -> com::Variant {
                    com::FitArgs(a, 0, "");
                    auto& bar = static_cast<RecordingBar&>(o);
                    return com::Variant(static_cast<int16_t>(bar.values.empty() ? 0 : bar.values.back()));
                },
                [](com::Object& o, com::Args& a, com::Variant& v) {
                    if (!a.empty()) com::Raise(com::err::WrongArgCount);
                    auto& bar = static_cast<RecordingBar&>(o);
                    bar.values.push_back(vb::CInt(v.deref()));
                    bar.kinds.push_back(v.deref().typeName());
                })
            .build();
    return &t;
}

// Prints as {"text", style, "title"}, so a failed comparison of message lists shows each message
// readably.
std::ostream& operator<<(std::ostream& os, const Message& m) {
    return os << "{\"" << m.text << "\", " << m.style << ", \"" << m.title << "\"}";
}

std::string Fixture(const std::string& name) { return std::string(OQ_FIXTURES_DIR) + "/import/" + name; }

// References are followed first. Texts are quoted without escaping, so "Sant'Ana" shows as
// 'Sant'Ana'. Dates are shown in ISO form. Any other kind shows its type name and CStr, e.g. "Long
// 5" or "Double 2,5".
std::string Describe(const com::Variant& value) {
    const com::Variant& v = value.deref();
    switch (v.type()) {
        case com::VarType::Null: return "Null";
        case com::VarType::Empty: return "Empty";
        case com::VarType::Date: return "Date " + vb::ToIso(v.date());
        case com::VarType::String: return "'" + v.str() + "'";
        case com::VarType::Boolean: return v.boolean() ? "True" : "False";
        default: return v.typeName() + " " + vb::CStr(v);
    }
}

std::vector<std::string> Column(const com::Ref<ado::Recordset>& rs, int col) {
    std::vector<std::string> out;
    // Returns at once for no rows, so MoveFirst is only called on a recordset that has one.
    if (rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out.push_back(Describe(rs->Value(col)));
    return out;
}

ImportTest::ImportTest()
    : home_("QUILLAROS_HOME", dir_.path().string()), registry_("QUILLAROS_REGISTRY", dir_.file("classes.reg")) {
    com::hooks::ResetAll();
    // Each box is recorded and answered with 1, so an import never waits on a dialog.
    com::hooks::SetMessageBox([this](std::string_view text, int style, std::string_view title) {
        messages_.push_back(Message{std::string(text), style, std::string(title)});
        return 1;
    });
    com::hooks::SetMousePointer([this](int p) { pointers_.push_back(p); });
    // A fixed clock, so any date the code takes from "now" is the same on every run.
    com::hooks::SetClock([] { return vb::MakeDate({2011, 3, 14, 9, 26, 53}); });
    ado::CreateDatabase(dbPath(), "QRW7315");
    conn_ = ado::Connection::New();
    conn_->Open("Data Source=" + dbPath() + ";Jet OLEDB:Database Password=QRW7315;");
    oq::CreateSchema(*conn_);
    // The settings file points the connection string and DirBD at this test's database and folder,
    // with CRLF line ends.
    testsupport::WriteFile(dir_.path() / "Orvane_Quillar.Ini",
                           "[Quillaro]\r\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath() +
                               "\r\nDirBD=" + dir_.path().string() + "\r\n");
    fs::create_directory(sourceFolder());
    bar_ = com::MakeRef<RecordingBar>();
}

// Hooks are reset because the recording lambdas capture this and would outlive the fixture.
ImportTest::~ImportTest() {
    conn_->Close();
    com::hooks::ResetAll();
}

void ImportTest::copySource(const std::string& fixture, const std::string& as) {
    // With no new name, the copy keeps the fixture's name.
    const fs::path to = fs::path(sourceFolder()) / (as.empty() ? fixture : as);
    fs::copy_file(Fixture(fixture), to, fs::copy_options::overwrite_existing);
    // Owner read and write regardless of the fixture's own permissions, so the copy can be
    // overwritten by the next copySource.
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
}

std::string ImportTest::dump() {
    std::ostringstream out;
    for (const char* t : {"Tbl_Cliente", "Tbl_Contrato", "Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial",
                          "Tbl_B_Produto", "tbl_Validacao"}) {
        out << "[" << t << "]\n";
        com::Ref<ado::Recordset> rs = conn_->Query(std::string("SELECT * FROM ") + t);
        std::vector<std::string> rows;
        for (; !rs->Eof(); rs->MoveNext()) {
            std::string row;
            // Each value is ended by "|", so an empty text still shows as a field.
            for (int i = 0; i < rs->FieldCount(); ++i) row += Describe(rs->Value(i)) + "|";
            rows.push_back(row);
        }
        // Sorting makes the dump independent of the order the rows were stored in.
        std::sort(rows.begin(), rows.end());
        for (const auto& r : rows) out << r << "\n";
    }
    return out.str();
}

void ImportTest::seedLiveData() {
    // INSERT OR REPLACE lets a test call this again to put the same rows back after an import
    // changed them.
    exec("INSERT OR REPLACE INTO Tbl_Cliente VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {int32_t{41}, int32_t{999000111}, "O'Neil & Filhos", int16_t{0}, "Rua d'Ouro, 1", "Lisboa", "1100001",
          "LISBOA", "500000000", com::Variant::Null(), int16_t{1}});
    exec("INSERT OR REPLACE INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome) VALUES (?, ?, ?)",
         {int32_t{42}, int32_t{412345678}, "Cliente com o código de um importado"});
    exec("INSERT OR REPLACE INTO Tbl_Contrato VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {int32_t{41}, int32_t{55}, "Jornal", true, "0011", "", "", true, vb::MakeDate({2010, 5, 6, 7, 8, 9})});
    exec("INSERT OR REPLACE INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, "
         "Pagamento, Credenciado, N_Credencial, Recolhido, Situacao, Ficheiro, Observacoes, N_Req2, nCompromisso) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {int32_t{7}, int32_t{41}, int32_t{1}, int32_t{999000111}, int32_t{55}, "00012345", vb::DateSerial(2010, 6, 1),
          int16_t{0}, true, "0011", false, "", "", "Guia d'Abril", int32_t{1}, "OC-1"});
    exec("INSERT OR REPLACE INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, "
         "G_Pre_Tratamento, LinhaContinuacao, Q_Conteudo, P_RefCliente) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {int32_t{7}, int16_t{1}, "01", "E03", int32_t{20}, int32_t{100}, int16_t{1}, "0", "5", "REF'1"});
    exec("INSERT OR REPLACE INTO Tbl_Linha_ServicoEspecial VALUES (?, ?, ?, ?)", {int32_t{7}, int16_t{1}, "01", "150"});
    exec("INSERT OR REPLACE INTO Tbl_B_Produto VALUES (?, ?, ?, ?)", {"E03", "Encomenda", true, com::Variant::Null()});
    exec("INSERT OR REPLACE INTO Tbl_B_Produto VALUES (?, ?, ?, ?)", {"C01", "Correio", true, com::Variant::Null()});
    exec("INSERT OR REPLACE INTO tbl_Validacao VALUES (?, ?, ?, ?, ?)", {int32_t{1}, "E03", int32_t{0}, int32_t{1000}, true});
    exec("INSERT OR REPLACE INTO tbl_Validacao VALUES (?, ?, ?, ?, ?)", {int32_t{2}, "E03", int32_t{1000}, int32_t{2000}, true});
    exec("INSERT OR REPLACE INTO tbl_Validacao VALUES (?, ?, ?, ?, ?)", {int32_t{3}, "C01", int32_t{0}, int32_t{500}, true});
}

void ImportTest::useDistinctDefaults() {
    const std::map<std::string, std::string> defaults = {
        {"IAcessoRede", "DEFAULT 7"},         {"Id_Req_Anual", "DEFAULT 99"},  {"nCompromisso", "DEFAULT 'n'"},
        {"O_Divisao_Remetente", "DEFAULT '9'"}, {"CodigoCampanha", "DEFAULT 'c'"}, {"Q_Conteudo", "DEFAULT 'q'"},
        {"P_RefCliente", "DEFAULT 'p'"}};
    exec("DROP VIEW IF EXISTS Query_ParteVariavel");
    for (const oq::TableDef& t : oq::Tables()) {
        // Only customers, guides and lines are recreated. Every other table keeps its schema
        // definition and its rows.
        if (t.name != "Tbl_Cliente" && t.name != "Tbl_Cab" && t.name != "Tbl_Linha") continue;
        std::string sql = "CREATE TABLE " + t.name + " (";
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const oq::ColumnDef& c = t.columns[i];
            auto d = defaults.find(c.name);
            // A listed column gets the chosen default in place of its schema extra. For example,
            // Id_Req_Anual becomes "DEFAULT 99".
            sql += (i ? ", " : "") + c.name + " " + c.type + " " + (d != defaults.end() ? d->second : c.extra);
        }
        sql += ", PRIMARY KEY (";
        for (size_t i = 0; i < t.primaryKey.size(); ++i) sql += (i ? ", " : "") + t.primaryKey[i];
        // The old table is dropped and recreated empty, so any seeding must come after this call.
        exec("DROP TABLE " + t.name);
        // The two closing parentheses close the primary key list and the table.
        exec(sql + "))");
    }
}

com::Variant ImportTest::run(const std::string& procedure, const std::string& file) {
    auto imp = com::MakeRef<cls_Importacao>();
    // Returns the procedure's own result. The tests read it as True when the copy succeeded.
    return imp->RunCopyProcedure(procedure, sourceFolder(), file, bar_);
}

void ImportTest::importa(const std::string& file, std::string versao) {
    auto imp = com::MakeRef<cls_Importacao>();
    // Returns nothing. The outcome is seen in the recorded messages and the bar's values.
    imp->ImportaDados(sourceFolder(), file, bar_, versao);
}
