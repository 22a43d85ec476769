#include "lists_fixture.h"

#include <dlfcn.h>

#include <QTimer>

#include <filesystem>

#include "shell/Module1.h"
#include "shell/form_catalog.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace fs = std::filesystem;

namespace {

void RegisterLibrary() {
    static void* lib = dlopen(OQ_LIB_DIR "/liborvane_quillar.so", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto reg = reinterpret_cast<int32_t (*)()>(dlsym(lib, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), 0);
}

}  // namespace

ListsTest::ListsTest() {
    fs::copy_file(TemplateDatabase(), dbPath());
    writeDatabaseIni();
    RegisterLibrary();
    Module1::ReadIni();
    Module1::RegisterForms();
    db_ = ado::Connection::New();
    db_->Open("Data Source=" + dbPath() + ";Jet OLEDB:Database Password=QRW7315");
}

ListsTest::~ListsTest() {
    if (db_ && db_->State() == ado::adStateOpen) db_->Close();
}

void ListsTest::exec(const std::string& sql, std::vector<com::Variant> params) {
    db_->Execute(sql, std::move(params));
}

com::Variant ListsTest::scalar(const std::string& sql, std::vector<com::Variant> params) {
    auto rs = ado::Recordset::New();
    rs->Open(sql, db_, std::move(params));
    return rs->Value(0);
}

int64_t ListsTest::count(const std::string& sql, std::vector<com::Variant> params) {
    return vb::CLng(scalar(sql, std::move(params)));
}

void ListsTest::addCustomer(int32_t id, int32_t code, const std::string& name, int tipo, int acesso,
                            const std::string& postal, const std::string& nif) {
    exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, Morada, Localidade, Cod_Postal, "
         "Desig_Postal, NContribuinte, Observacoes, IAcessoRede) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {id, code, name, tipo, std::string("Rua A, 1"), std::string("Lisboa"), postal, std::string("LISBOA"), nif,
          std::string(""), acesso});
}

void ListsTest::addContract(int32_t id, int32_t code, const std::string& designation, bool active, com::Date date,
                            bool jpp, const std::string& credential) {
    if (date.value == 0) date = vb::DateSerial(2024, 1, 15);
    exec("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, Cod_Credencial, "
         "Validacao, Descricao, bActivo, dDataActividade) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {id, code, designation, jpp, credential, std::string(""), std::string(""), active, date});
}

void ListsTest::addCustomerWithContract(int32_t id, int32_t code, const std::string& name, int32_t contract) {
    addCustomer(id, code, name);
    addContract(id, contract, "Geral", true);
}

void ListsTest::addGuide(int32_t nReq, int32_t idCliente, int32_t codCliente, int32_t codContrato, int32_t nReq2,
                         const std::string& observacoes, int lines, int services) {
    exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, "
         "Pagamento, Credenciado, N_Credencial, Recolhido, Situacao, Ficheiro, Observacoes, N_Req2, nCompromisso) "
         "VALUES (?, ?, ?, ?, ?, '0', ?, 0, 0, '0', 0, '', '', ?, ?, ?)",
         {nReq, idCliente, nReq2, codCliente, codContrato, vb::DateSerial(2025, 3, nReq % 28 + 1), observacoes, nReq2,
          std::string("C") + std::to_string(nReq)});
    for (int l = 1; l <= lines; ++l) {
        exec("INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, "
             "E_Velocidade, F_Formato, G_Pre_Tratamento, H_Descontos, K_Entrega_Sampling, L_TaxEsp_Semana, "
             "M_TaxEsp_Quantidade, N_Ambito_Distrib, CodigoCampanha) "
             "VALUES (?, ?, '01', 'C01', 20, 5, '1', '1', 0, '0', '0', 0, 0, '0', '')",
             {nReq, l});
        for (int s = 1; s <= services; ++s)
            exec("INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) "
                 "VALUES (?, ?, ?, '100')",
                 {nReq, l, std::string("0") + std::to_string(s)});
    }
}

std::vector<RecordingForm::Call>& RecordingForm::Calls() {
    static std::vector<Call> calls;
    return calls;
}

std::function<void()>& RecordingForm::WhileOpen() {
    static std::function<void()> f;
    return f;
}

void RecordingForm::RegisterAs(const QString& name) {
    Calls().clear();
    WhileOpen() = nullptr;
    forms::Register(name, [] { return new RecordingForm(); });
}

void RecordingForm::RequestParam(const QVariantList& args) { Calls().push_back({args, Module1::gOperacao}); }

void RecordingForm::showEvent(QShowEvent* e) {
    QuillarForm::showEvent(e);
    QTimer::singleShot(0, this, [this] {
        if (WhileOpen()) WhileOpen()();
        Unload();
    });
}
