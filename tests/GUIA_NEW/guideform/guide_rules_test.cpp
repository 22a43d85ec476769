// The guide form's rules that need no database: the pre-treatment column,
// the sender-division column, when "&Alterar" may change a line, the postal
// line of the selection list, the check's result messages and the print
// result.
#include <gtest/gtest.h>

#include "selectlist/frmDoSelect.h"
#include "guideform/guide_draft.h"
#include "guideform/guide_print.h"
#include "shell/qt_dialogs.h"

using namespace guideform;

// T is the text the column shows when pre-treatment applies; the function returns it, "0" or
// empty.
TEST(GuideRules, PreTreatmentColumn) {
    const QString T = QStringLiteral("1. Com pré-tratamento");
    struct Case {
        int g;
        const char* produto;
        const char* zona;  // the zone column's text
        QString expected;
    };
    const Case cases[] = {
        {-1, "C01", "02. Nacional", ""},     // negative: empty
        {1, "P01", "01. Local", "0"},         // P in zone 01
        {1, "P01", "02. Nacional", T},        // P elsewhere
        {1, "P01", "", T},                    // P without zone
        {1, "C10", "31. Zona 31", ""},        // C10 exceptions
        {1, "C10", "45. Zona 45", ""},
        {1, "C10", "02. Nacional", T},
        {1, "C10", "01. Local", ""},          // step 5
        {1, "C20", "42. Zona 42", ""},
        {1, "C20", "31. Zona 31", T},
        {1, "C36", "06. Zona 06", ""},
        {1, "C37", "10. Zona 10", ""},
        {1, "C37", "11. Zona 11", T},
        {1, "C30", "01. Local", ""},          // step 5 only
        {1, "C40", "01. Local", ""},
        {1, "C01", "01. Local", T},           // other C products keep it
        {1, "E03", "02. Nacional", ""},       // neither P nor C
        {0, "C01", "02. Nacional", T},
    };
    // A failure names the case's g, product and zone.
    for (const Case& c : cases)
        EXPECT_EQ(ColunaPreTratamento(c.g, QString::fromLatin1(c.produto), QString::fromUtf8(c.zona), T), c.expected)
            << c.g << " " << c.produto << " " << c.zona;
}

// Checks that only "1" and "2" have a sender-division text. For a new line, "1" and "2" both start
// the division at "1".
TEST(GuideRules, SenderDivisionColumnAndNewLineDivision) {
    EXPECT_EQ(ColunaDivisaoRemetente("1"), QStringLiteral("Sim"));
    EXPECT_EQ(ColunaDivisaoRemetente("2"), QStringLiteral("Não"));
    for (const char* v : {"0", "", "3", "x"}) EXPECT_EQ(ColunaDivisaoRemetente(QString::fromLatin1(v)), QString()) << v;
    EXPECT_EQ(DivisaoInicial("0"), QStringLiteral("0"));
    EXPECT_EQ(DivisaoInicial("1"), QStringLiteral("1"));
    EXPECT_EQ(DivisaoInicial("2"), QStringLiteral("1"));
    EXPECT_EQ(DivisaoInicial("3"), QString());
    EXPECT_EQ(DivisaoInicial(""), QString());
}

// In these cases a P product allows changing only with type "2", and a C product only with "0" or
// "1". Type "3" and an empty type never allow it.
TEST(GuideRules, AlterarEnabling) {
    struct Case {
        const char* produto;
        const char* tipo;
        bool enabled;
    };
    const Case cases[] = {
        {"P01. Acesso Base", "0", false}, {"C01. Correio", "0", true},  {"P01. Acesso Base", "1", false},
        {"C01. Correio", "1", true},      {"P01. Acesso Base", "2", true}, {"C01. Correio", "2", false},
        {"P01. Acesso Base", "3", false}, {"C01. Correio", "3", false},  {"C01. Correio", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlterarPermitido(QString::fromLatin1(c.produto), QString::fromLatin1(c.tipo)), c.enabled)
            << c.produto << " / " << c.tipo;
}

// A seven-digit code splits 4 and 3: 1000001 gives 1000 - 001. A four-digit code gives only its
// first part. A shorter code loses the number but keeps the " - " before the locality.
TEST(GuideRules, PostalLine) {
    EXPECT_EQ(selectlist::LinhaPostal("1000001", "Lisboa"), QStringLiteral("1000 - 001 - Lisboa"));
    EXPECT_EQ(selectlist::LinhaPostal("1000", "Lisboa"), QStringLiteral("1000 - Lisboa"));
    EXPECT_EQ(selectlist::LinhaPostal("100", "Lisboa"), QStringLiteral(" - Lisboa"));
    EXPECT_EQ(selectlist::LinhaPostal("", ""), QStringLiteral(" - "));
}

// MensagemCodigo returns the text for a check code, or nothing, and writes the message box style
// through the pointer.
TEST(GuideRules, CheckResultMessages) {
    struct Case {
        int code;
        const char* text;  // nullptr: no message
        int icon;
    };
    const Case cases[] = {
        {-100, "Erro Indefinido !\r\n", core::dialogs::vbCritical},
        {-1, "O produto C03 - Brasquel, terá de ter minimo de 250 objectos por Doro.", core::dialogs::vbExclamation},
        {-6, "O produto C25 - Encartes, necessita do Nº de Objectos,\r\n Z. Taxação e Velocidade igual à Pub. Base.\r\n",
         core::dialogs::vbExclamation},
        {-8, "Existe uma linha de produto C25 - Encartes, \r\nsem Publicação Base.\r\n", core::dialogs::vbExclamation},
        {-14, "O produto C47- Jovrel terá de ter minimo de 100 objectos por Doro.", core::dialogs::vbExclamation},
        {-17, "A propriedade Divisao Remetente é de utilização restrita. Queira corrigir a Doro.",
         core::dialogs::vbExclamation},
        {-9, nullptr, 0},
        {-18, nullptr, 0},
        {0, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 makes a call that never writes the style fail the style check.
        int style = -1;
        const auto m = MensagemCodigo(c.code, &style);
        if (!c.text) {
            EXPECT_FALSE(m.has_value()) << c.code;
            continue;
        }
        ASSERT_TRUE(m.has_value()) << c.code;
        EXPECT_EQ(*m, QString::fromUtf8(c.text)) << c.code;
        // The style is the icon combined with vbOKOnly.
        EXPECT_EQ(style, c.icon | core::dialogs::vbOKOnly) << c.code;
    }
    // Every code from -1 to -17 but -9 has its message.
    for (int code = -17; code <= -1; ++code) EXPECT_EQ(MensagemCodigo(code).has_value(), code != -9) << code;
}

// FalhaImpressao reads the print result list. ERRO_ID 0, or an empty result, is no failure. Any
// other code gives the DESCRICAO text, or a generic text when there is none.
TEST(GuideRules, PrintResult) {
    EXPECT_FALSE(FalhaImpressao("<LIST><ITEM><ERRO_ID>0</ERRO_ID><LOG_FILE></LOG_FILE></ITEM></LIST>"));
    EXPECT_FALSE(FalhaImpressao(""));
    const auto falha = FalhaImpressao(
        "<LIST><ITEM><ERRO_ID>-3</ERRO_ID><LOG_FILE></LOG_FILE><DESCRICAO>A página 2 não foi impressa: o código "
        "de barras não pôde ser feito.</DESCRICAO></ITEM></LIST>");
    ASSERT_TRUE(falha);
    EXPECT_EQ(*falha, QStringLiteral("A página 2 não foi impressa: o código de barras não pôde ser feito."));
    // A log file name alone does not become the message; the generic text is used.
    const auto semTexto = FalhaImpressao("<LIST><ITEM><ERRO_ID>-1</ERRO_ID><LOG_FILE>x.txt</LOG_FILE></ITEM></LIST>");
    ASSERT_TRUE(semTexto);
    EXPECT_EQ(*semTexto, QStringLiteral("Não foi possível imprimir a Doro."));
}
