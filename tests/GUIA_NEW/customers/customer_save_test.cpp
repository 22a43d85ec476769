// Saving a customer with its contracts, on a database made by quillar-mkdb,
// through the registered library.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "customers/customer_rules.h"
#include "customers/frmCliente.h"
#include "core/library_objects.h"
#include "lists_fixture.h"
#include "core/Module1_core.h"
#include "vb/convert.h"
#include "vb/datetime.h"

using core::NewCliente;

using CustomerSaveTest = ListsTest;
using namespace customers;

namespace {

// One expected row of Tbl_Contrato for customer 1, compared column by column.
struct Stored {
    int32_t code;
    std::string designation;
    bool active;
    com::Date date;
    bool jpp;
    std::string credential;
    // The texts the editor has no box for, kept as stored.
    std::string validation = "";
    std::string description = "";
};

// A customer with code 55 and the given payment type and contract boxes; address and postal fields
// keep their defaults.
EditorFields Form(int tipo, const std::string& codContrato, const std::string& desc, bool jpp = false,
                  const std::string& credential = "") {
    EditorFields f;
    f.codCliente = "55";
    f.nome = "Empresa";
    f.nif = "501234567";
    f.tipoCliente = tipo;
    f.codContrato = codContrato;
    f.descContrato = desc;
    f.jpp = jpp;
    f.codCredencial = credential;
    return f;
}

}  // namespace

// The steps share one database and run in order, so each step's expected rows include what earlier
// steps stored.
TEST_F(CustomerSaveTest, ContractHistory) {
    const com::Date then = vb::DateSerial(2024, 1, 15);
    const com::Date today = vb::Today();
    addCustomer(1, 55, "Empresa");
    addContract(1, 100, "Geral", true, then);
    // Validacao and Descricao have no box in the editor; setting them shows that every later save
    // keeps them on contract 100.
    exec("UPDATE Tbl_Contrato SET Validacao = 'V100', Descricao = 'Contrato anual' WHERE Cod_Contrato = 100");

    struct Step {
        const char* what;
        EditorFields form;
        std::vector<Stored> expected;  // by contract code
    };
    const std::vector<Step> steps = {
        {"the same code rewrites the active contract and keeps its date",
         Form(kCredito, "100", "Nova", true, "1234567"),
         {{100, "Nova", true, then, true, "1234567", "V100", "Contrato anual"}}},
        {"a new code is added, active; the old one becomes inactive today",
         Form(kCredito, "200", "Outro"),
         {{100, "Nova", false, today, true, "1234567", "V100", "Contrato anual"}, {200, "Outro", true, today, false, ""}}},
        {"cash payment: contract 777777777 active",
         Form(kAPronto, "200", "Outro"),
         {{100, "Nova", false, today, true, "1234567", "V100", "Contrato anual"},
          {200, "Outro", false, today, false, ""},
          {777777777, "A Pronto", true, today, false, ""}}},
        {"back to 100: it comes back with its own values, dated today",
         Form(kCredito, "00100", "Ignorada"),
         {{100, "Nova", true, today, true, "1234567", "V100", "Contrato anual"},
          {200, "Outro", false, today, false, ""},
          {777777777, "A Pronto", false, today, false, ""}}},
    };
    // Each step loads customer 1 into a new object, fills it from the form with today's date and
    // saves it.
    for (const Step& s : steps) {
        com::Ref<_cls_Cliente> c = NewCliente();
        c->SelectMe(1);
        FillObject(*c, s.form, today);
        c->DoSave();

        auto rs = ado::Recordset::New();
        // Rows are read in ascending contract code, the same order as each step's expected list.
        rs->Open("SELECT * FROM Tbl_Contrato WHERE Id_Cliente = 1 ORDER BY Cod_Contrato", conn());
        ASSERT_EQ(rs->RecordCount(), static_cast<int32_t>(s.expected.size())) << s.what;
        for (const Stored& e : s.expected) {
            ASSERT_FALSE(rs->Eof()) << s.what;
            EXPECT_EQ(vb::CLng(rs->Value("Cod_Contrato")), e.code) << s.what;
            EXPECT_EQ(vb::CStr(rs->Value("Designacao")), e.designation) << s.what << " " << e.code;
            EXPECT_EQ(vb::CBool(rs->Value("bActivo")), e.active) << s.what << " " << e.code;
            // Dates are compared by their underlying value.
            EXPECT_EQ(vb::CDate(rs->Value("dDataActividade")).value, e.date.value) << s.what << " " << e.code;
            EXPECT_EQ(vb::CBool(rs->Value("Jpp_Credenciado")), e.jpp) << s.what << " " << e.code;
            EXPECT_EQ(vb::CStr(rs->Value("Cod_Credencial")), e.credential) << s.what << " " << e.code;
            EXPECT_EQ(vb::CStr(rs->Value("Validacao")), e.validation) << s.what << " " << e.code;
            EXPECT_EQ(vb::CStr(rs->Value("Descricao")), e.description) << s.what << " " << e.code;
            rs->MoveNext();
        }
    }
}

TEST_F(CustomerSaveTest, ANewCustomerInAnEmptyDatabaseIsNumberOneWithItsContractActive) {
    com::Ref<_cls_Cliente> c = NewCliente();
    // Both codes carry leading zeros; the queries below find them stored as the numbers 42 and
    // 300.
    EditorFields f = Form(kCredito, "000300", "Geral");
    f.codCliente = "000042";
    FillObject(*c, f, vb::Today());
    c->DoSave();
    EXPECT_EQ(count("SELECT Id_Cliente FROM Tbl_Cliente WHERE Cod_Cliente = 42"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Cliente"), 1);
    // The active contract's code is 300, stored without the zeros of "000300".
    EXPECT_EQ(count("SELECT Cod_Contrato FROM Tbl_Contrato WHERE Id_Cliente = 1 AND bActivo <> 0"), 300);
}

TEST_F(CustomerSaveTest, TextsWithApostrophesAreStoredAsTyped) {
    // gOperacao is set before RequestParam so that the editor opens in Inserir; -1 names no stored
    // customer.
    Module1::gOperacao = "Inserir";
    auto* f = shell::Instance<frmCliente>();
    f->RequestParam({-1});
    // Apostrophes, a double quote, an ampersand, "--" and ";" must all reach the database
    // unchanged.
    const QString odd = QStringLiteral("O'Neil & Filhos \"Lda\" -- ;");
    auto set = [&](const char* name, const QString& text) { Named<QLineEdit>(f, name)->setText(text); };
    set("txtCodCliente", QStringLiteral("77"));
    set("txtNome", odd);
    set("txtMorada", QStringLiteral("Rua d'Ouro, 1"));
    set("txtLocalidade", QStringLiteral("Sant'Ana"));
    set("txtCP4", QStringLiteral("1100"));
    set("txtCP3", QStringLiteral("048"));
    set("txtLocalidadePostal", QStringLiteral("L'ISBOA"));
    set("txtNif", QStringLiteral("501234567"));
    Named<QPlainTextEdit>(f, "txtObservacoes")->setPlainText(QStringLiteral("  nota 'um'  "));
    set("txtCodContrato", QStringLiteral("9"));
    set("txtDescContrato", QStringLiteral("C'ontrato"));
    // On refusal, every message the editor showed is printed to explain why.
    ASSERT_TRUE(f->Gravar()) << messageTexts().join(QStringLiteral(" | ")).toStdString();

    auto rs = ado::Recordset::New();
    rs->Open("SELECT * FROM Tbl_Cliente", conn());
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(vb::CStr(rs->Value("Nome")), odd.toStdString());
    EXPECT_EQ(vb::CStr(rs->Value("Morada")), "Rua d'Ouro, 1");
    EXPECT_EQ(vb::CStr(rs->Value("Localidade")), "Sant'Ana");
    // The two postal boxes, "1100" and "048", are stored joined as one code.
    EXPECT_EQ(vb::CStr(rs->Value("Cod_Postal")), "1100048");
    EXPECT_EQ(vb::CStr(rs->Value("Desig_Postal")), "L'ISBOA");
    EXPECT_EQ(vb::CStr(rs->Value("Observacoes")), "nota 'um'") << "trimmed at both ends";
    EXPECT_EQ(vb::CStr(scalar("SELECT Designacao FROM Tbl_Contrato")), "C'ontrato");
}

TEST_F(CustomerSaveTest, ASaveTheDatabaseRefusesStoresNothingAndKeepsTheEditorAsTyped) {
    addCustomerWithContract(1, 55, "Empresa", 100);
    // The trigger aborts every insert into Tbl_Contrato. Changing the contract code to 200 needs a
    // new contract row, so the save fails inside the database.
    exec("CREATE TRIGGER recusa BEFORE INSERT ON Tbl_Contrato BEGIN SELECT RAISE(ABORT, 'recusado'); END");

    Module1::gOperacao = "Alterar";
    auto* f = shell::Instance<frmCliente>();
    // QPointer becomes null if the editor is deleted, which would show that it closed after the
    // failure.
    QPointer<frmCliente> alive(f);
    f->RequestParam({1});
    Named<QLineEdit>(f, "txtNome")->setText(QStringLiteral("Nome Novo"));
    Named<QLineEdit>(f, "txtCodContrato")->setText(QStringLiteral("200"));
    Named<QLineEdit>(f, "txtDescContrato")->setText(QStringLiteral("Outro"));

    EXPECT_FALSE(f->Gravar());
    ProcessEvents();
    ASSERT_TRUE(alive) << "the editor stays open";
    EXPECT_FALSE(f->IsUnloaded());
    // Exactly one message: the Portuguese refusal. The database's own text goes only to the log
    // file.
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_TRUE(script_->messages[0].text.startsWith(QStringLiteral("Não foi possível gravar o Cliente Expedidor.")));
    // The database's own text goes to the log; the clerk reads Portuguese.
    EXPECT_TRUE(script_->messages[0].text.contains(QStringLiteral("Ocorreu um erro na base de dados")))
        << script_->messages[0].text.toStdString();
    EXPECT_NE(testsupport::ReadFile(dir_.path() / "Quillaros.log").find("recusado"), std::string::npos);
    EXPECT_EQ(Named<QLineEdit>(f, "txtNome")->text(), QStringLiteral("Nome Novo"));
    EXPECT_EQ(Named<QLineEdit>(f, "txtCodContrato")->text(), QStringLiteral("200"));
    // Nothing from the failed save remains: the name is still the old one and contract 100 is
    // still the only row, still active.
    EXPECT_EQ(vb::CStr(scalar("SELECT Nome FROM Tbl_Cliente WHERE Id_Cliente = 1")), "Empresa");
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Contrato"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Contrato WHERE Cod_Contrato = 100 AND bActivo <> 0"), 1);

    // Once the database takes it, the same "&Gravar" stores one clean history.
    exec("DROP TRIGGER recusa");
    // The same editor, with its boxes still as typed, saves once the trigger is gone.
    EXPECT_TRUE(f->Gravar());
    // Two rows, 100 now inactive and 200 active: the failed attempt left no extra row behind.
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Contrato"), 2);
    EXPECT_EQ(count("SELECT Cod_Contrato FROM Tbl_Contrato WHERE bActivo <> 0"), 200);
    EXPECT_EQ(vb::CStr(scalar("SELECT Nome FROM Tbl_Cliente WHERE Id_Cliente = 1")), "Nome Novo");
}
