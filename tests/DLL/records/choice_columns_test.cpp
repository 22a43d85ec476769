// The choice columns an earlier version may have left empty (Null): a
// guide's payment, a customer's payment and access types. The record loads
// such a column as no choice (-1), with everything else, where the earlier
// versions stopped the load with an error (13 or 94) and so could never open
// such a guide or customer; saving it without a choice stores it empty again,
// where they never wrote an empty choice; a choice made stores its number.
#include <functional>

#include "records/cls_Cliente.h"
#include "records/cls_Guia_Cabecalho.h"
#include "records_fixture.h"
#include "vb/convert.h"

namespace {

class ChoiceColumnsTest : public RecordsTest {};

}  // namespace

TEST_F(ChoiceColumnsTest, AnEmptyChoiceLoadsAsNoneAndIsStoredEmptyAgain) {
    exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, IAcessoRede) "
         "VALUES (1, 10, 'Um', 0, 0)");
    exec("INSERT INTO Tbl_Contrato VALUES (1, 100, 'C', 0, '', '', '', 1, '2026-01-01')");
    exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, D_Req, Pagamento, Credenciado, "
         "N_Credencial, Recolhido, Situacao, Ficheiro, Observacoes) "
         "VALUES (5, 1, 10, 100, '2026-01-01 00:00:00', 2, 0, '0', 0, '', '', '')");
    struct Case {
        const char* table;
        const char* column;
        // Loads the record, checks what it loaded, changes another value,
        // puts `choice` and saves.
        std::function<void(int16_t choice)> loadAndSave;
    };
    // The same for a customer's choice, loaded by id or by code.
    const auto customer = [](int16_t cls_Cliente::*member, bool byCode) {
        return [member, byCode](int16_t choice) {
            auto c = com::MakeRef<cls_Cliente>();
            if (byCode) c->SelectMeByCod_Cliente(10);
            else c->SelectMe(1);
            EXPECT_EQ((*c).*member, -1);
            EXPECT_EQ(c->mColContrato->Count(), 1) << "the contracts are loaded";
            c->vNome = "depois";
            (*c).*member = choice;
            c->DoSave();
        };
    };
    const std::vector<Case> cases = {
        {"Tbl_Cab", "Pagamento",
         [](int16_t choice) {
             auto g = com::MakeRef<cls_Guia_Cabecalho>();
             g->SelectMe(5);
             EXPECT_EQ(g->vPagamento, -1);
             EXPECT_EQ(g->vCodContrato, "100") << "the rest is loaded";
             g->vObservacoes = "depois";
             g->vPagamento = choice;
             g->DoSave();
         }},
        {"Tbl_Cliente", "iTipoCliente", customer(&cls_Cliente::iTipoCliente, false)},
        {"Tbl_Cliente", "IAcessoRede", customer(&cls_Cliente::iAcessoRede, false)},
        {"Tbl_Cliente", "iTipoCliente", customer(&cls_Cliente::iTipoCliente, true)},
        {"Tbl_Cliente", "IAcessoRede", customer(&cls_Cliente::iAcessoRede, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const std::string set = std::string("UPDATE ") + c.table + " SET " + c.column + " = NULL";
        const std::string get = std::string("SELECT ") + c.column + " FROM " + c.table;
        exec(set);
        EXPECT_EQ(testsupport::ErrorNumberOf([&] { c.loadAndSave(-1); }), 0);
        EXPECT_TRUE(scalar(get).isNull()) << vb::CStr(scalar(get));
        for (int16_t chosen : {0, 2}) {
            exec(set);
            EXPECT_EQ(testsupport::ErrorNumberOf([&] { c.loadAndSave(chosen); }), 0);
            EXPECT_EQ(vb::CLng(scalar(get)), chosen);
        }
    }
    EXPECT_EQ(vb::CStr(scalar("SELECT Observacoes FROM Tbl_Cab")), "depois");
    EXPECT_EQ(vb::CStr(scalar("SELECT Nome FROM Tbl_Cliente")), "depois");
}
