// The guide service's refusals of a line, as the clerk meets them in the
// dialog: "&Confirmar" on a line the service refuses shows the message of
// the refusal's code (a text of its own, or a heading over the values the
// rules allow), and the dialog stays open with nothing written. A code
// without a message shows nothing.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include <map>
#include <set>

#include "linedialog/frmInCon.h"
#include "linedialog/line_queries.h"
#include "linedialog/line_validation.h"
#include "line_fixture.h"

using linedialog::Campo;

namespace {

// What each code shows: its text, or with `valores` the heading the values
// follow (one per line, after " - " where `marcados`).
struct Esperado {
    const char* texto;
    // Icon and title default to the exclamation and "Linha de Produto". Entries give them only
    // when they differ, as with the "Atenção!" title of -17 to -20.
    core::dialogs::Icon icone = core::dialogs::Icon::Exclamation;
    const char* titulo = "Linha de Produto";
    // When set, the text is a heading followed by the values the rules allow, and marcados puts "
    // - " before each one.
    bool valores = false;
    bool marcados = false;
};

const core::dialogs::Icon kCritico = core::dialogs::Icon::Critical;
const core::dialogs::Icon kAviso = core::dialogs::Icon::Exclamation;

// Built once on the first call and shared by both tests. It is keyed by refusal code, so each code
// has at most one expected message.
const std::map<int, Esperado>& Mensagens() {
    static const std::map<int, Esperado> m = {
        {-100, {"Erro Indefinido!", kCritico}},
        {-1, {"Não existe regra para este produto!", kCritico}},
        {-2, {"Erro na zona de taxação, zonas possiveis :", kAviso, "Linha de Produto", true}},
        {-3, {"Erro no escalão de peso, escalões possiveis :", kAviso, "Linha de Produto", true, true}},
        {-4, {"Erro na velocidade, velocidades possiveis :", kAviso, "Linha de Produto", true}},
        {-44, {"Erro na velocidade, velocidades possiveis :\r\n - Codigo 02 Normal - Avião\r\n"}},
        {-5, {"Erro no formato, formatos possiveis :", kAviso, "Linha de Produto", true}},
        {-6, {"O Pré-Tratamento terá que estar", kAviso, "Linha de Produto", true, true}},
        {-7, {"Erro no Desconto, descontos possiveis :", kAviso, "Linha de Produto", true}},
        {-8, {"Erro no Ambito de Distribuição, ambitos possiveis :", kAviso, "Linha de Produto", true}},
        {-9, {"Regras de validação ambiguas!\r\n"}},
        {-10, {"Erro nos Serviços Especiais, Servicos possiveis:", kAviso, "Linha de Produto", true}},
        {-11,
         {"Erro nos Serviços Especiais :\r\nPara ter 2 - Aviso Recepção, 4 - Contra Reembolso ou 5 - Contra Reembolso "
          "Numerário \r\nprecisa de ter 6 - Serviço Especial de Registo."}},
        {-12,
         {"Erro nos Serviços Especiais :\r\nPara ter 2 - Aviso Recepção, 4 - Contra Reembolso ou 5 - Contra Reembolso "
          "Numerário\r\nprecisa de ter 1 - Registo de Saco."}},
        {-13,
         {"Erro nos Serviços Especiais :\r\nOs serviços 3 - Entrega ao Domicilio e 11 - Domicilio Pós-Laboral,\r\nnão "
          "são admitidos em simultâneo."}},
        {-14,
         {"Erro nos Serviços Especiais :\r\nOs serviços 2 - Aviso Recepção ou 4 - Contra Reembolso,\r\nsó são "
          "admitidos para o Serviço Nacional."}},
        {-15,
         {"Erro nos Serviços Especiais :\r\nO serviço 3 - Entrega ao Domicílio,\r\nsó é admitido para o Serviço "
          "Nacional."}},
        {-16,
         {"Erro nos Serviços Especiais :\r\nPara ter 2 - Aviso Recepção,\r\nprecisa de ter 6 - Serviço Especial de "
          "Registo."}},
        {-17, {"O escalão de peso terá de ser igual a 0.", kAviso, "Atenção!"}},
        {-18, {"O escalão de peso deve ser superior a 0.", kAviso, "Atenção!"}},
        {-19, {"O escalão de peso terá de ser igual a 0.", kAviso, "Atenção!"}},
        {-20, {"O escalão de peso deve ser superior a 0 e até 2000.", kAviso, "Atenção!"}},
        {-21,
         {"Erro na Entrega Caracteristica, modalidades de entrega possiveis :", kAviso, "Linha de Produto", true}},
        {-22,
         {"\r\nValores Possiveis: \r\nPara ter 10 - Entrega ao próprio, precisa de ter 2 - Aviso de Recepção. "}},
        {-23, {"\r\nValores Possiveis: \r\nPara ter 7 - Valor Declarado , precisa de ter 10 - Entrega ao próprio. "}},
        {-24,
         {"\r\nValores Possiveis: \r\nO serviço 4 - Contra Reembolso e 5 - Contra Reembolso em Numerario ,\r\nnão "
          "podem coexistir."}},
    };
    return m;
}

// Opens a real frmInCon on a new guide line and fills it in. The stub answers every call with the
// pair [codigo_, "recusa"], so the code the service refuses with is chosen just before each click.
class RefusalsTest : public LineTest {
protected:
    void SetUp() override {
        // Captures the fixture, so codigo_ is read at the moment of each call and not when the
        // stub is set.
        linedialog::SetValidadorDeLinha([this](const linedialog::ValidaProdutoArgs&) {
            return com::Variant(com::Array::FromList({com::Variant(codigo_), com::Variant(std::string("recusa"))}));
        });
        host_.operacao = 1;
        form_ = shell::Instance<frmInCon>();
        form_->Prepara(host_, host_.NovaLinha(), 0);
        form_->show();
        // Product, zone, quantity and weight go in through the window's own controls.
        EscolheNaJanela(form_, "cmbProduto", "C03");
        EscolheNaJanela(form_, "cmbZTax", "01");
        EscreveNaJanela(form_, "txtQuantidade", "10");
        EscreveNaJanela(form_, "txtEscalao", "100");
        // Setup may show messages; only those caused by the click count.
        script_->messages.clear();
    }
    void TearDown() override {
        // form_ is a QPointer, so it is null if the window was destroyed. Sair runs only on a live
        // window, and pending events are processed afterwards.
        if (form_) form_->Sair();
        ProcessEvents();
    }
    // "&Confirmar" with the service refusing the line with `codigo`.
    void Confirma(int codigo) {
        codigo_ = codigo;
        script_->messages.clear();
        Named<QPushButton>(form_, "cmdCom_0")->click();
    }
    // What the message of a code with values shows for the dialog's line.
    QString ComValores(int codigo, const Esperado& e) const {
        _cls_Guia_Linha& linha = *form_->Draft().linha;
        const linedialog::LineValues v{linha.get_vB_Produto(),       linha.get_vA_Zona_Taxacao(),
                                       linha.get_vE_Velocidade(),     linha.get_vF_Formato(),
                                       std::to_string(linha.get_vG_Pre_Tratamento()), linha.get_vH_Descontos(),
                                       linha.get_vN_Ambito_Distrib(), linha.get_vC_Escalao()};
        QString text = QString::fromUtf8(e.texto) + "\r\n";
        for (const QString& valor : linedialog::ValoresPossiveis(codigo, v))
            text += (e.marcados ? QStringLiteral(" - ") : QString()) + valor + "\r\n";
        return text;
    }

    int16_t codigo_ = 0;
    QPointer<frmInCon> form_;
};

// First checks that the dialog's table holds no code twice and exactly the keys of Mensagens. Then
// each code is refused in turn and must show one OK box with its text, icon and title, leaving the
// window open with nothing written.
TEST_F(RefusalsTest, EveryCodeShowsItsMessageAndTheLineStaysOpen) {
    const std::vector<int16_t> tabela = linedialog::CodigosDeRecusa();
    // Every code of the dialog's table has its message here, and no other.
    EXPECT_EQ(std::set<int>(tabela.begin(), tabela.end()).size(), tabela.size()) << "a code twice";
    std::set<int> esperados;
    for (const auto& [codigo, e] : Mensagens()) esperados.insert(codigo);
    EXPECT_EQ(std::set<int>(tabela.begin(), tabela.end()), esperados);

    int comValores = 0;
    for (const int16_t codigo : tabela) {
        SCOPED_TRACE(codigo);
        const auto it = Mensagens().find(codigo);
        // Skips a code the map lacks, so the loop can go on even after the set check above has
        // failed.
        if (it == Mensagens().end()) continue;
        const Esperado& e = it->second;
        Confirma(codigo);
        ASSERT_EQ(script_->messages.size(), 1);
        const core::dialogs::MessageRequest& box = script_->messages.first();
        const QString text = e.valores ? ComValores(codigo, e) : QString::fromUtf8(e.texto);
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.icon, e.icone);
        EXPECT_EQ(box.title, QString::fromUtf8(e.titulo));
        EXPECT_EQ(box.buttons, QVector<int>{core::dialogs::vbOK});
        // More than one "\r\n" means at least one value followed the heading.
        if (e.valores && box.text.count("\r\n") > 1) ++comValores;
        // The window must be live and still loaded, and the host must have made no write.
        ASSERT_TRUE(form_ && !form_->IsUnloaded());
        EXPECT_EQ(host_.gravadas, 0);
    }
    // The line has values to offer for some of them.
    EXPECT_GT(comValores, 0);
}

TEST_F(RefusalsTest, ACodeWithoutAMessageShowsNothing) {
    // Codes outside the table: zero, a positive one, and negatives beside table codes (-25 beside
    // -24, -45 beside -44, -99 and -101 beside -100) or between them (-30).
    for (const int codigo : {0, 1, -25, -30, -45, -99, -101}) {
        SCOPED_TRACE(codigo);
        Confirma(codigo);
        EXPECT_TRUE(script_->messages.isEmpty());
        ASSERT_TRUE(form_ && !form_->IsUnloaded());
        EXPECT_EQ(host_.gravadas, 0);
    }
}

}  // namespace
