// The fixed rules of the cascade as tables, on drafts set up by hand: the
// contents rules of the format step and the special-service availability
// after a format and after a pre-treatment.
#include <gtest/gtest.h>

#include "linedialog/line_cascade.h"
#include "line_fixture.h"

using linedialog::Campo;
using linedialog::Lista;

namespace {

// A draft whose lists hold one chosen code each, contents with `conteudos`
// entries (none chosen, enabled) and a chooser of `servicos` entries.
void Monta(linedialog::LineDraft& d, const char* p, const char* z, const char* f, const char* v = "0",
           const char* pt = "0", int conteudos = 3, int servicos = 3) {
    // Replaces a list with the single entry "code. x" and selects it.
    auto um = [&](Lista l, const char* code) {
        d.L(l).items = {QString(code) + ". x"};
        d.L(l).index = 0;
    };
    um(Lista::Produto, p);
    um(Lista::ZTax, z);
    um(Lista::Formato, f);
    um(Lista::Velocidade, v);
    um(Lista::PTratamento, pt);
    // The list is reset to a default before filling, so its entries are its only state. Codes run
    // "01", "02" and so on, and stay two-digit only below 10 entries.
    d.L(Lista::Conteudo) = {};
    for (int i = 0; i < conteudos; ++i) d.L(Lista::Conteudo).items << QString("0%1. c").arg(i + 1);
    d.L(Lista::SEspeciais) = {};
    for (int i = 0; i < servicos; ++i) d.L(Lista::SEspeciais).items << QString("0%1. s").arg(i + 1);
}

// Each row sets product, zone, format and the number of contents entries, then states what
// RegrasConteudo leaves: cleared (no entries, nothing selected, disabled), untouched (all entries,
// none selected, enabled), one entry selected, or disabled. Rows 1c and 1d differ only in entries:
// three select the first and stay enabled, while one selects nothing and disables the list.
TEST(LineRules, ContentsRulesOfTheFormatStep) {
    struct {
        const char *p, *z, *f;
        int entries;
        int count, index;
        bool enabled;
    } casos[] = {
        {"C07", "02", "03", 3, 0, -1, false}, {"C47", "44", "03", 3, 0, -1, false},  // 1a: cleared
        {"C07", "01", "03", 3, 3, -1, true},                                         // 1b: untouched
        {"C03", "01", "03", 3, 3, 0, true},   {"C03", "01", "03", 1, 1, -1, false},  // 1c, 1d
        {"C06", "03", "03", 3, 3, 0, false},                                         // 2
        {"C01", "05", "04", 3, 3, -1, false}, {"C01", "44", "03", 3, 3, 1, false},   // 3a, 3b
        {"C01", "01", "04", 3, 3, 0, true},                                          // neither
        {"C13", "44", "04", 3, 3, -1, false}, {"C13", "44", "03", 3, 3, 1, false},   // 4a, 4b
        {"C02", "02", "01", 3, 3, -1, false}, {"C02", "02", "03", 3, 3, 1, false},   // 5a, 5b
        {"P01", "05", "04", 3, 3, -1, false}, {"P01", "44", "03", 3, 3, 1, false},   // 6a, 6b
        {"C10", "44", "03", 3, 0, -1, false},                                        // 7
        {"C07", "05", "03", 3, 3, 0, true},   {"C20", "03", "03", 3, 3, 0, true},    // 8, 9
        {"C47", "42", "03", 3, 3, 0, true},                                          // 10
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.p) + " " + c.z + " " + c.f);
        linedialog::LineDraft d;
        // Speed and pre-treatment are "0" in every row.
        Monta(d, c.p, c.z, c.f, "0", "0", c.entries);
        linedialog::RegrasConteudo(d);
        EXPECT_EQ(d.L(Lista::Conteudo).Count(), c.count);
        EXPECT_EQ(d.L(Lista::Conteudo).index, c.index);
        EXPECT_EQ(d.L(Lista::Conteudo).enabled, c.enabled);
    }
}

// Format is "03" throughout. The add and remove buttons, the services list and the amount box move
// as one flag, and the chooser follows it except for C06 in zone 05, where it is off while the
// rest is on. A one-entry chooser leaves everything off.
TEST(LineRules, SpecialServiceAreaAfterAFormat) {
    struct {
        const char *p, *z, *v, *pt;
        int servicos;
        bool chooser, area, conteudo;
    } casos[] = {
        {"C03", "01", "0", "0", 1, false, false, true},   // one service: nothing to choose
        {"C03", "01", "0", "0", 2, true, true, true},
        {"C06", "05", "03", "0", 3, false, true, false},  // chooser off, buttons and amount on
        {"C06", "01", "03", "0", 3, true, true, false},
        {"C07", "44", "0", "1", 3, false, false, true},   {"C07", "44", "0", "2", 3, true, true, true},
        {"C21", "02", "0", "1", 3, true, true, true},     {"C21", "04", "0", "1", 3, false, false, true},
        {"C43", "33", "0", "1", 3, false, false, true},   {"C44", "01", "0", "1", 3, false, false, true},
        {"C47", "01", "0", "1", 3, true, true, true},     {"C47", "05", "0", "1", 3, false, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.p) + " " + c.z + " " + c.v + " " + c.pt);
        linedialog::LineDraft d;
        Monta(d, c.p, c.z, "03", c.v, c.pt, 3, c.servicos);
        linedialog::RegrasDisponibilidade(d);
        EXPECT_EQ(d.L(Lista::SEspeciais).enabled, c.chooser);
        EXPECT_EQ(d.adicionarEnabled, c.area);
        EXPECT_EQ(d.removerEnabled, c.area);
        EXPECT_EQ(d.servicosEnabled, c.area);
        EXPECT_EQ(d.C(Campo::SEValor).enabled, c.area);
        // The contents list is disabled only in the C06 rows.
        EXPECT_EQ(d.L(Lista::Conteudo).enabled, c.conteudo);
    }
}

// DisponibilidadeNoPreTratamento reads the host's access type, so each draft is attached to the
// host. The chooser, add button and services list follow one flag, as each row gives it.
TEST_F(LineTest, SpecialServiceAreaAfterAPreTreatmentFollowsTheAccessType) {
    struct {
        const char *tipo, *p, *z, *pt;
        bool on;
    } casos[] = {
        {"0", "C07", "44", "2", true},  {"0", "C07", "44", "1", false}, {"1", "C21", "02", "1", false},
        {"0", "C14", "01", "2", false}, {"0", "C24", "33", "1", false}, {"0", "C24", "01", "1", true},
        {"1", "C01", "01", "0", false}, {"0", "C03", "01", "1", true},  {"2", "C01", "01", "0", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.p + " " + c.z + " " + c.pt);
        host_.tipo = c.tipo;
        linedialog::LineDraft d;
        d.host = &host_;
        Monta(d, c.p, c.z, "03", "0", c.pt);
        d.C(Campo::SEValor).enabled = false;  // never touched by this step
        linedialog::DisponibilidadeNoPreTratamento(d);
        EXPECT_EQ(d.L(Lista::SEspeciais).enabled, c.on);
        EXPECT_EQ(d.adicionarEnabled, c.on);
        EXPECT_EQ(d.servicosEnabled, c.on);
        EXPECT_FALSE(d.C(Campo::SEValor).enabled);
    }
}

}  // namespace
