/*
 * Stores test rows straight into the database through exec with bound parameters: a customer with
 * one contract, a guide, a product line and a special service. addGuide takes the customer's code
 * and contract code from Tbl_Cliente joined to Tbl_Contrato, so addCustomer must come first for
 * that id; with no matching customer the SELECT yields no row and nothing is stored. Lines and
 * services are keyed by N_Req and N_Linha, so they follow their guide.
 */
#include "admin_fixture.h"

void LibraryTest::addCustomer(int id, int code, const std::string& name, int contract) {
    exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, iAcessoRede) VALUES (?, ?, ?, 0, 0)",
         {id, code, name});
    exec("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, bActivo, dDataActividade) "
         "VALUES (?, ?, 'Contrato', 0, 1, '2020-01-01 00:00:00')",
         {id, contract});
}

void LibraryTest::addGuide(int nReq, int customerId, const std::string& date, int doro, const std::string& obs,
                           const std::string& compromisso) {
    // The bound values follow the placeholders in order: nReq fills both N_Req and N_Req2, doro
    // goes to Id_Req_Anual, and a date "2024-03-05" is stored as "2024-03-05 00:00:00".
    exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, "
         "Pagamento, Credenciado, N_Credencial, Recolhido, Situacao, Ficheiro, Observacoes, N_Req2, nCompromisso) "
         "SELECT ?, Tbl_Cliente.Id_Cliente, ?, Tbl_Cliente.Cod_Cliente, Tbl_Contrato.Cod_Contrato, '0', ?, 0, 0, '0', "
         "0, '', '', ?, ?, ? FROM Tbl_Cliente JOIN Tbl_Contrato ON Tbl_Contrato.Id_Cliente = Tbl_Cliente.Id_Cliente "
         "WHERE Tbl_Cliente.Id_Cliente = ?",
         {nReq, doro, date + " 00:00:00", obs, nReq, compromisso, customerId});
}

void LibraryTest::addLine(int nReq, int nLinha, int peso, int quantidade, const std::string& campanha) {
    // Only weight, quantity and campaign vary; every other code is fixed.
    exec("INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, E_Velocidade, "
         "F_Formato, G_Pre_Tratamento, H_Descontos, K_Entrega_Sampling, L_TaxEsp_Semana, M_TaxEsp_Quantidade, "
         "N_Ambito_Distrib, CodigoCampanha, O_Divisao_Remetente, Q_Conteudo, P_RefCliente) "
         "VALUES (?, ?, '01', 'C01', ?, ?, '01', '01', 0, '0', '0', 0, 0, '01', ?, '0', '0', '')",
         {nReq, nLinha, peso, quantidade, campanha});
}

void LibraryTest::addService(int nReq, int nLinha, const std::string& code, const std::string& cents) {
    exec("INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) VALUES (?, ?, ?, ?)",
         {nReq, nLinha, code, cents});
}
