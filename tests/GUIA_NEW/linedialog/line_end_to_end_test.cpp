// End to end through the dialog's window and the real guide service: three
// lines entered with special services, one changed, one removed, the guide
// saved and read back; the stored rows are what the clerk entered.
#include <gtest/gtest.h>

#include <QPushButton>

#include <map>

#include "linedialog/frmInCon.h"
#include "linedialog/line_load.h"
#include "line_fixture.h"
#include "vb/datetime.h"

namespace {

// A special service code and the amount typed for it, with a comma as the decimal sign.
struct Servico {
    const char* code;
    const char* valor;
};

// What the clerk types for one line. On a change only the quantity, the services and the reference
// are typed.
struct Entrada {
    const char* produto;
    const char* zona;
    const char* peso;
    const char* quantidade;
    std::vector<Servico> servicos;
    const char* ref;
};

class EndToEndTest : public LineTest {
protected:
    // Opens the dialog on `linha`, enters `e`, confirms; true when it closed.
    bool Entra(com::Ref<_cls_Guia_Linha> linha, int operacao, const Entrada& e) {
        QPointer<frmInCon> f = AbreJanela(operacao, linha);
        if (operacao == 1) {
            EscolheNaJanela(f, "cmbProduto", e.produto);
            EscolheNaJanela(f, "cmbZTax", e.zona);
            // The quantity is typed before the weight, the same order Prepara uses on a draft.
            EscreveNaJanela(f, "txtQuantidade", e.quantidade);
            EscreveNaJanela(f, "txtEscalao", e.peso);
        } else {
            EscreveNaJanela(f, "txtQuantidade", e.quantidade);
        }
        for (const Servico& s : e.servicos) ServicoNaJanela(f, s.code, s.valor);
        EscreveNaJanela(f, "txtRefClie", e.ref);
        Named<QPushButton>(f, "cmdCom_0")->click();
        ProcessEvents();
        const bool closed = !f || f->IsUnloaded();
        if (!closed) f->Sair();
        ProcessEvents();
        return closed;
    }
};

// Request number 41 goes into all three number fields, and the header is read back by that number
// after saving.
TEST_F(EndToEndTest, LinesEnteredChangedAndRemovedAreStoredAsEntered) {
    host_.tipo = "1";
    host_.jpp = true;
    _cls_Guia_Cabecalho& g = *host_.guia;
    g.put_vNReq(41);
    g.put_vNReq2(41);
    g.put_vNIDReqAnual(41);
    g.put_iId_Cliente(1);
    g.put_vCodCliente("1001");
    g.put_vCodContrato("55");
    g.put_vDReq(vb::DateSerial(2026, 12, 14));

    const Entrada entradas[] = {
        {"C03", "03", "500", "7", {}, "A1"},
        {"C06", "03", "2500", "100", {{"06", "0"}}, "B2"},
        {"C10", "31", "100", "2", {{"01", "0"}, {"04", "12,50"}}, "C3"},
    };
    std::vector<com::Ref<_cls_Guia_Linha>> linhas;
    for (const Entrada& e : entradas) {
        SCOPED_TRACE(e.produto);
        linhas.push_back(host_.NovaLinha());
        ASSERT_TRUE(Entra(linhas.back(), 1, e)) << messageTexts().join(" | ").toStdString();
    }
    EXPECT_EQ(host_.gravadas, 3);
    // Change the second: 200 objects and one more service.
    ASSERT_TRUE(Entra(linhas[1], 2, {"C06", "03", "", "200", {{"04", "3,00"}}, "B2"}))
        << messageTexts().join(" | ").toStdString();
    // Remove the first (not stored yet: it goes from the guide).
    g.RemoveLinha(1);
    g.DoSave();

    // A new header object read with SelectMe(41) gives the stored rows, independent of the
    // in-memory guide.
    auto r = com::QueryRef<_cls_Guia_Cabecalho>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia_Cabecalho));
    r->SelectMe(41);
    ASSERT_EQ(r->get_mColLinha()->Count(), 2);
    struct Esperado {
        const char* produto;
        int32_t peso, quantidade;
        std::map<std::string, std::string> servicos;
        const char* ref;
    } esperado[] = {{"C06", 2500, 200, {{"06", "0"}, {"04", "300"}}, "B2"},
                    {"C10", 100, 2, {{"01", "0"}, {"04", "1250"}}, "C3"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(esperado[i].produto);
        auto l = r->get_mColLinha()->ItemAs<_cls_Guia_Linha>(i + 1);
        auto entered = linhas[i + 1];
        EXPECT_EQ(l->get_vB_Produto(), esperado[i].produto);
        EXPECT_EQ(l->get_vC_Escalao(), esperado[i].peso);
        EXPECT_EQ(l->get_vD_Quantidade(), esperado[i].quantidade);
        EXPECT_EQ(l->get_vRefCli(), esperado[i].ref);
        // Every code as the dialog wrote it into the guide.
        EXPECT_EQ(l->get_vA_Zona_Taxacao(), entered->get_vA_Zona_Taxacao());
        EXPECT_EQ(l->get_vE_Velocidade(), entered->get_vE_Velocidade());
        EXPECT_EQ(l->get_vF_Formato(), entered->get_vF_Formato());
        EXPECT_EQ(l->get_vG_Pre_Tratamento(), entered->get_vG_Pre_Tratamento());
        EXPECT_EQ(l->get_vH_Descontos(), entered->get_vH_Descontos());
        EXPECT_EQ(l->get_vK_Entrega_Sampling(), entered->get_vK_Entrega_Sampling());
        EXPECT_EQ(l->get_vN_Ambito_Distrib(), entered->get_vN_Ambito_Distrib());
        // Stored as "2" on both lines, although NovaLinha creates each line with division "0".
        EXPECT_EQ(l->get_vO_Divisao_Remetente(), "2");
        std::map<std::string, std::string> servicos;
        auto col = l->get_mColSEspecial();
        for (int32_t k = 1; k <= col->Count(); ++k) {
            auto s = col->ItemAs<_cls_Guia_SEspecial>(k);
            servicos[s->get_vCodigoServicoEspecial()] = s->get_vValor();
        }
        EXPECT_EQ(servicos, esperado[i].servicos);
    }
}

}  // namespace
