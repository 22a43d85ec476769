// The import service: the version dispatch, the shared procedures of the copy
// procedures, and the two maintenance tools (rule-table dump, data deletion).
#include "import/cls_Importacao.h"

#include <filesystem>
#include <system_error>

#include "ado/jet.h"
#include "com/hooks.h"
#include "com/settings.h"
#include "records/mdl_Biz.h"
#include "vb/convert.h"
#include "vb/textfile.h"

namespace {

constexpr int vbCritical = 16;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int kHourglass = 11;
constexpr int kDefaultPointer = 0;

// Version codes of the earlier versions, the version each names and the
// copy procedure of each; compared exactly, in this order (oldest first).
struct Version {
    const char* code;
    const char* version;
    const char* procedure;
};
constexpr Version kVersions[] = {
    {"05083", "5.3.8", "ImportaVersao_05083_0512"}, {"0509", "5.3.9", "ImportaVersao_05083_0512"},
    {"0510", "5.3.10", "ImportaVersao_05083_0512"}, {"0511", "5.3.11", "ImportaVersao_05083_0512"},
    {"0512", "5.3.12", "ImportaVersao_05083_0512"}, {"0513", "5.3.13", "ImportaVersao_0513"},
    {"0514", "5.3.14", "ImportaVersao_0514"},
};

// The live data tables, children before their parents.
constexpr const char* kDataTables[] = {" Tbl_LINHA_SERVICOESPECIAL ", " TBL_LINHA ", " TBL_CAB ", " TBL_CONTRATO ",
                                       " TBL_CLIENTE "};

// A value for a connection string, quoted so that it may hold ";" and quotes.
std::string Quoted(const std::string& value) {
    std::string q = "\"";
    for (char c : value) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

}  // namespace

cls_Importacao::cls_Importacao() { mdl_Biz::OpenConnection(mConn); }

cls_Importacao::~cls_Importacao() { mdl_Biz::CloseConnection(mConn); }

// ---------------------------------------------------------------- the import

com::Ref<com::Object> cls_Importacao::ImportaDados(std::string Caminho, std::string Ficheiro,
                                                   com::Ref<com::Object> prgBar, std::string& Versao) {
    com::hooks::MousePointer(kHourglass);
    bool imported = false;
    for (const Version& v : kVersions) {
        if (Versao != v.code) continue;
        imported = vb::CBool(CopyProcedure(*oq::importacao::FindLayout(v.procedure), Caminho, Ficheiro, prgBar));
        break;
    }
    com::hooks::MousePointer(kDefaultPointer);
    if (prgBar) com::CallByName(com::Variant(prgBar), "Value", com::CallKind::Let, {com::Variant(int16_t{0})});
    if (imported) com::hooks::MsgBox(kMsgSucesso, vbInformation, kTituloImportacao);
    else com::hooks::MsgBox(kMsgFalhou, vbCritical, kTituloImportacao);
    return nullptr;
}

com::Variant cls_Importacao::RunCopyProcedure(std::string_view procedure, const std::string& Caminho,
                                              const std::string& Ficheiro, const com::Ref<com::Object>& prgBar) {
    const oq::importacao::Layout* layout = oq::importacao::FindLayout(procedure);
    if (!layout) com::Raise(com::err::InvalidCall);
    return CopyProcedure(*layout, Caminho, Ficheiro, prgBar);
}

std::vector<std::string> cls_Importacao::VersionsOfFile(const std::string& path) {
    std::vector<std::string> versions;
    try {
        ado::jet::RequireJetFile(path);
        com::Ref<ado::Connection> conn = ado::Connection::New();
        const std::string password =
            ado::ConnectionStringValue(mdl_Biz::gConnString(), "Jet OLEDB:Database Password");
        conn->OpenEarlierVersion("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Quoted(path) +
                                 ";Jet OLEDB:Database Password=" + Quoted(password) + ";");
        ado::jet::Database* db = ado::jet::Find(conn->handle().get());
        if (!db) return versions;
        const oq::importacao::Layout* layout = oq::importacao::LayoutOfFile(
            [&](const std::string& table) { return ado::jet::TableColumns(*db, table); });
        for (const Version& v : kVersions)
            if (layout && layout->procedure == v.procedure) versions.emplace_back(v.version);
        conn->Close();
    } catch (const std::exception&) {
        // No file of an earlier version that can be read, or none of the
        // versions' tables: no version to tell.
        versions.clear();
    }
    return versions;
}

std::optional<ado::FileVersions> cls_Importacao::FileVersionsOf(const std::string& path) {
    const std::vector<std::string> versions = VersionsOfFile(path);
    if (versions.empty()) return std::nullopt;
    return ado::FileVersions{versions.front(), versions.back()};
}

std::string cls_Importacao::VersoesDoFicheiro(std::string& strFile) {
    std::string text;
    for (const std::string& v : VersionsOfFile(strFile)) text += (text.empty() ? "" : " ") + v;
    return text;
}

int16_t cls_Importacao::FileExists(std::string& strFile) {
    std::error_code ec;
    const std::filesystem::path p(strFile);
    if (strFile.empty() || !std::filesystem::is_regular_file(p, ec) || ec) return -1;
    const std::uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec) return -1;
    return size > 0 ? 1 : 0;
}

bool cls_Importacao::VerificaFicheiroOrigem(const std::string& Caminho, const std::string& Ficheiro) {
    // The folder and the file name joined by one separator (a folder that
    // already ends with one gives two, which names the same file).
    std::string path = Caminho + "/" + Ficheiro;
    if (FileExists(path) == 1) return true;
    com::hooks::MsgBox(kMsgNaoExiste, vbExclamation, kTituloOrigem);
    return false;
}

void cls_Importacao::AbreLigacao(const std::string& path, const std::string& connString,
                                 com::Ref<ado::Connection>& conn) {
    conn.reset();
    conn = ado::Connection::New();
    try {
        if (connString.empty()) {
            // A source file: a Jet database of an earlier version, with the
            // live database's password, which only this connection may
            // open (the live database's refuse one). Anything else is
            // refused here.
            ado::jet::RequireJetFile(path);
            const std::string password =
                ado::ConnectionStringValue(mdl_Biz::gConnString(), "Jet OLEDB:Database Password");
            conn->OpenEarlierVersion("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Quoted(path) +
                                     ";Jet OLEDB:Database Password=" + Quoted(password) + ";");
        } else {
            conn->Open(connString);
        }
    } catch (const com::Error& e) {
        conn.reset();
        if (!connString.empty()) throw;
        // The reader's own error, which the copy writes to the log: why the
        // file cannot be imported. Without the data layer's code, which only
        // the live database's errors are told by.
        throw com::Error(e.number(), e.description(), e.source());
    } catch (...) {
        conn.reset();
        throw;
    }
}

bool cls_Importacao::FechaLigacao(com::Ref<ado::Connection>& conn) {
    try {
        if (!conn) com::Raise(com::err::ObjectNotSet);
        conn->Close();
        conn.reset();
        return true;
    } catch (...) {
        conn.reset();
        return false;
    }
}

void cls_Importacao::DeleteDadosDestino(ado::Connection& conn) {
    for (const char* table : kDataTables) conn.Execute(std::string("DELETE FROM ") + table);
}

// ---------------------------------------------------------------- maintenance tools

com::Variant cls_Importacao::EscreveStringXml() {
    const std::string sql = std::string(" SELECT  tbl_Validacao.CodValidacao,tbl_Validacao.Cod_Produto, ") +
                            " tbl_Validacao.Activo " + "  FROM    tbl_Validacao ";
    if (!rsStrXml) rsStrXml = ado::Recordset::New();
    rsStrXml->Open(sql, mConn);

    const std::string path = (std::filesystem::path(com::settings::DataFolder()) / kDomFile).string();
    vb::TextFileWriter file(path, vb::TextFileWriter::Mode::Output);
    const int32_t count = rsStrXml->RecordCount();
    const std::string quote = "\"";
    const std::string head = "strXML = strXML & _ ";
    int32_t k = 0;
    for (int32_t i = 0; i < count; ++i) {
        const com::Variant produto = rsStrXml->Value(1);
        const com::Variant activo = rsStrXml->Value(2);
        if (activo.isNull()) com::Raise(com::err::InvalidUseOfNull);
        const std::string item = "<ITEM><CODVALIDACAO>" + vb::CStr(rsStrXml->Value(0)) +
                                 "</CODVALIDACAO><CODPRODUTO>" + (produto.isNull() ? "" : vb::CStr(produto)) +
                                 "</CODPRODUTO><ACTIVO>" + (vb::CBool(activo) ? "True" : "False") +
                                 "</ACTIVO></ITEM>";
        const std::string line = quote + (i == 0 ? "<LIST>" : "") + item;
        k = i % 10;
        if (k == 0) file.Print(head);
        if (k == 9) file.Print(line + quote);
        else file.Print(line + quote + " & _");
        rsStrXml->MoveNext();
    }
    if (count > 0) {
        // The last row line continues the statement, unless it closed a group
        // of ten; then the document is closed by a statement of its own.
        if (k == 9) file.Print("strXML = strXML & " + quote + "</LIST>" + quote);
        else file.Print(quote + "</LIST>" + quote);
    }
    file.Close();
    rsStrXml->Close();
    return com::Variant();
}

void cls_Importacao::DeleteDados() {
    if (!mConn) com::Raise(com::err::ObjectNotSet);
    for (const char* table : {" Tbl_Linha_ServicoEspecial ", " TBL_LINHA ", " TBL_CAB ", " TBL_CONTRATO ",
                              " TBL_CLIENTE "}) {
        oq::InTransaction(mConn, [&] { mConn->Execute(std::string("delete from ") + table); });
    }
}

// ---------------------------------------------------------------- late binding

const com::DispatchTable* cls_Importacao::Table() const {
    using I = _cls_Importacao;
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        OQ_DISP_PROP_REF(I, rsImportacao)
        OQ_DISP_PROP_REF(I, rsMaxReq)
        OQ_DISP_PROP_REF(I, rsStrXml)
        .method("EscreveStringXml", &I::EscreveStringXml)
        .method("FileExists", &I::FileExists)
        .method("DeleteDados", &I::DeleteDados)
        .method("ImportaDados", &I::ImportaDados)
        .method("VersoesDoFicheiro", &I::VersoesDoFicheiro)
        .build();
    return &t;
}
