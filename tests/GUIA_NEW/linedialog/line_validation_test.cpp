// Line validation as tables: the local rules in their order (first message,
// focus), the per-thousand question, what the guide service receives, and
// the refusal messages with the values the rules allow.
#include <gtest/gtest.h>

#include "linedialog/line_confirm.h"
#include "linedialog/line_load.h"
#include "linedialog/line_services.h"
#include "linedialog/line_validation.h"
#include "line_fixture.h"

using linedialog::Campo;
using linedialog::Foco;
using linedialog::Lista;

namespace {

// Filled by position in the tables, so field order matters: {"C31", "1", "2", "100"} is product,
// quantity, weeks and EC, and the rest keep these defaults, which pass the local rules for C03.
struct Linha {
    const char* produto = "C03";
    const char* quantidade = "1";
    const char* semanas = "0";
    const char* ec = "0";
    const char* campanha = "";
    const char* pt = "0";
    const char* peso = "100";
    int servicos = 0;  // listed special services
};

// The stub records the last arguments, counts calls and returns resposta_, which is an empty
// Variant unless a test sets it.
class ValidationTest : public LineTest {
protected:
    void SetUp() override {
        linedialog::SetValidadorDeLinha([this](const linedialog::ValidaProdutoArgs& a) {
            recebido_ = a;
            ++chamadas_;
            return resposta_;
        });
    }
    // A draft holding the line's values, its working line a blank line of
    // the guide.
    void Monta(const Linha& l) {
        // Starts from a default draft so nothing from the previous case remains.
        draft_ = linedialog::LineDraft();
        draft_.host = &host_;
        // The working line is a new object given the values of a blank line that NovaLinha also
        // adds to the guide. Each Monta therefore leaves one more line, last in the guide's
        // collection.
        draft_.linha = com::QueryRef<_cls_Guia_Linha>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia_Linha));
        com::Ref<_cls_Guia_Linha> blank = host_.NovaLinha();
        draft_.linha->CopyObject(blank);
        auto um = [&](Lista lista, const QString& code) {
            // An empty code gives an empty entry rather than ". x", as in the rows with no
            // product.
            draft_.L(lista).items = {code.isEmpty() ? QString() : code + ". x"};
            draft_.L(lista).index = 0;
        };
        um(Lista::Produto, l.produto);
        um(Lista::ZTax, "01");
        um(Lista::PTratamento, l.pt);
        draft_.C(Campo::Quantidade).text = l.quantidade;
        draft_.C(Campo::Semanas).text = l.semanas;
        draft_.C(Campo::Ec).text = l.ec;
        draft_.C(Campo::CodigoCampanha).text = l.campanha;
        draft_.C(Campo::Escalao).text = l.peso;
        linedialog::FormularioParaLinha(draft_);
        // Each listed service is "06. Registo" with the amount "0,00".
        for (int i = 0; i < l.servicos; ++i) draft_.servicos.push_back({"06. Registo", "0,00"});
    }
    // The first message's text, or an empty string when none was shown.
    QString Primeira() const { return script_->messages.isEmpty() ? QString() : script_->messages.first().text; }

    com::Variant resposta_;
    linedialog::ValidaProdutoArgs recebido_;
    int chamadas_ = 0;
};

// Each row gives a line, the first message the local rules must show (nullptr when the line
// passes) and where the cursor must go. A line breaking two rules shows only the earlier one: {"",
// "0x"} gets the Quantidade character message rather than the product one, and quantity "4x5" with
// weight "12:" names the weight box.
TEST_F(ValidationTest, LocalRulesInTheirOrder) {
    struct {
        Linha linha;
        const char* mensagem;  // nullptr: the line passes
        Foco foco;
    } casos[] = {
        {{"", "0"}, "A quantidade terá de ser superior a 0.", Foco::Nenhum},
        {{"", "1"}, "O produto deve ser preenchido.", Foco::Produto},
        {{"C36", "2"}, "A quantidade terá de ser igual a 1.", Foco::Nenhum},
        {{"C37", "1"}, nullptr, Foco::Nenhum},
        {{"C03", "1", "1"}, "O campo nº semanas só é preenchido para o produto C31 - Vandrel", Foco::Nenhum},
        {{"C03", "1", "0", "5"}, "O campo quantidade EC só é preenchido para o produto C31 - Vandrel", Foco::Nenhum},
        {{"C31", "1", "0", "0"}, "A quantidade EC terá de ser entre 1 e 1100.", Foco::Nenhum},
        {{"C31", "1", "0", "1101"}, "A quantidade EC terá de ser entre 1 e 1100.", Foco::Nenhum},
        {{"C31", "1", "0", "100"}, "A nº de semanas terá de ser entre 1 e 2.", Foco::Nenhum},
        {{"C31", "1", "2", "100"}, nullptr, Foco::Nenhum},
        {{"C45", "1000", "0", "0", ""}, "É obrigatório o preechimento do Código/Autorização de Campanha", Foco::Nenhum},
        {{"C45", "1000", "0", "0", " "}, nullptr, Foco::Nenhum},
        {{"C03", "1", "0", "0", "X"}, "Não deverá estar preenchido o Código/Autorização de Campanha", Foco::Nenhum},
        {{"C03", "1", "0", "0", " "}, nullptr, Foco::Nenhum},
        {{"C07", "1", "0", "0", "", ""},
         "O produto C07, deverá ter o serviço especial 'Tratamento' uma vez que não optou por Pré-Tratamento",
         Foco::Nenhum},
        {{"C07", "1", "0", "0", "", "2"},
         "O produto C07, deverá ter o serviço especial 'Tratamento' uma vez que não optou por Pré-Tratamento",
         Foco::Nenhum},
        {{"C07", "1", "0", "0", "", "2", "100", 1}, nullptr, Foco::Nenhum},
        {{"C07", "1", "0", "0", "", "1"}, nullptr, Foco::Nenhum},
        {{"E03", "999"}, "O produto E03 - Tesmar, tem de ter no minimo a quantidade de 1000 objectos.", Foco::Nenhum},
        {{"E03", "1000"}, nullptr, Foco::Nenhum},
        // A box that takes digits only and holds anything else (pasted, or
        // "/" and ":", which the key filter lets through) is refused first,
        // naming it, the first in the clerk's order; an empty one is not.
        {{"C03", "1.500"}, "O campo Quantidade só pode conter algarismos.", Foco::Quantidade},
        {{"C03", "12ab"}, "O campo Quantidade só pode conter algarismos.", Foco::Quantidade},
        {{"C03", "1/2"}, "O campo Quantidade só pode conter algarismos.", Foco::Quantidade},
        {{"C03", "-1"}, "O campo Quantidade só pode conter algarismos.", Foco::Quantidade},
        {{"", "0x"}, "O campo Quantidade só pode conter algarismos.", Foco::Quantidade},
        {{"C03", ""}, "A quantidade terá de ser superior a 0.", Foco::Nenhum},
        {{"C03", "1500"}, nullptr, Foco::Nenhum},
        {{"C03", "1", "0", "0", "", "0", "2 000"}, "O campo Escalão de Peso só pode conter algarismos.", Foco::Escalao},
        {{"C03", "1", "0", "0", "", "0", "1500"}, nullptr, Foco::Nenhum},
        {{"C03", "4x5", "0", "0", "", "0", "12:"}, "O campo Escalão de Peso só pode conter algarismos.", Foco::Escalao},
        {{"C31", "1", "x", "100"}, "O campo Semanas só pode conter algarismos.", Foco::Semanas},
        {{"C31", "1", "2", "1.00"}, "O campo Quant Ec só pode conter algarismos.", Foco::Ec},
        {{"C03", "1", "0", " 0"}, "O campo Quant Ec só pode conter algarismos.", Foco::Ec},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.linha.produto) + " q" + c.linha.quantidade);
        script_->messages.clear();
        Monta(c.linha);
        // For C31 the EC must lie in 1 to 1100 (0 and 1101 are refused) and the weeks in 1 to 2.
        // E03 needs at least 1000 objects. A campaign of one space counts as filled for C45 and is
        // still accepted for C03.
        const bool ok = linedialog::DoValida(draft_);
        EXPECT_EQ(ok, c.mensagem == nullptr);
        EXPECT_EQ(Primeira(), c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
        if (c.mensagem) {
            // Every local refusal uses the "Atenção!" title and the exclamation icon.
            EXPECT_EQ(script_->messages.first().title, QString::fromUtf8("Atenção!"));
            EXPECT_EQ(script_->messages.first().icon, core::dialogs::Icon::Exclamation);
        }
        // Foco is set only where the table names it, for the empty product and the character
        // checks; other refusals leave Nenhum.
        EXPECT_EQ(draft_.foco, c.foco);
    }
    // A disabled box is the dialog's own: what it holds is not refused.
    script_->messages.clear();
    Monta({"C03", "1"});
    // "-1" in a disabled Semanas box passes, although the same text fails the character check in
    // the enabled rows.
    draft_.C(Campo::Semanas).enabled = false;
    draft_.C(Campo::Semanas).text = QStringLiteral("-1");
    EXPECT_TRUE(linedialog::DoValida(draft_)) << Primeira().toStdString();
    // The weight box is named by its caption, which follows the product.
    script_->messages.clear();
    Monta({"C06", "10", "0", "0", "", "0", "2.500"});
    // Set after Monta; the message then uses this caption in place of "Escalão de Peso".
    draft_.rotuloPeso = QStringLiteral("Peso Total");
    EXPECT_FALSE(linedialog::DoValida(draft_));
    EXPECT_EQ(Primeira(), QString::fromUtf8("O campo Peso Total só pode conter algarismos."));
    EXPECT_EQ(draft_.foco, Foco::Escalao);
}

// The guide total may reach 9.999.999 objects. 9999989 plus 11 makes 10.000.000 and is refused,
// while plus 10 is accepted.
TEST_F(ValidationTest, GuideTotalCountsAChangedLineOnce) {
    const char* kTotal = "A quantidade de objectos por guia não pode ser superior a 9.999.999.";
    host_.total = "9999989";
    Monta({"C03", "11"});
    EXPECT_FALSE(linedialog::DoValida(draft_));
    EXPECT_EQ(Primeira(), QString::fromUtf8(kTotal));
    script_->messages.clear();
    Monta({"C03", "10"});
    EXPECT_TRUE(linedialog::DoValida(draft_));
    // Alterar: the line's old 100 objects are in the total already.
    host_.total = "9999990";
    Monta({"C03", "100"});
    // The guide's last line is the blank one Monta just added; giving it 100 objects makes it the
    // line being altered.
    com::Ref<_cls_Guia_Linha> antiga = host_.guia->get_mColLinha()->ItemAs<_cls_Guia_Linha>(
        host_.guia->get_mColLinha()->Count());
    antiga->put_vD_Quantidade(100);
    // For Alterar the old 100 is taken out of 9999990 before the new quantity goes in. 100 gives
    // 9999990 and passes, while 110 gives 10.000.000 and is refused.
    host_.operacao = 2;
    EXPECT_TRUE(linedialog::DoValida(draft_));
    // DoValida reads the box itself, so no new Monta is needed.
    draft_.C(Campo::Quantidade).text = "110";
    EXPECT_FALSE(linedialog::DoValida(draft_));
}

// A C25 line needs an earlier base line in the guide, and the two weights together must not pass
// 2000 g.
TEST_F(ValidationTest, InsertNeedsItsBasePublication) {
    const QString semBase = QString::fromUtf8(
        "O produto C25 - Encartes tem de ser precedido do produto\r\nC03 - Brasquel, ou C05 - Jornais Pub. "
        "Periodicas, ou C50 - JPP Credenciado,\r\nque será a sua Publicação Base.");
    const QString peso = QString::fromUtf8(
        "A soma do peso do produto C25 - Encartes com a Publicação Base,\r\nnão pode exceder as 2000 gr.");
    Monta({"C25", "1", "0", "0", "", "0", "600"});
    EXPECT_FALSE(linedialog::DoValida(draft_));
    EXPECT_EQ(Primeira(), semBase);
    // A C03 line of 1500 g before it.
    host_.guia = com::QueryRef<_cls_Guia_Cabecalho>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia_Cabecalho));
    com::Ref<_cls_Guia_Linha> c03 = host_.NovaLinha();
    c03->put_vB_Produto("C03");
    c03->put_vC_Escalao(1500);
    struct {
        const char* peso;
        const QString* mensagem;
    } casos[] = {{"600", &peso}, {"500", nullptr}};
    // 1500 + 600 = 2100 is refused, and 1500 + 500 = 2000 is accepted, so the limit itself passes.
    for (const auto& c : casos) {
        script_->messages.clear();
        Monta({"C25", "1", "0", "0", "", "0", c.peso});
        EXPECT_EQ(linedialog::DoValida(draft_), c.mensagem == nullptr);
        EXPECT_EQ(Primeira(), c.mensagem ? *c.mensagem : QString());
    }
    // The base is the last live line: a deleted C03, then a C01.
    c03->put_vToDelete(true);
    host_.NovaLinha()->put_vB_Produto("C01");
    script_->messages.clear();
    Monta({"C25", "1", "0", "0", "", "0", "100"});
    EXPECT_FALSE(linedialog::DoValida(draft_));
    EXPECT_EQ(Primeira(), semBase);
}

// A C40 quantity that is not a multiple of 1000 raises a Yes/No question naming the rounded-up
// amount, so 2500 is taxed as 3000.
TEST_F(ValidationTest, PerThousandQuestionAnsweredYesAndNo) {
    Monta({"C40", "2500"});
    script_->answers = {core::dialogs::vbNo};
    EXPECT_FALSE(linedialog::DoValida(draft_));
    ASSERT_EQ(script_->messages.size(), 1);
    const core::dialogs::MessageRequest& m = script_->messages.first();
    EXPECT_EQ(m.text, QString::fromUtf8("Atenção a quantidade do produto C40. x irá ser taxado em multiplos de 1000.\r\n"
                                        "A quantidade 2500 irá ser taxada como 3000."));
    EXPECT_EQ(m.buttons, (QVector<int>{core::dialogs::vbYes, core::dialogs::vbNo}));
    EXPECT_EQ(draft_.foco, Foco::Quantidade);
    // On No the check stops before the guide service is called, and the cursor goes to the
    // quantity.
    EXPECT_EQ(chamadas_, 0);
    script_->answers = {core::dialogs::vbYes};
    draft_.foco = Foco::Nenhum;
    EXPECT_TRUE(linedialog::DoValida(draft_));
    // On Yes the line reaches the service exactly once.
    EXPECT_EQ(chamadas_, 1);
    script_->messages.clear();
    Monta({"C40", "3000"});
    // 3000 is already a multiple, so no question is asked.
    EXPECT_TRUE(linedialog::DoValida(draft_));
    EXPECT_TRUE(script_->messages.isEmpty());
}

// For C06 the service gets the weight per object: 250 g over 100 objects is 2.5, sent as 2, while
// the line keeps 250. Services go as comma-joined codes, and 04, added with last argument true, is
// left out.
TEST_F(ValidationTest, GuideServiceReceivesTheLineAndLiveServices) {
    Monta({"C06", "100", "0", "0", "", "0", "250"});
    draft_.linha->put_vE_Velocidade("03");
    draft_.linha->put_vF_Formato("04");
    draft_.linha->put_vH_Descontos("02");
    draft_.linha->put_vN_Ambito_Distrib("01");
    draft_.linha->put_vK_Entrega_Sampling("05");
    com::Variant no(false), yes(true);
    draft_.linha->AddSEspecial("02", com::Variant(0), com::Variant(true), no);
    draft_.linha->AddSEspecial("04", com::Variant(500), com::Variant(true), yes);
    draft_.linha->AddSEspecial("06", com::Variant(0), com::Variant(true), no);
    draft_.linha->put_vG_Pre_Tratamento(2);
    ASSERT_TRUE(linedialog::DoValida(draft_));
    EXPECT_EQ(recebido_.produto, "C06");
    EXPECT_EQ(recebido_.zona, "01");
    EXPECT_EQ(recebido_.peso, 2);  // weight per object for C06 ...
    EXPECT_EQ(draft_.linha->get_vC_Escalao(), 250);  // ... the total weight kept after the check
    EXPECT_EQ(recebido_.velocidade, "03");
    EXPECT_EQ(recebido_.formato, "04");
    EXPECT_EQ(recebido_.preTratamento, "2");
    EXPECT_EQ(recebido_.desconto, "02");
    EXPECT_EQ(recebido_.ambito, "01");
    EXPECT_EQ(recebido_.sampling, "05");
    EXPECT_EQ(recebido_.servicos, "02,06");
}

// For -3 the heading is followed by one row per rule for C07 in zone 01, in rule order. Each row
// is " - " followed by "é 0" when both bounds are 0, or otherwise by the range from min to max in
// grams.
TEST_F(ValidationTest, RefusalShowsTheValuesTheRulesAllow) {
    Monta({"C07", "1", "0", "0", "", "1", "100"});
    resposta_ = com::Variant(com::Array::FromList({com::Variant(-3), com::Variant(std::string("peso"))}));
    EXPECT_FALSE(linedialog::DoValida(draft_));
    ASSERT_EQ(script_->messages.size(), 1);
    const QStringList esperado = Coluna(
        "SELECT ' - ' || CASE WHEN v.C_Escalao_Min = 0 AND v.C_Escalao_Max = 0 THEN ' é 0' ELSE ' superior a ' || "
        "v.C_Escalao_Min || ' e até ' || v.C_Escalao_Max || ' g.' END FROM tbl_Validacao v JOIN tbl_Val_ZTaxacao z "
        "ON z.CodValidacao = v.CodValidacao WHERE v.Cod_Produto = 'C07' AND z.CodZtaxacao = '01' ORDER BY "
        "v.CodValidacao");
    // At least one rule must exist, or the comparison would only cover the heading.
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(script_->messages.first().text,
              QString::fromUtf8("Erro no escalão de peso, escalões possiveis :\r\n") + esperado.join("\r\n") + "\r\n");
    EXPECT_EQ(script_->messages.first().title, "Linha de Produto");

    // Codes without a list, and a list without rows (the heading alone).
    struct {
        int code;
        const char* texto;
        core::dialogs::Icon icon;
    } casos[] = {
        {-100, "Erro Indefinido!", core::dialogs::Icon::Critical},
        {-18, "O escalão de peso deve ser superior a 0.", core::dialogs::Icon::Exclamation},
        {-22, "\r\nValores Possiveis: \r\nPara ter 10 - Entrega ao próprio, precisa de ter 2 - Aviso de Recepção. ",
         core::dialogs::Icon::Exclamation},
        {-5, "Erro no formato, formatos possiveis :\r\n", core::dialogs::Icon::Exclamation},
    };
    draft_.linha->put_vE_Velocidade("99");  // no rule: the format list is empty
    for (const auto& c : casos) {
        script_->messages.clear();
        // MostraErroValidacao shows a code's message without calling the service. A code with a
        // list but no rows, -5 here, shows the heading and one "\r\n".
        linedialog::MostraErroValidacao(draft_, static_cast<int16_t>(c.code));
        ASSERT_EQ(script_->messages.size(), 1) << c.code;
        EXPECT_EQ(script_->messages.first().text, QString::fromUtf8(c.texto));
        EXPECT_EQ(script_->messages.first().icon, c.icon);
    }
    script_->messages.clear();
    // -30 has no message, so nothing is shown.
    linedialog::MostraErroValidacao(draft_, -30);
    EXPECT_TRUE(script_->messages.isEmpty());
}

// In Alterar, a listed service while the chooser is disabled makes Confirmar stay open with a
// message, before the guide line is changed or written.
TEST_F(ValidationTest, AServiceTheChooserNoLongerAllowsIsRefusedBeforeTheGuideIsTouched) {
    host_.operacao = 2;
    Monta({"C03", "5"});
    com::Variant no(false);
    draft_.linha->AddSEspecial("06", com::Variant(0), com::Variant(true), no);
    draft_.L(Lista::SEspeciais).enabled = false;
    draft_.servicos = {{"06. Registo", "0,00"}};
    // Confirmar copies the draft again; keep the listed service.
    const com::Ref<_cls_Guia_Linha> naGuia =
        host_.guia->get_mColLinha()->ItemAs<_cls_Guia_Linha>(host_.guia->get_mColLinha()->Count());
    EXPECT_EQ(linedialog::Confirmar(draft_), linedialog::Desfecho::FicaAberto);
    ASSERT_FALSE(script_->messages.isEmpty());
    EXPECT_EQ(script_->messages.last().text,
              QString::fromUtf8("Antes de confirmar, terá de remover o servico especial uma vez que alterou o "
                                "pré-tratmento."));
    // naGuia is the blank line Monta added; its product still being "0" shows the guide was not
    // touched.
    EXPECT_EQ(naGuia->get_vB_Produto(), "0");
    EXPECT_EQ(host_.gravadas, 0);
    // The working line keeps its service for the clerk to remove.
    EXPECT_FALSE(draft_.linha->get_mColSEspecial()->ItemAs<_cls_Guia_SEspecial>(1)->get_vToDelete());
}

// FormataValor writes the two-decimal form of an amount to out, or shows a message and returns
// false, leaving out empty.
TEST_F(ValidationTest, ServiceAmountsAreCheckedAndKeptInWholeCents) {
    struct {
        const char* texto;
        bool ok;
        const char* resultado;
        const char* mensagem;
    } casos[] = {
        {"12,50", true, "12,50", nullptr},
        {"12", true, "12,00", nullptr},
        {"1234567", true, "1234567,00", nullptr},
        {"12,5", false, "", "Valor incorrecto. Terá de colocar duas casas decimais!"},
        {"12,", false, "", "Valor incorrecto. Valor decimal, terá de colocar duas casas decimais!"},
        {"12,505", false, "", "Valor incorrecto. Valor decimal, terá de colocar duas casas decimais!"},
        {"12345678", false, "", "Valor incorrecto. O valor terá de ter 5 numeros na parte inteira e 2 numeros na parte decimal!"},
    };
    // With no comma ",00" is added ("12" becomes "12,00"). One or three decimals, or a trailing
    // comma, are refused. Seven integer digits pass and eight are refused.
    for (const auto& c : casos) {
        script_->messages.clear();
        QString out;
        EXPECT_EQ(linedialog::FormataValor(c.texto, out), c.ok) << c.texto;
        EXPECT_EQ(out, QString(c.resultado)) << c.texto;
        EXPECT_EQ(Primeira(), c.mensagem ? QString::fromUtf8(c.mensagem) : QString()) << c.texto;
        if (c.mensagem) { EXPECT_EQ(script_->messages.first().title, "Linha de Produto"); }
    }
    // MontanteDoTexto reads cents from the comma text. zero is set only when the whole amount is
    // zero, so "0,001" is not zero.
    EXPECT_EQ(linedialog::MontanteDoTexto("12345,67").centimos, 1234567);
    EXPECT_EQ(linedialog::MontanteDoTexto("0,00").centimos, 0);
    EXPECT_TRUE(linedialog::MontanteDoTexto("0,00").zero);
    EXPECT_FALSE(linedialog::MontanteDoTexto("0,001").zero);

    // An amount holding anything but digits and one comma is refused first,
    // whatever its leading digits, and the cursor goes to it.
    const char* const soAlgarismos = "Valor incorrecto. O campo Valor só pode conter algarismos e a vírgula decimal!";
    // Each rule row gives a code, an amount and the expected message: 04 needs more than 0, 01
    // must be 0, and 13 takes 5. The character check comes first and is the only one that moves
    // the cursor, so "0x" on 01 fails on characters rather than the zero rule.
    struct {
        const char* code;
        const char* valor;
        const char* mensagem;
        Foco foco = Foco::Nenhum;
    } regras[] = {
        {"04", "0", "Este Serviço Especial terá que ter um valor superior a 0."},
        {"01", "1,50", "Este Serviço Especial terá que ter um valor nulo."},
        {"01", "0", nullptr},
        {"13", "5", nullptr},
        {"04", "12.50", soAlgarismos, Foco::SEValor},
        {"04", "1x,50", soAlgarismos, Foco::SEValor},
        {"04", "1 250", soAlgarismos, Foco::SEValor},
        {"04", "1/2", soAlgarismos, Foco::SEValor},
        {"04", "12,5,0", soAlgarismos, Foco::SEValor},
        {"04", ",", soAlgarismos, Foco::SEValor},
        {"01", "0x", soAlgarismos, Foco::SEValor},
        {"01", "0.00", soAlgarismos, Foco::SEValor},
        {"04", "1500", nullptr},
    };
    for (const auto& r : regras) {
        SCOPED_TRACE(std::string(r.code) + " " + r.valor);
        script_->messages.clear();
        draft_.foco = Foco::Nenhum;
        draft_.C(Campo::SEValor).text = r.valor;
        // The amount is given both in the box and as MontanteDoTexto parses it.
        EXPECT_EQ(linedialog::ValidaValorServico(draft_, r.code, linedialog::MontanteDoTexto(r.valor)),
                  r.mensagem == nullptr)
            << r.code;
        EXPECT_EQ(Primeira(), r.mensagem ? QString::fromUtf8(r.mensagem) : QString());
        if (r.mensagem) {
            // On refusal the box keeps the text as typed.
            EXPECT_EQ(draft_.Texto(Campo::SEValor), QString::fromUtf8(r.valor)) << "the box as it was";
        }
        EXPECT_EQ(draft_.foco, r.foco);
    }
}

}  // namespace
