/*
 * Gives each test a fresh database in a temporary folder, created with a password, opened on the
 * test's own connection and filled with the schema. Environment variables point the library at
 * that folder as its home and at a private class registry, and a settings file there names the
 * same database and folder. Message boxes are caught into messages_ and answered 1, so none waits
 * for a user. Hooks are reset on entry and again on exit, so one test's clock, random or message
 * hooks do not reach the next.
 */
#include "records_fixture.h"

#include <sstream>

#include "records/schema.h"
#include "vb/convert.h"
#include "vb/datetime.h"

// home_ and registry_ are built from dir_, which the header declares before them, so the temporary
// folder exists first.
RecordsTest::RecordsTest()
    : home_("QUILLAROS_HOME", dir_.path().string()), registry_("QUILLAROS_REGISTRY", dir_.file("classes.reg")) {
    com::hooks::ResetAll();
    com::hooks::SetMessageBox([this](std::string_view text, int, std::string_view) {
        messages_.emplace_back(text);
        return 1;
    });
    ado::CreateDatabase(dbPath(), "QRW7315");
    conn_ = ado::Connection::New();
    conn_->Open("Data Source=" + dbPath() + ";Jet OLEDB:Database Password=QRW7315;");
    // Tables are made on the test's connection before any library object opens its own.
    oq::CreateSchema(*conn_);
    // Lines end in CRLF; Conn gives the provider and database file, DirBD the temporary folder.
    writeIni("[Quillaro]\r\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath() + "\r\nDirBD=" +
             dir_.path().string() + "\r\n");
}

RecordsTest::~RecordsTest() {
    conn_->Close();
    com::hooks::ResetAll();
}

void RecordsTest::writeIni(const std::string& body) { testsupport::WriteFile(dir_.path() / "Orvane_Quillar.Ini", body); }

com::Variant RecordsTest::scalar(const std::string& sql, const std::vector<com::Variant>& params) {
    com::Ref<ado::Recordset> rs = conn_->Query(sql, params);
    // First field of the first row, or Empty when the query finds none.
    return rs->Eof() ? com::Variant() : rs->Value(0);
}

std::string RecordsTest::dump() {
    std::ostringstream out;
    for (const char* t : {"Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial", "Tbl_Temp_Val_Guia"}) {
        out << "[" << t << "]\n";
        // Ordering by the first three columns gives a fixed row order for comparing dumps; Null
        // prints as <null>, so it differs from an empty text.
        com::Ref<ado::Recordset> rs = conn_->Query(std::string("SELECT * FROM ") + t + " ORDER BY 1, 2, 3");
        while (!rs->Eof()) {
            for (int i = 0; i < rs->FieldCount(); ++i) {
                com::Variant v = rs->Value(i);
                out << (v.isNull() ? std::string("<null>") : vb::CStr(v)) << "|";
            }
            out << "\n";
            rs->MoveNext();
        }
    }
    return out.str();
}

void RecordsTest::addCustomer(int id, int code, const std::string& name, int contract) {
    // A customer of type 0 with one active contract whose designation is 'C'.
    exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente) VALUES (?, ?, ?, 0)",
         {id, code, name});
    exec("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, bActivo) "
         "VALUES (?, ?, 'C', 0, 1)",
         {id, contract});
}

com::Date Day(int y, int m, int d) { return vb::DateSerial(y, m, d); }
