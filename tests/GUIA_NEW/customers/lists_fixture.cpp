/*
 * Stores rows for the list and editor tests straight into Tbl_Cliente, Tbl_Contrato, Tbl_Cab,
 * Tbl_Linha and Tbl_Linha_ServicoEspecial with bound parameters, filling columns the tests do not
 * vary with fixed values; the larger helpers are built from addCustomer, addContract and addGuide.
 * RecordingForm keeps its recorded calls and its WhileOpen hook in function statics shared by
 * every instance, cleared by RegisterAs; each shown instance runs the hook and unloads itself on a
 * later turn of the event loop.
 */
#include "lists_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/Module1_core.h"
#include "app/form_catalog.h"
#include "vb/datetime.h"

// Registers the program's forms so the shell can create them by name in every test of this
// fixture.
ListsTest::ListsTest() { Module1::RegisterForms(); }

void ListsTest::addCustomer(int32_t id, int32_t code, const std::string& name, int tipo, int acesso,
                            const std::string& postal, const std::string& nif) {
    exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, Morada, Localidade, Cod_Postal, "
         "Desig_Postal, NContribuinte, Observacoes, IAcessoRede) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {id, code, name, tipo, std::string("Rua A, 1"), std::string("Lisboa"), postal, std::string("LISBOA"), nif,
          std::string(""), acesso});
}

void ListsTest::addContract(int32_t id, int32_t code, const std::string& designation, bool active, com::Date date,
                            bool jpp, const std::string& credential) {
    // A Date whose value is 0, as the default argument gives, becomes 15 January 2024.
    if (date.value == 0) date = vb::DateSerial(2024, 1, 15);
    exec("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, Cod_Credencial, "
         "Validacao, Descricao, bActivo, dDataActividade) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {id, code, designation, jpp, credential, std::string(""), std::string(""), active, date});
}

void ListsTest::addCustomerWithContract(int32_t id, int32_t code, const std::string& name, int32_t contract) {
    addCustomer(id, code, name);
    addContract(id, contract, "Geral", true);
}

// D_Req comes from nReq, e.g. nReq 3 gives 3 % 28 + 1 = 4, so 4 March 2025; nReq2 fills both
// Id_Req_Anual and N_Req2, and nCompromisso is "C" plus nReq, e.g. "C3".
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
        // Service codes are "0" plus the count, so service 1 is "01", each valued '100'.
        for (int s = 1; s <= services; ++s)
            exec("INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) "
                 "VALUES (?, ?, ?, '100')",
                 {nReq, l, std::string("0") + std::to_string(s)});
    }
}

// Guides 1 and 2 carry N_Req2 1 and guide 3 carries 7.
void ListsTest::addThreeCustomersOfOneGuideEach() {
    addCustomerWithContract(1, 10, "Primeiro", 100);
    addCustomerWithContract(2, 20, "Segundo", 200);
    addCustomerWithContract(3, 30, "Terceiro", 300);
    addGuide(1, 1, 10, 100, 1, "um", 1, 1);
    addGuide(2, 2, 20, 200, 1, "dois", 1, 1);
    addGuide(3, 3, 30, 300, 7, "três", 1, 1);
}

void EnterNewCustomerAndSave(QWidget* e) {
    Named<QLineEdit>(e, "txtCodCliente")->setText(QStringLiteral("501"));
    Named<QLineEdit>(e, "txtNome")->setText(QStringLiteral("Nova Empresa"));
    Named<QLineEdit>(e, "txtNif")->setText(QStringLiteral("501234567"));
    Named<QLineEdit>(e, "txtCodContrato")->setText(QStringLiteral("1"));
    Named<QLineEdit>(e, "txtDescContrato")->setText(QStringLiteral("Geral"));
    Named<QPushButton>(e, "cmdCom_0")->click();
}

// A function-local static shared by every RecordingForm and kept for the whole run; only
// RegisterAs clears it.
std::vector<RecordingForm::Call>& RecordingForm::Calls() {
    static std::vector<Call> calls;
    return calls;
}

// Shared by every instance like Calls(); while empty, showing the form runs nothing before it
// unloads.
std::function<void()>& RecordingForm::WhileOpen() {
    static std::function<void()> f;
    return f;
}

// Calls and hook are reset before registering so nothing from an earlier test is seen.
void RecordingForm::RegisterAs(const QString& name) {
    Calls().clear();
    WhileOpen() = nullptr;
    shell::Register(name, [] { return new RecordingForm(); });
}

// Records the arguments together with Module1::gOperacao as it stands at the call.
void RecordingForm::RequestParam(const QVariantList& args) { Calls().push_back({args, Module1::gOperacao}); }

void RecordingForm::showEvent(QShowEvent* e) {
    QuillarForm::showEvent(e);
    // The zero-delay timer runs after the show event is done, so the hook runs while the form is
    // still shown; this as the context drops the timer if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (WhileOpen()) WhileOpen()();
        Unload();
    });
}
