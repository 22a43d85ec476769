#include "admin_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "shell/Module1.h"

namespace fs = std::filesystem;

namespace {

// One class registry per test run; each test takes a copy of it.
const std::string& TemplateRegistry() {
    static testsupport::TempDir dir;  // removed at exit
    static const std::string path = [] {
        const std::string p = dir.file("classes.reg");
        const std::string reg = "QUILLAROS_REGISTRY='" + p + "' " + OQ_BIN_DIR + "/oqregister " + OQ_LIB_DIR +
                                "/liborvane_quillar.so >/dev/null";
        if (std::system(reg.c_str()) != 0) ADD_FAILURE() << "oqregister failed";
        return p;
    }();
    return path;
}

}  // namespace

void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void PressKey(QWidget* w, int key) {
    const QString text = key == Qt::Key_Escape ? QStringLiteral("\x1b") : key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

QStringList TabOrder(QWidget* first, int count) {
    QStringList names;
    QWidget* w = first;
    while (w && names.size() < count) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->isHidden()) names << w->objectName();
        w = w->nextInFocusChain();
        if (w == first) break;
    }
    return names;
}

LibraryTest::LibraryTest(bool dirWithSeparator) {
    fs::copy_file(TemplateDatabase(), dbPath(), fs::copy_options::overwrite_existing);
    fs::copy_file(TemplateRegistry(), dir_.file("classes.reg"), fs::copy_options::overwrite_existing);
    writeDatabaseIni(dirWithSeparator);
    Module1::ReadIni();
    conn_ = ado::Connection::New();
    conn_->Open(Module1::gConnString);
}

com::Ref<ado::Connection> LibraryTest::conn() { return conn_; }

int64_t LibraryTest::exec(const std::string& sql, const std::vector<com::Variant>& params) {
    return conn_->Execute(sql, params);
}

com::Variant LibraryTest::scalar(const std::string& sql, const std::vector<com::Variant>& params) {
    com::Ref<ado::Recordset> rs = conn_->Query(sql, params);
    return rs->Value(0);
}

void LibraryTest::addCustomer(int id, int code, const std::string& name, int contract) {
    exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, iAcessoRede) VALUES (?, ?, ?, 0, 0)",
         {id, code, name});
    exec("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, bActivo, dDataActividade) "
         "VALUES (?, ?, 'Contrato', 0, 1, '2020-01-01 00:00:00')",
         {id, contract});
}

void LibraryTest::addGuide(int nReq, int customerId, const std::string& date, int doro, const std::string& obs,
                           const std::string& compromisso) {
    exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, "
         "Pagamento, Credenciado, N_Credencial, Recolhido, Situacao, Ficheiro, Observacoes, N_Req2, nCompromisso) "
         "SELECT ?, Tbl_Cliente.Id_Cliente, ?, Tbl_Cliente.Cod_Cliente, Tbl_Contrato.Cod_Contrato, '0', ?, 0, 0, '0', "
         "0, '', '', ?, ?, ? FROM Tbl_Cliente JOIN Tbl_Contrato ON Tbl_Contrato.Id_Cliente = Tbl_Cliente.Id_Cliente "
         "WHERE Tbl_Cliente.Id_Cliente = ?",
         {nReq, doro, date + " 00:00:00", obs, nReq, compromisso, customerId});
}

void LibraryTest::addLine(int nReq, int nLinha, int peso, int quantidade, const std::string& campanha) {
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
