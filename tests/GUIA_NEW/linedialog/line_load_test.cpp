// The product list, the "Alterar" load that re-runs the cascade, the two
// form-to-line copies and the special services of the working line.
#include <gtest/gtest.h>

#include "linedialog/line_cascade.h"
#include "linedialog/line_confirm.h"
#include "linedialog/line_load.h"
#include "linedialog/line_services.h"
#include "linedialog/line_validation.h"
#include "line_fixture.h"

using linedialog::Campo;
using linedialog::Lista;

namespace {

// Runs Novo once per combination of the host's preAtivo, jpp and access type. It checks the
// product list against the table's active codes, filtered the same way, and then the state every
// later field of a new line starts in.
TEST_F(LineTest, ProductListFollowsPaymentJppAndAccessType) {
    // The expected list starts from every active product in code order, and each case filters its
    // own copy.
    const QStringList ativos = Coluna("SELECT Codigo FROM Tbl_B_Produto WHERE Activo <> 0 ORDER BY Codigo");
    struct {
        bool preAtivo, jpp;
        const char* tipo;
    } casos[] = {{true, false, "0"}, {false, true, "1"}, {false, false, "2"}, {true, true, "2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + (c.preAtivo ? " pre" : "") + (c.jpp ? " jpp" : ""));
        host_.preAtivo = c.preAtivo;
        host_.jpp = c.jpp;
        host_.tipo = c.tipo;
        // The host flags are set first, so the list that Novo builds reflects this case.
        Novo();
        QStringList esperado;
        // C12 is left out when the host is pre-active and C50 when it is not jpp; the table's
        // order is kept.
        for (const QString& code : ativos) {
            if (c.preAtivo && code == "C12") continue;
            if (!c.jpp && code == "C50") continue;
            esperado << code;
        }
        // Type "2" keeps only the entries from position 33 on of the filtered list. Any other type
        // drops the codes that start with 'P'.
        if (QString(c.tipo) == "2") esperado = esperado.mid(33);
        else esperado.removeIf([](const QString& s) { return s.startsWith('P'); });
        QStringList codes = Codigos(Lista::Produto);
        // Outside type "2" the dialog's first entry comes back with an empty code while the table
        // lists it as "0", so it is renamed before the whole lists are compared.
        if (QString(c.tipo) != "2" && !codes.isEmpty() && codes.first().isEmpty()) codes.first() = "0";  // the empty entry
        EXPECT_EQ(codes, esperado);
        // A non-empty list selects its first entry; an empty one selects nothing (-1).
        EXPECT_EQ(draft_.L(Lista::Produto).index, draft_.L(Lista::Produto).Count() > 0 ? 0 : -1);
        // The division box is enabled for every access type but "0".
        EXPECT_EQ(draft_.divisaoEnabled, QString(c.tipo) != "0");
        EXPECT_FALSE(draft_.divisaoMarcada);  // a new line's division is "0"
        // A new line opens with every field after the product disabled.
        EXPECT_FALSE(draft_.L(Lista::ZTax).enabled);
        EXPECT_FALSE(draft_.C(Campo::Escalao).enabled);
        // The weight box is disabled yet already holds "1".
        EXPECT_EQ(draft_.Texto(Campo::Escalao), "1");
        EXPECT_FALSE(draft_.L(Lista::Velocidade).enabled);
        EXPECT_EQ(draft_.L(Lista::Velocidade).index, -1);
        EXPECT_FALSE(draft_.adicionarEnabled);
    }
}

TEST_F(LineTest, WeightKeptForTheCheck) {
    struct {
        const char *produto, *peso, *qtd;
        int32_t formulario, sincroniza;
    } casos[] = {
        {"C12", "1500", "100", 15, 15}, {"C12", "6000", "100", 6000, 60}, {"C06", "1000", "0", 1000, 1000},
        {"P10", "2500", "2", 1250, 2500}, {"C07", "2500", "2", 2500, 2500}, {"C06", "250", "100", 2, 2},
        {"C06", "350", "100", 4, 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.produto) + " " + c.peso + "/" + c.qtd);
        EXPECT_EQ(linedialog::EscalaoDaLinha(c.produto, c.peso, c.qtd), c.formulario);
        Novo();
        // A one-entry list selected at index 0 makes the code before ". " the draft's product.
        draft_.L(Lista::Produto).items = {QString(c.produto) + ". x"};
        draft_.L(Lista::Produto).index = 0;
        draft_.C(Campo::Escalao).text = c.peso;
        draft_.C(Campo::Quantidade).text = c.qtd;
        linedialog::SincronizaLinha(draft_);
        EXPECT_EQ(draft_.linha->get_vC_Escalao(), c.sincroniza);
    }
}

TEST_F(LineTest, FormToLineValues) {
    Novo();
    Escolhe(Lista::Produto, "C06");
    Escolhe(Lista::ZTax, "03");
    draft_.C(Campo::RefClie).text = "R1";
    // On the first copy the reference box goes to the line and the unticked division is written as
    // "2".
    linedialog::FormularioParaLinha(draft_);
    EXPECT_EQ(draft_.linha->get_vRefCli(), "R1");
    EXPECT_EQ(draft_.linha->get_vO_Divisao_Remetente(), "2");
    // An emptied reference keeps the line's; a ticked division writes "1".
    draft_.C(Campo::RefClie).text.clear();
    draft_.divisaoMarcada = true;
    // C06: the contents text only with service 06 or no service at all.
    draft_.L(Lista::Conteudo).items = {"01. Conteudo"};
    draft_.L(Lista::Conteudo).index = 0;
    linedialog::FormularioParaLinha(draft_);
    EXPECT_EQ(draft_.linha->get_vRefCli(), "R1");
    EXPECT_EQ(draft_.linha->get_vO_Divisao_Remetente(), "1");
    EXPECT_EQ(draft_.linha->get_vConteudo(), "01. Conteudo");
    com::Variant no(false);
    // Service 04 on the line makes the next copy write an empty contents text.
    draft_.linha->AddSEspecial("04", com::Variant(100), com::Variant(true), no);
    linedialog::FormularioParaLinha(draft_);
    EXPECT_EQ(draft_.linha->get_vConteudo(), "");
    // Adding 06 brings the text back even though 04 is still on the line.
    draft_.linha->AddSEspecial("06", com::Variant(0), com::Variant(true), no);
    linedialog::FormularioParaLinha(draft_);
    EXPECT_EQ(draft_.linha->get_vConteudo(), "01. Conteudo");
    // Pre-treatment by the entry's first character; the silent copy reads words.
    struct {
        const char* entrada;
        int16_t formulario, sincroniza;
    } pts[] = {{"8. Base", 8, 2}, {"3. Outro", 0, 2}, {"1. Verdadeiro", 1, 1}, {"", 0, 0}};
    // Each entry goes through both copies in turn. "8. Base" gives 8 from the form copy and 2 from
    // the silent one, "3. Outro" gives 0 then 2, "1. Verdadeiro" gives 1 both times, and an empty
    // entry gives 0 both times.
    for (const auto& p : pts) {
        draft_.L(Lista::PTratamento).items = {p.entrada};
        draft_.L(Lista::PTratamento).index = 0;
        linedialog::FormularioParaLinha(draft_);
        EXPECT_EQ(draft_.linha->get_vG_Pre_Tratamento(), p.formulario) << p.entrada;
        linedialog::SincronizaLinha(draft_);
        EXPECT_EQ(draft_.linha->get_vG_Pre_Tratamento(), p.sincroniza) << p.entrada;
    }
}

// Enters a line through the cascade, confirms it into the guide and loads it
// again for "Alterar": every list shows the line's own code.
TEST_F(LineTest, AlterarLoadsTheLinesOwnCodesAndServices) {
    // The stub answers every line with an empty Variant, which Confirmar accepts and closes on.
    linedialog::SetValidadorDeLinha([](const linedialog::ValidaProdutoArgs&) { return com::Variant(); });
    host_.tipo = "1";
    struct {
        const char *produto, *zona, *peso, *qtd;
    } casos[] = {{"C07", "05", "100", "50"}, {"C06", "03", "2500", "100"}, {"C13", "44", "100", "3"},
                 {"C03", "03", "500", "7"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.produto);
        // Cleared per case so that the message printed when Confirmar does not close belongs to
        // this case.
        script_->messages.clear();
        Novo();
        Escolhe(Lista::Produto, c.produto);
        Escolhe(Lista::ZTax, c.zona);
        draft_.C(Campo::Quantidade).text = c.qtd;
        draft_.C(Campo::Escalao).text = c.peso;
        // Leaving the weight box carries the cascade on from the weight, as tabbing out of it
        // would.
        linedialog::SaidaDoCampo(draft_, Campo::Escalao);
        // Index 0 of the chooser cannot be added, so a service is added only when a second entry
        // exists and the add button is on; the amount "0" goes with it.
        if (draft_.L(Lista::SEspeciais).Count() >= 2 && draft_.adicionarEnabled) {
            draft_.L(Lista::SEspeciais).index = 1;
            draft_.C(Campo::SEValor).text = "0";
            linedialog::AdicionarServico(draft_);
        }
        draft_.C(Campo::RefClie).text = "REF";
        // The lists and listed services are copied before Confirmar so the reload can be compared
        // against what was shown.
        const auto snapshot = draft_.listas;
        const auto servicos = draft_.servicos;
        ASSERT_EQ(linedialog::Confirmar(draft_), linedialog::Desfecho::Fecha) << script_->messages.value(0).text.toStdString();
        // The confirmed line is the last of the guide's collection, whose items are numbered from
        // 1, so Count() is the last index.
        com::Ref<_cls_Guia_Linha> naGuia =
            host_.guia->get_mColLinha()->ItemAs<_cls_Guia_Linha>(host_.guia->get_mColLinha()->Count());
        EXPECT_EQ(naGuia->get_vB_Produto(), c.produto);
        EXPECT_EQ(naGuia->get_vC_Escalao(), std::stoi(c.peso));

        linedialog::LineDraft outro;
        outro.host = &host_;
        // A separate draft on the same host, with operacao 2 set before RequestParam, so the load
        // takes the Alterar path and carries no state from the first draft.
        host_.operacao = 2;
        linedialog::RequestParam(outro, naGuia);
        // Every list the cascade fills must show the same selected text as at confirm time.
        for (Lista l : {Lista::Produto, Lista::ZTax, Lista::Velocidade, Lista::Formato, Lista::Desconto,
                        Lista::Sampling, Lista::Ambito, Lista::Conteudo}) {
            EXPECT_EQ(outro.L(l).Text(), snapshot[static_cast<int>(l)].Text()) << static_cast<int>(l);
        }
        EXPECT_EQ(outro.Texto(Campo::Escalao), c.peso);
        EXPECT_EQ(outro.Texto(Campo::Quantidade), c.qtd);
        EXPECT_EQ(outro.Texto(Campo::RefClie), "REF");
        // The loading flag is down once RequestParam returns.
        EXPECT_FALSE(outro.aCarregar);
        ASSERT_EQ(outro.servicos.size(), servicos.size());
        // Services must match by text and in the same order.
        for (size_t i = 0; i < servicos.size(); ++i) EXPECT_EQ(outro.servicos[i].texto, servicos[i].texto);
    }
}

// Loading a line records its pre-treatment, and a later line loaded with -1 takes the recorded
// value.
TEST_F(LineTest, PreTreatmentOfALineWithoutOneComesFromTheLastLoaded) {
    host_.operacao = 2;
    com::Ref<_cls_Guia_Linha> com2 = host_.NovaLinha();
    com2->put_vB_Produto("C07");
    com2->put_vG_Pre_Tratamento(2);
    linedialog::RequestParam(draft_, com2);
    EXPECT_EQ(linedialog::PreTratamentoAnterior(), "2");
    com::Ref<_cls_Guia_Linha> sem = host_.NovaLinha();
    sem->put_vB_Produto("C07");
    sem->put_vG_Pre_Tratamento(-1);
    linedialog::LineDraft outro;
    outro.host = &host_;
    // outro is a new draft, so the 2 comes from what the earlier load recorded and not from
    // draft_.
    linedialog::RequestParam(outro, sem);
    EXPECT_EQ(outro.linha->get_vG_Pre_Tratamento(), 2);
}

// Walks the chooser for C10 in zone 31 under access type "1": the first entry is refused, then 04
// is added with an amount, removed, re-added and finally dropped by a zone change.
TEST_F(LineTest, SpecialServicesAddRemoveAndRevive) {
    host_.tipo = "1";
    Novo();
    Escolhe(Lista::Produto, "C10");
    Escolhe(Lista::ZTax, "31");
    ASSERT_TRUE(draft_.adicionarEnabled);
    // At least three entries, so a real service exists besides the first.
    ASSERT_GE(draft_.L(Lista::SEspeciais).Count(), 3);
    // The first entry can never be added.
    draft_.L(Lista::SEspeciais).index = 0;
    linedialog::AdicionarServico(draft_);
    EXPECT_EQ(script_->messages.value(0).text, QString::fromUtf8("Terá de seleccionar um servico especial."));
    EXPECT_EQ(script_->messages.value(0).title, QString::fromUtf8("Atenção"));
    // A service with an amount: listed with its money text, gone from the chooser.
    int idx = -1;
    // Starts at 1 to skip the entry that cannot be added. idx stays -1 if 04 is absent, which the
    // next assert catches.
    for (int i = 1; i < draft_.L(Lista::SEspeciais).Count(); ++i)
        if (linedialog::ExtraiCodigo(draft_.L(Lista::SEspeciais).items[i]) == "04") idx = i;
    ASSERT_GT(idx, 0) << "service 04 offered for C10/31";
    draft_.L(Lista::SEspeciais).index = idx;
    draft_.C(Campo::SEValor).text = "12345,67";
    linedialog::AdicionarServico(draft_);
    ASSERT_EQ(draft_.servicos.size(), 1u);
    EXPECT_TRUE(draft_.servicos[0].texto.startsWith("04. "));
    EXPECT_EQ(draft_.servicos[0].valor, "12345,67");
    // After adding, the amount box goes back to "0" and the chooser to its first entry, and 04 is
    // no longer offered.
    EXPECT_EQ(draft_.Texto(Campo::SEValor), "0");
    EXPECT_FALSE(Codigos(Lista::SEspeciais).contains("04"));
    EXPECT_EQ(draft_.L(Lista::SEspeciais).index, 0);
    auto col = draft_.linha->get_mColSEspecial();
    ASSERT_EQ(col->Count(), 1);
    // On the working line the amount is kept as whole cents, so "12345,67" becomes "1234567".
    EXPECT_EQ(col->ItemAs<_cls_Guia_SEspecial>(1)->get_vValor(), "1234567");
    // Removed: offered again; added again: the same entry with the new amount.
    draft_.servicoSeleccionado = 0;
    linedialog::RemoverServico(draft_);
    EXPECT_TRUE(draft_.servicos.empty());
    EXPECT_TRUE(Codigos(Lista::SEspeciais).contains("04"));
    // The chooser was rebuilt on removal, so the index of 04 is looked up again.
    draft_.L(Lista::SEspeciais).index = static_cast<int>(Codigos(Lista::SEspeciais).indexOf("04"));
    draft_.C(Campo::SEValor).text = "12";
    linedialog::AdicionarServico(draft_);
    // Re-adding reuses the line's existing entry: there is still one item, its delete mark is
    // cleared and its amount "12" is stored as "1200".
    ASSERT_EQ(col->Count(), 1);
    EXPECT_FALSE(col->ItemAs<_cls_Guia_SEspecial>(1)->get_vToDelete());
    EXPECT_EQ(col->ItemAs<_cls_Guia_SEspecial>(1)->get_vValor(), "1200");
    // Choosing another zone runs the format step: the line's services go.
    Escolhe(Lista::ZTax, "32");
    EXPECT_TRUE(draft_.servicos.empty());
    // The line's entry is only marked for deletion; the collection still holds it.
    EXPECT_TRUE(col->ItemAs<_cls_Guia_SEspecial>(1)->get_vToDelete());
}

}  // namespace

namespace {

// Loads a C03 line with service 06 for Alterar, runs Limpar, picks C03 again and confirms. The
// listed services are gone, the line's own entries end marked for deletion, and there is one
// write.
TEST_F(LineTest, LimparOnAChangedLineDropsItsServices) {
    linedialog::SetValidadorDeLinha([](const linedialog::ValidaProdutoArgs&) { return com::Variant(); });
    host_.tipo = "1";
    host_.operacao = 2;
    com::Ref<_cls_Guia_Linha> linha = host_.NovaLinha();
    linha->put_vB_Produto("C03");
    linha->put_vA_Zona_Taxacao("03");
    linha->put_vD_Quantidade(4);
    linha->put_vC_Escalao(500);
    com::Variant no(false);
    linha->AddSEspecial("06", com::Variant(0), com::Variant(false), no);
    linedialog::RequestParam(draft_, linha);
    ASSERT_EQ(draft_.servicos.size(), 1u);
    linedialog::Limpar(draft_);
    EXPECT_TRUE(draft_.servicos.empty());
    // Limpar puts the product list back on its first entry, so a product has to be chosen again
    // before Confirmar.
    EXPECT_EQ(draft_.L(Lista::Produto).index, 0);
    Escolhe(Lista::Produto, "C03");
    ASSERT_EQ(linedialog::Confirmar(draft_), linedialog::Desfecho::Fecha);
    auto col = linha->get_mColSEspecial();
    // The collection is numbered from 1, and every entry the line had must carry the delete mark.
    for (int32_t i = 1; i <= col->Count(); ++i) EXPECT_TRUE(col->ItemAs<_cls_Guia_SEspecial>(i)->get_vToDelete());
    // gravadas counts the host's writes; there must be exactly one here.
    EXPECT_EQ(host_.gravadas, 1);
}

}  // namespace

namespace {

TEST_F(LineTest, AlterarLoadSelectsPreTreatmentAndDivisionByTheLinesRules) {
    // An access type other than 0, 1 or 2 keeps every product and labels the
    // code "0", so the rule for "P" products (their code even when 0) shows.
    host_.tipo = "3";
    host_.operacao = 2;
    struct {
        const char *produto, *zona;
        int16_t pt;
        const char *divisao, *velocidade;
        const char* ptEsperado;  // code selected in the pre-treatment list
        bool marcada;
    } casos[] = {
        {"P09", "01", 0, "1", "0", "0", true},    // "P": its code, 0 included
        {"C07", "05", 0, "0", "0", "1", false},   // "C" with 0: the empty code, absent: the cascade's first stays
        {"C07", "05", 2, "2", "-1", "2", false},  // "C" with 2: its own code
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.produto) + " pt " + std::to_string(c.pt));
        // Each case builds a fresh guide line and a fresh draft, so no selection carries over
        // between cases.
        com::Ref<_cls_Guia_Linha> l = host_.NovaLinha();
        l->put_vB_Produto(c.produto);
        l->put_vA_Zona_Taxacao(c.zona);
        l->put_vC_Escalao(100);
        l->put_vD_Quantidade(3);
        l->put_vG_Pre_Tratamento(c.pt);
        // A division of "1" ticks the box; "0" and "2" leave it unticked.
        l->put_vO_Divisao_Remetente(c.divisao);
        l->put_vE_Velocidade(c.velocidade);
        linedialog::LineDraft d;
        d.host = &host_;
        linedialog::RequestParam(d, l);
        ASSERT_EQ(d.Codigo(Lista::Produto), c.produto);
        EXPECT_EQ(d.Codigo(Lista::ZTax), c.zona);
        EXPECT_EQ(d.divisaoMarcada, c.marcada);
        QStringList pts;
        for (const QString& item : d.L(Lista::PTratamento).items) pts << linedialog::ExtraiCodigo(item);
        // The expected code must be in the pre-treatment list at all; on failure the list's codes
        // are printed, comma-joined.
        ASSERT_TRUE(pts.contains(c.ptEsperado)) << pts.join(",").toStdString();
        EXPECT_EQ(d.Codigo(Lista::PTratamento), c.ptEsperado);
        EXPECT_EQ(d.Texto(Campo::Escalao), "100");
        EXPECT_EQ(d.Texto(Campo::Quantidade), "3");
    }
}

}  // namespace
