// The guide draft against a real database and the real library: modes,
// customer and contract, lines, numbering, the guide check and the save.
#include <QStringList>

#include "fake_facade.h"
#include "guide_fixture.h"
#include "selectlist/frmDoSelect.h"
#include "guideform/guide_draft.h"
#include "vb/datetime.h"

using namespace guideform;
using guidetest::Cliente;
using guidetest::Contrato;
using guidetest::Linha;

namespace {

// The one customer most tests register; its number "1001" is what the header is expected to show
// after opening.
const Cliente kCliente{"1001", "Papelaria Central"};

// A finished C01 line numbered n with quantity qtd (default 10); the tests use it wherever any
// line the guide check accepts will do.
Linha C01(int16_t n, int32_t qtd = 10) { return Linha{n, "01", "C01", 20, qtd, "1", "0"}; }

}  // namespace

class GuideDraftTest : public GuideFormTest {
protected:
};

TEST_F(GuideDraftTest, ModeTable) {
    // The customer and an existing guide serve modes 1 and 2, while mode 0 opens a new guide; all
    // three cases expect the same customer, contract and postal code in the header.
    const int32_t id = addCliente(kCliente);
    // The last argument, 7, is the number an opened guide shows in nDoc2, as the mode 1 and 2
    // cases expect; a new guide shows "?" until it is saved.
    const int32_t n = addGuia(id, "1001", "55", {C01(1)}, com::Date{}, 3, 7);
    struct Case {
        int modo;
        std::array<bool, 2> lista;
        std::array<bool, 3> ope;
        bool gravar;
        std::array<bool, 3> pagamento;
        bool observacoes, nome;
        const char* doc;
    };
    // Each row lists the enabled state of the two list buttons, the three line operations, Gravar,
    // the three payment options, the notes field and the name picker in that mode.
    const Case cases[] = {
        {0, {true, true}, {true, false, false}, true, {true, true, false}, true, true, "?"},
        // Alterar and Remover wait for a line to be chosen.
        {1, {false, false}, {true, false, false}, true, {false, false, false}, true, false, "7"},
        {2, {false, false}, {false, false, false}, false, {false, false, false}, false, false, "7"},
    };
    for (const Case& c : cases) {
        GuiaDraft d;
        // Mode 0 is opened with guide number 0; the other modes reopen the guide added above.
        abre(d, c.modo == 0 ? 0 : n, c.modo);
        SCOPED_TRACE(c.modo);
        EXPECT_EQ(d.Modo(), c.modo);
        EXPECT_EQ(d.Ctl().lista, c.lista);
        EXPECT_EQ(d.Ctl().ope, c.ope);
        EXPECT_EQ(d.Ctl().gravar, c.gravar);
        EXPECT_EQ(d.Ctl().pagamento, c.pagamento);
        EXPECT_EQ(d.Ctl().observacoes, c.observacoes);
        EXPECT_EQ(d.Ctl().nomeCliente, c.nome);
        EXPECT_EQ(d.Cab().nDoc2, QString::fromLatin1(c.doc));
        // Compared through MostraData, so only the displayed day has to be today.
        EXPECT_EQ(MostraData(d.Cab().data), MostraData(vb::Today()));
        EXPECT_EQ(d.Cab().nCliente, QStringLiteral("1001"));
        EXPECT_EQ(d.Cab().nContrato, QStringLiteral("55"));
        EXPECT_EQ(d.Cab().codPostal, QStringLiteral("1000-001 - LISBOA"));
        EXPECT_EQ(d.tipoContrato, QStringLiteral("0"));
    }
    // Opening in any mode must raise no message box.
    EXPECT_TRUE(script_->messages.isEmpty());
}

TEST_F(GuideDraftTest, WithoutCustomersTheFormIsReadOnlyAfterOneWarning) {
    GuiaDraft d;
    abre(d);
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text, QString::fromUtf8(kSemClientes));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Exclamation);
    // With no customer the form drops to mode 2, so saving and all line operations are disabled.
    EXPECT_EQ(d.Modo(), 2);
    EXPECT_FALSE(d.Ctl().gravar);
    EXPECT_EQ(d.Ctl().ope, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(d.Ctl().lista, (std::array<bool, 2>{false, false}));
    // Printing this empty form is refused by the check, not by an error.
    {
        // Grava still runs the guide check, which stops at the missing customer and writes no
        // header row.
        guidetest::ScopedFakeFacade fake;
        EXPECT_FALSE(d.Grava());
        EXPECT_EQ(script_->messages.back().text, QString::fromUtf8(kSemCliente));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Cab"), 0);
    }
}

TEST_F(GuideDraftTest, PaymentOptionsFollowTheCustomersPaymentKind) {
    struct Case {
        int16_t tipo;
        std::array<bool, 3> enabled;
        int selected;
    };
    // Kind 0 enables options 0 and 1 and selects 0; kind 1 allows only 1; kind 2 allows only 2.
    const Case cases[] = {{0, {true, true, false}, 0}, {1, {false, true, false}, 1}, {2, {false, false, true}, 2}};
    for (const Case& c : cases) {
        // Both tables are emptied on each pass so the customer of that case is the only one the
        // form can show.
        exec("DELETE FROM Tbl_Contrato");
        exec("DELETE FROM Tbl_Cliente");
        Cliente k = kCliente;
        k.tipoCliente = c.tipo;
        addCliente(k);
        GuiaDraft d;
        abre(d);
        EXPECT_EQ(d.Ctl().pagamento, c.enabled) << c.tipo;
        EXPECT_EQ(d.Cab().pagamento, c.selected) << c.tipo;
    }
}

TEST_F(GuideDraftTest, EmptyParametersAndNoActiveContract) {
    // No parameter rows, so the third-party code in the header comes out empty instead of raising
    // an error.
    exec("DELETE FROM Tbl_Parametro");
    Cliente k = kCliente;
    // The customer's only contract, 55, is inactive.
    k.contratos = {Contrato{"55", false}};
    addCliente(k);
    guidetest::ScopedFakeFacade fake;
    GuiaDraft d;
    abre(d);
    EXPECT_EQ(d.Cab().codTerceiro, QString());
    // The first customer shows its first contract; choosing it by name shows
    // its lowest active one, which it does not have.
    d.EscolheNome(0);
    // EscolheNome picks the lowest active contract, and there is none.
    EXPECT_EQ(d.Cab().nContrato, QString());
    addLinha(*d.Guia(), C01(1));
    EXPECT_FALSE(d.Grava());
    EXPECT_EQ(script_->messages.back().text, QString::fromUtf8(kSemContrato));
    // The contract refusal comes before the guide service is created.
    EXPECT_EQ(fake->created, 0);
}

TEST_F(GuideDraftTest, Numbering) {
    // Empty database: 1/1/1.
    const int32_t id = addCliente(kCliente);
    {
        GuiaDraft d;
        abre(d);
        addLinha(*d.Guia(), C01(1));
        ASSERT_TRUE(d.Grava());
        EXPECT_EQ(d.Modo(), 1);
        EXPECT_EQ(d.Cab().nDoc, QStringLiteral("1"));
        EXPECT_EQ(d.Cab().nDoc2, QStringLiteral("1"));
        // On an empty database the guide number, N_Req2 and the yearly number all start at 1.
        EXPECT_EQ(vb::CLng(scalar("SELECT N_Req2 FROM Tbl_Cab WHERE N_Req = 1")), 1);
        EXPECT_EQ(vb::CLng(scalar("SELECT Id_Req_Anual FROM Tbl_Cab WHERE N_Req = 1")), 1);
        // Saving again keeps the three numbers.
        d.EditaCab().observacoes = QStringLiteral("segunda");
        // A second save of the same draft updates the row in place: one header row, the same
        // numbers, the new notes.
        ASSERT_TRUE(d.Grava());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Cab"), 1);
        EXPECT_EQ(d.Cab().nDoc2, QStringLiteral("1"));
        EXPECT_EQ(core::Texto(scalar("SELECT Observacoes FROM Tbl_Cab WHERE N_Req = 1")), QStringLiteral("segunda"));
    }
    // A guide of last year: the yearly number starts again, N_Req2 goes on.
    const int y = vb::Year(vb::Today());
    // Guide N_Req 2, dated last year, with N_Req2 4 and yearly number 9.
    addGuia(id, "1001", "55", {C01(1)}, vb::DateSerial(y - 1, 6, 1), 4, 9);
    {
        GuiaDraft d;
        abre(d);
        addLinha(*d.Guia(), C01(1));
        ASSERT_TRUE(d.Grava());
        // N_Req2 continues from the highest of any year (4 + 1 = 5); the yearly number only counts
        // this year's guides (1 + 1 = 2), so last year's 9 is ignored.
        EXPECT_EQ(d.Cab().nDoc, QStringLiteral("3"));
        EXPECT_EQ(vb::CLng(scalar("SELECT N_Req2 FROM Tbl_Cab WHERE N_Req = 3")), 5);
        EXPECT_EQ(vb::CLng(scalar("SELECT Id_Req_Anual FROM Tbl_Cab WHERE N_Req = 3")), 2);
    }
    // A refused check saves nothing; the next save numbers from that moment.
    {
        GuiaDraft d;
        abre(d);
        // A draft with no lines is refused, stays in mode 0 and leaves the three saved guides as
        // they are.
        EXPECT_FALSE(d.Grava());
        EXPECT_EQ(script_->messages.back().text, QString::fromUtf8(kSemLinhas));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Cab"), 3);
        EXPECT_EQ(d.Modo(), 0);
        // Added after the draft was opened, so the next save must see it: N_Req 5, N_Req2 6 + 1 =
        // 7, yearly 3 + 1 = 4.
        addGuia(id, "1001", "55", {C01(1)}, com::Date{}, 6, 3);  // N_Req 4 meanwhile
        addLinha(*d.Guia(), C01(1));
        ASSERT_TRUE(d.Grava());
        EXPECT_EQ(d.Cab().nDoc, QStringLiteral("5"));
        EXPECT_EQ(vb::CLng(scalar("SELECT N_Req2 FROM Tbl_Cab WHERE N_Req = 5")), 7);
        EXPECT_EQ(vb::CLng(scalar("SELECT Id_Req_Anual FROM Tbl_Cab WHERE N_Req = 5")), 4);
    }
}

// ValidaGuia checks customer, contract, credential and lines in that order and shows only the
// first failure.
TEST_F(GuideDraftTest, RefusalOrder) {
    addCliente(kCliente);
    struct Case {
        const char* name;
        bool semCliente, semContrato, semCredencial;
        std::vector<std::pair<const char*, bool>> linhas;  // product, marked for deletion
        const char* message;                               // nullptr: passes
    };
    // The credential is needed only for a C50 line not marked for deletion; a product of "0"
    // counts as an unfinished line, and a guide whose lines are all deleted has none.
    const Case cases[] = {
        {"customer first", true, true, true, {{"C50", false}}, kSemCliente},
        {"contract second", false, true, true, {}, kSemContrato},
        {"credential third", false, false, true, {{"C50", false}}, kSemCredencial},
        {"deleted C50 passes the credential check", false, false, true, {{"C50", true}}, kSemLinhas},
        {"unfinished line only", false, false, false, {{"0", false}}, kSemLinhas},
        {"all lines deleted", false, false, false, {{"C01", true}, {"C01", true}}, kSemLinhas},
        {"passes", false, false, true, {{"C01", false}, {"C50", true}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guidetest::ScopedFakeFacade fake;
        GuiaDraft d;
        abre(d);
        // The credential is cleared or set on the draft itself, not read from the contract.
        d.codCredencial = c.semCredencial ? QString() : QStringLiteral("CRED");
        if (c.semCliente) d.EditaCab().nCliente.clear();
        if (c.semContrato) d.EditaCab().nContrato.clear();
        int16_t n = 1;
        for (const auto& [produto, apagada] : c.linhas) {
            auto l = addLinha(*d.Guia(), Linha{n++, "01", produto, 20, 10});
            l->put_vToDelete(apagada);
        }
        const int before = script_->messages.size();
        // ValidaGuia returns true only when no local check fails and the guide service accepts.
        EXPECT_EQ(d.ValidaGuia(), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(script_->messages.size(), before + 1);
            EXPECT_EQ(script_->messages.back().text, QString::fromUtf8(c.message));
            EXPECT_EQ(script_->messages.back().title, QStringLiteral("Doro Quillaro"));
            EXPECT_EQ(script_->messages.back().icon, core::dialogs::Icon::Exclamation);
            // A local refusal never creates the guide service.
            EXPECT_EQ(fake->created, 0);
        } else {
            EXPECT_EQ(script_->messages.size(), before);
            // A guide that passes reaches the service exactly once.
            EXPECT_EQ(fake->of("DoValidaGuia").size(), 1u);
        }
    }
}

// A rejection from the service is an array of code and text; -1, -15 and -100 show their message
// (-100 as a critical box), -9 and -55 show nothing, and none of them saves.
TEST_F(GuideDraftTest, CheckResultCodes) {
    addCliente(kCliente);
    struct Case {
        int code;
        bool message;
        core::dialogs::Icon icon;
    };
    const Case cases[] = {{-1, true, core::dialogs::Icon::Exclamation},
                          {-15, true, core::dialogs::Icon::Exclamation},
                          {-100, true, core::dialogs::Icon::Critical},
                          {-9, false, core::dialogs::Icon::None},
                          {-55, false, core::dialogs::Icon::None}};
    for (const Case& c : cases) {
        guidetest::ScopedFakeFacade fake;
        // The fake answers DoValidaGuia with this array in place of an empty result.
        fake->validaGuia = guidetest::Rejection(c.code);
        GuiaDraft d;
        abre(d);
        addLinha(*d.Guia(), C01(1));
        const int before = script_->messages.size();
        EXPECT_FALSE(d.Grava()) << c.code;
        // No header row in any case: a rejected check stops the save before it writes.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Cab"), 0) << c.code;
        ASSERT_EQ(script_->messages.size(), before + (c.message ? 1 : 0)) << c.code;
        if (c.message) {
            EXPECT_EQ(script_->messages.back().text, *MensagemCodigo(c.code)) << c.code;
            EXPECT_EQ(script_->messages.back().title, QStringLiteral("Linha de Produto"));
            EXPECT_EQ(script_->messages.back().icon, c.icon);
        }
    }
}

TEST_F(GuideDraftTest, GuideCheckArguments) {
    Cliente k = kCliente;
    // The customer's network access kind is set to 1 for this guide.
    k.acessoRede = 1;
    const int32_t id = addCliente(k);
    const int32_t n = addGuia(id, "1001", "55",
                              {Linha{1, "01", "C01", 20, 10, "1", "0", {{"04", 150}, {"12", 0}}, 1},
                               Linha{2, "02", "C07", 40, 5, "2", "0"}},
                              vb::DateSerial(2009, 3, 5));
    // The doubled quote is SQL escaping, so the stored reference is REF'9 as p2 expects.
    exec("UPDATE Tbl_Linha SET O_Divisao_Remetente = '1', P_RefCliente = 'REF''9' WHERE N_Linha = 2");
    guidetest::ScopedFakeFacade fake;
    GuiaDraft d;
    abre(d, n, 1);
    // The header is passed to the guide before the check runs.
    d.CabecalhoParaGuia();
    ASSERT_TRUE(d.ValidaGuia());

    std::vector<std::string> members;
    for (const auto& c : fake->calls) members.push_back(c.member);
    // One header call, one product call per line, then the check, in that order.
    EXPECT_EQ(members, (std::vector<std::string>{"PreencheCabecalho", "PreencheProduto", "PreencheProduto",
                                                 "DoValidaGuia"}));
    // The JPP flag is "1" whatever the contract; the date goes as ISO text.
    std::vector<std::string> cab(20);
    // Only three of the twenty header arguments are non-empty here.
    cab[11] = "1";
    cab[15] = "2009-03-05";
    cab[19] = "1";
    EXPECT_EQ(fake->calls[0].args, cab);
    // The lines in the scratch table's order, each with its services as
    // one text, ordered by amount and then code.
    std::vector<std::string> p1(20), p2(20);
    p1[0] = "01"; p1[1] = "C01"; p1[2] = "1"; p1[3] = "10"; p1[4] = "1"; p1[5] = "12,04"; p1[9] = "1";
    p1[15] = "0"; p1[17] = std::to_string(n); p1[18] = "0";
    p2[0] = "02"; p2[1] = "C07"; p2[2] = "2"; p2[3] = "5"; p2[4] = "2"; p2[9] = "0";
    // Index 15 carries the '1' written by the UPDATE above, and 17 the guide number n on both
    // lines.
    p2[15] = "1"; p2[17] = std::to_string(n); p2[18] = "0"; p2[19] = "REF'9";
    EXPECT_EQ(fake->calls[1].args, p1);
    EXPECT_EQ(fake->calls[2].args, p2);
}

// Opening a guide with C01 and C50 lines and a credentialed contract, then removing the C50 line,
// unsets the JPP box and the credential.
TEST_F(GuideDraftTest, LinesListServicesAndRemoval) {
    Cliente k = kCliente;
    k.contratos = {Contrato{"55", true, true, "CRED1"}};
    const int32_t id = addCliente(k);
    const int32_t n = addGuia(id, "1001", "55",
                              {Linha{1, "01", "C01", 20, 10, "1", "0", {{"12", 0}, {"04", 150}}, 1},
                               Linha{3, "01", "C50", 30, 5, "0", "0"}});
    GuiaDraft d;
    abre(d, n, 1);
    ASSERT_EQ(d.Listadas().size(), 2);
    const QStringList& c = d.Listadas()[0].colunas;
    // Each listed line has sixteen columns; code columns show code and description.
    ASSERT_EQ(c.size(), 16);
    EXPECT_EQ(c[0], QStringLiteral("C01. Correio Prioritário"));
    EXPECT_EQ(c[1], QStringLiteral("01. Continente, Açores e Madeira"));
    EXPECT_EQ(c[2], QStringLiteral("20"));
    EXPECT_EQ(c[3], QStringLiteral("10"));
    EXPECT_EQ(c[6], QStringLiteral("1. Pré-Trat Nível 1"));
    EXPECT_EQ(c[11], QString());
    EXPECT_EQ(c[15], QStringLiteral("1"));
    // Total quantity over the listed lines: 10 + 5 = 15.
    EXPECT_EQ(d.QuantidadeTotal(), QStringLiteral("15"));
    EXPECT_TRUE(d.Cab().jpp);
    EXPECT_EQ(d.Cab().nCred, QStringLiteral("CRED1"));
    EXPECT_EQ(d.codCredencial, QStringLiteral("CRED1"));

    // Choosing a line loads its services into Servicos and enables Alterar.
    d.lstLinha_ItemClick(0);
    ASSERT_EQ(d.Servicos().size(), 2);
    QStringList servicos;
    for (const QStringList& s : d.Servicos()) servicos << s[0].left(4) + s[1];
    servicos.sort();
    // Sorted because the order of the service rows is not what is checked; an amount of 150 shows
    // as 1,50.
    EXPECT_EQ(servicos, (QStringList{"04. 1,50", "12. 0,00"}));
    EXPECT_TRUE(d.Ctl().ope[1]);

    // Removing the C50 line clears the JPP box; numbers are never reused.
    d.lstLinha_ItemClick(1);
    // Removes the selected line, the C50 one at index 1.
    d.RemoveLinha();
    EXPECT_EQ(d.Listadas().size(), 1);
    EXPECT_FALSE(d.Cab().jpp);
    EXPECT_EQ(d.Cab().nCred, QString());
    EXPECT_EQ(d.QuantidadeTotal(), QStringLiteral("10"));
    EXPECT_EQ(d.ProximaLinha(), 4);
    EXPECT_TRUE(d.Servicos().isEmpty());

    // An unfinished line is never listed and gets marked for deletion.
    auto blank = d.NovaLinha();
    // A new line takes the next number and the default sender division "0".
    EXPECT_EQ(blank->get_vNLinha(), 4);
    EXPECT_EQ(blank->get_vO_Divisao_Remetente(), "0");
    // FillList marks the unfinished line for deletion and leaves it out of the list.
    d.FillList();
    EXPECT_TRUE(blank->get_vToDelete());
    EXPECT_EQ(d.Listadas().size(), 1);

    // Saved: the removed line and the blank one are gone.
    ASSERT_TRUE(d.Grava());
    // Only the C01 line is left after the save.
    EXPECT_EQ(vb::CLng(scalar("SELECT COUNT(*) FROM Tbl_Linha WHERE N_Req = ?", {n})), 1);
    EXPECT_EQ(vb::CLng(scalar("SELECT Credenciado FROM Tbl_Cab WHERE N_Req = ?", {n})), 0);
    // With no credential the header stores Credenciado 0 and N_Credencial "0".
    EXPECT_EQ(core::Texto(scalar("SELECT N_Credencial FROM Tbl_Cab WHERE N_Req = ?", {n})), QStringLiteral("0"));
}

// With network access kind 2, Alterar is on for the P01 line and off for the C01 line, while
// Remover stays on.
TEST_F(GuideDraftTest, AlterarFollowsTheAccessTypeAndAnEmptyListDisablesIt) {
    Cliente k = kCliente;
    k.acessoRede = 2;
    const int32_t id = addCliente(k);
    const int32_t n = addGuia(id, "1001", "55", {Linha{1, "01", "P01", 20, 10}, C01(2)});
    GuiaDraft d;
    abre(d, n, 1);
    d.lstLinha_ItemClick(0);
    EXPECT_TRUE(d.Ctl().ope[1]);
    d.lstLinha_ItemClick(1);
    EXPECT_FALSE(d.Ctl().ope[1]);
    EXPECT_TRUE(d.Ctl().ope[2]);
    d.RemoveLinha();
    d.lstLinha_ItemClick(0);
    // Removing the second line too leaves the list empty, a total of "0" and both operations off.
    d.RemoveLinha();
    EXPECT_TRUE(d.Listadas().isEmpty());
    EXPECT_EQ(d.QuantidadeTotal(), QStringLiteral("0"));
    EXPECT_FALSE(d.Ctl().ope[1]);
    EXPECT_FALSE(d.Ctl().ope[2]);
}

TEST_F(GuideDraftTest, CustomerAndContractFromTheSelectionList) {
    addCliente(kCliente);
    // Contract 30 is inactive, so the customer's lowest active one is 77, not 88.
    Cliente b{"2002", "Livraria Norte", 1, 0, "4000123", "PORTO", "Porto", "Rua de Cedofeita 5",
              {Contrato{"30", false}, Contrato{"88"}, Contrato{"77"}}};
    const int32_t idB = addCliente(b);

    // The list: one row per customer, with its lowest active contract.
    const auto rows = selectlist::LinhasSelecao(0);
    ASSERT_EQ(rows.size(), 2);
    // The list row holds number, name, contract, address, postal text and the customer id.
    EXPECT_EQ(rows[1], (QStringList{"2002", "Livraria Norte", "77", "Rua de Cedofeita 5", "4000 - 123 - Porto",
                                    QString::number(idB)}));
    EXPECT_EQ(selectlist::LinhasSelecao(1)[1][0], QStringLiteral("77"));

    GuiaDraft d;
    abre(d);
    // The callback stands in for the selection dialog: it gets the list type and text, and writes
    // the chosen row into d.sel.
    d.cmdLista_Click(0, [&](int tipo, const QString& texto) {
        EXPECT_EQ(tipo, 0);
        EXPECT_EQ(texto, QStringLiteral("0"));
        selectlist::EscreveSelecao(0, rows[1], d.sel);
    });
    // The chosen row fills the header, the name picker and the payment options of a kind 1
    // customer.
    EXPECT_EQ(d.Cab().nCliente, QStringLiteral("2002"));
    EXPECT_EQ(d.Cab().nContrato, QStringLiteral("77"));
    EXPECT_EQ(d.Cab().morada, QStringLiteral("Rua de Cedofeita 5"));
    EXPECT_EQ(d.Cab().codPostal, QStringLiteral("4000-123 - PORTO"));
    EXPECT_EQ(d.Nomes()[d.NomeIndex()].nome, QStringLiteral("Livraria Norte"));
    EXPECT_EQ(d.Ctl().pagamento, (std::array<bool, 3>{false, true, false}));
    // The selection is consumed: once applied, sel.idCliente is empty again.
    EXPECT_TRUE(d.sel.idCliente.isEmpty());

    // Closing the list without a choice shows the current customer again.
    d.cmdLista_Click(1, [&](int tipo, const QString& texto) {
        EXPECT_EQ(tipo, 1);
        EXPECT_EQ(texto, QString::number(idB));
    });
    // The callback wrote no selection, so the header keeps customer 2002 and contract 77.
    EXPECT_EQ(d.Cab().nCliente, QStringLiteral("2002"));
    EXPECT_EQ(d.Cab().nContrato, QStringLiteral("77"));
}
