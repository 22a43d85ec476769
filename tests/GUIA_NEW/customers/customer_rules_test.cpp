// The editor's decisions without a window: checks, postal split, modes,
// payment types.
#include <gtest/gtest.h>

#include "customers/customer_rules.h"
#include "shell/qt_dialogs.h"

using namespace customers;

namespace {

// Builds fields that pass every check in Inserir mode: the code 123 is not 7, so the lookup below
// finds no existing customer. tipoCliente keeps its default, which the contract cases show is a
// payment type that needs a contract code and description. Each case then changes only what it
// tests.
EditorFields Valid() {
    EditorFields f;
    f.codCliente = "123";
    f.nome = "Empresa";
    f.nif = "501234567";
    f.cp4 = "1000";
    f.cp3 = "001";
    f.codContrato = "100";
    f.descContrato = "Geral";
    return f;
}

}  // namespace

// Validar returns one refusal, the first in its order of checks, so a case that breaks two fields
// shows which one wins. For example, with the code and the name both empty, the code is refused,
// so the code is checked before the name.
TEST(CustomerRules, ValidarChecksInOrder) {
    struct Case {
        const char* what;
        std::function<void(EditorFields&)> change;
        Mode mode;
        std::optional<Box> box;  // nullopt: accepted
        const char* message;
        // Compared with the refusal's style; accepted cases give 0 here and it is never read for
        // them.
        int icon;
    };
    // The duplicate-code refusal is the only case that expects the exclamation icon; every other
    // refusal expects the information icon.
    const int info = core::dialogs::vbInformation, excl = core::dialogs::vbExclamation;
    const std::vector<Case> cases = {
        {"all good", [](EditorFields&) {}, Mode::Inserir, std::nullopt, "", 0},
        {"code empty, name empty too", [](EditorFields& f) { f.codCliente = ""; f.nome = ""; }, Mode::Inserir,
         Box::CodCliente, "O Código de Cliente é de preenchimento obrigatório.", info},
        {"code of blanks is not empty but not digits", [](EditorFields& f) { f.codCliente = " "; }, Mode::Alterar,
         Box::CodCliente, "O Código de Cliente só pode conter algarismos.", info},
        {"pasted letters in the code", [](EditorFields& f) { f.codCliente = "12a"; }, Mode::Inserir,
         Box::CodCliente, "O Código de Cliente só pode conter algarismos.", info},
        {"existing code with leading zeros", [](EditorFields& f) { f.codCliente = "007"; }, Mode::Inserir,
         Box::CodCliente, "Já existe um Cliente com o Código 007.", excl},
        {"existing code is no matter when changing", [](EditorFields& f) { f.codCliente = "7"; }, Mode::Alterar,
         std::nullopt, "", 0},
        {"name of blanks", [](EditorFields& f) { f.nome = "   "; }, Mode::Inserir, Box::Nome,
         "O Nome do Cliente é de preenchimento obrigatório.", info},
        {"NIF empty", [](EditorFields& f) { f.nif = ""; }, Mode::Inserir, Box::Nif,
         "O Nº de Contribuinte é de preenchimento obrigatório.", info},
        {"NIF of 8 digits", [](EditorFields& f) { f.nif = "12345678"; }, Mode::Inserir, Box::Nif,
         "O Nº de Contribuinte terá de ter no minimo 9 caracteres.", info},
        {"NIF with a letter", [](EditorFields& f) { f.nif = "12345678X"; }, Mode::Inserir, Box::Nif,
         "O Nº de Contribuinte só pode conter algarismos.", info},
        {"postal code empty is allowed", [](EditorFields& f) { f.cp4 = ""; f.cp3 = ""; }, Mode::Inserir,
         std::nullopt, "", 0},
        {"postal code first part not digits", [](EditorFields& f) { f.cp4 = "10-0"; }, Mode::Inserir, Box::CP4,
         "O Código Postal só pode conter algarismos.", info},
        {"postal code second part not digits", [](EditorFields& f) { f.cp3 = "0 1"; }, Mode::Inserir, Box::CP3,
         "O Código Postal só pode conter algarismos.", info},
        {"credit without contract code", [](EditorFields& f) { f.codContrato = " "; f.descContrato = ""; },
         Mode::Inserir, Box::CodContrato, "Terá de preencher o Código de Contrato", info},
        {"contract code with letters", [](EditorFields& f) { f.codContrato = "1O0"; }, Mode::Inserir,
         Box::CodContrato, "O Código de Contrato só pode conter algarismos.", info},
        {"credit without description", [](EditorFields& f) { f.descContrato = "  "; }, Mode::Inserir,
         Box::DescContrato, "Terá de preencher a Descrição de Contrato", info},
        {"cash payment needs no contract", [](EditorFields& f) { f.tipoCliente = kAPronto; f.codContrato = ""; f.descContrato = ""; },
         Mode::Inserir, std::nullopt, "", 0},
        {"prepaid needs no contract", [](EditorFields& f) { f.tipoCliente = kPreAtivo; f.codContrato = "x"; },
         Mode::Inserir, std::nullopt, "", 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid form, so changes never carry over from one case to
        // the next.
        EditorFields f = Valid();
        c.change(f);
        int asked = 0;
        // The lookup counts its calls and reports a code as existing when its numeric value is 7.
        // std::stoi drops leading zeros, so "007" and "7" both match, while the refusal message
        // still quotes the code as typed ("007").
        const auto r = Validar(f, c.mode, [&](const std::string& code) {
            ++asked;
            return std::stoi(code) == 7;
        });
        // An accepted case must give an empty result; if one comes back anyway, its message is
        // printed to show what refused it.
        if (!c.box) {
            EXPECT_FALSE(r) << c.what << ": " << (r ? r->message : "");
            continue;
        }
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->box, *c.box) << c.what;
        EXPECT_EQ(r->message, c.message) << c.what;
        EXPECT_EQ(r->style, c.icon) << c.what;
        // Outside Inserir the lookup must never run. For example, code "7" in Alterar is accepted
        // with asked still 0.
        if (c.mode != Mode::Inserir) { EXPECT_EQ(asked, 0) << c.what << ": the code is looked up only for a new customer"; }
    }
}

// A stored code is shown as it is stored: the first four characters, then
// the rest; nothing is added, so the boxes never show another code.
TEST(CustomerRules, PostalSplit) {
    struct Case {
        std::string stored;
        // nullopt means SplitPostal is expected to find nothing to split.
        std::optional<PostalParts> parts;
    };
    // The first four characters fill cp4 and everything after them fills cp3, with no padding. So
    // "47123" gives "4712" and "3", and a code of four characters or fewer leaves cp3 empty. Only
    // an empty stored code gives nullopt.
    const std::vector<Case> cases = {
        {"1000001", PostalParts{"1000", "001"}},
        {"4000", PostalParts{"4000", ""}},  // an earlier four-digit code: no "000" added
        {"47123", PostalParts{"4712", "3"}},
        {"400012", PostalParts{"4000", "12"}},
        {"12345678", PostalParts{"1234", "5678"}},  // longer than the boxes: the second one shows the rest whole
        {"123", PostalParts{"123", ""}},
        {"ÁÉÍÓ01", PostalParts{"ÁÉÍÓ", "01"}},  // cut after four characters, not four bytes
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto p = SplitPostal(c.stored);
        // ASSERT rather than EXPECT: a mismatch stops the case before c.parts is dereferenced
        // below.
        ASSERT_EQ(p.has_value(), c.parts.has_value()) << c.stored;
        if (!p) continue;
        EXPECT_EQ(p->cp4, c.parts->cp4) << c.stored;
        EXPECT_EQ(p->cp3, c.parts->cp3) << c.stored;
    }
}

// The two postal-code boxes hold a code of 4 and 3 digits or nothing; the
// refusal names the box and the cursor goes to it. A stored code of another
// length that both boxes still show as they were filled is no clerk's
// entry: it is stored again as it is.
TEST(CustomerRules, PostalBoxesHoldFourAndThreeDigitsOrNothing) {
    // The expected messages are spelled out once; each one names the box that is refused.
    const std::string first = "O Código Postal terá de ter 4 algarismos antes do traço (ou ficar em branco).";
    const std::string second = "O Código Postal terá de ter 3 algarismos depois do traço (ou ficar em branco).";
    const std::string digits = "O Código Postal só pode conter algarismos.";
    struct Case {
        const char* what;
        std::string cp4, cp3;
        // The field's trailing comment aside, cases that leave it empty have no stored code to
        // compare the boxes against.
        std::string stored;      // the code stored when the editor opened
        std::optional<Box> box;  // nullopt: accepted
        std::string message;
    };
    const std::vector<Case> cases = {
        {"4 and 3 digits", "4700", "123", "", std::nullopt, ""},
        {"both empty", "", "", "", std::nullopt, ""},
        {"both emptied of a stored code", "", "", "4700123", std::nullopt, ""},
        {"2 and 3 digits", "47", "123", "", Box::CP4, first},
        {"4 and 2 digits", "4700", "12", "", Box::CP3, second},
        {"second box empty", "4700", "", "", Box::CP3, second},
        {"first box empty", "", "123", "", Box::CP4, first},
        {"both short: the first box first", "47", "12", "", Box::CP4, first},
        {"the second box longer than three", "4700", "1234", "", Box::CP3, second},
        {"letters come before the length", "4a", "12", "", Box::CP4, digits},
        {"a short stored code left as shown", "4712", "3", "47123", std::nullopt, ""},
        {"a four-digit stored code left as shown", "4000", "", "4000", std::nullopt, ""},
        {"a long stored code left as shown", "1234", "5678", "12345678", std::nullopt, ""},
        {"a short stored code with its second box edited", "4712", "", "47123", Box::CP3, second},
        {"a short stored code with its first box edited", "471", "3", "47123", Box::CP4, first},
        {"a stored code typed again split elsewhere", "47", "123", "47123", Box::CP4, first},
        {"a whole stored code changed to a short one", "4700", "12", "1000001", Box::CP3, second},
    };
    for (const Case& c : cases) {
        EditorFields f = Valid();
        f.cp4 = c.cp4;
        f.cp3 = c.cp3;
        // Validar accepts an irregular pair only when it equals what SplitPostal makes of the
        // stored code. "4712"/"3" from "47123" is accepted, but "47"/"123" is refused even though
        // it joins to the same digits.
        f.storedCodPostal = c.stored;
        // Alterar with a lookup that always says no, so no code check can refuse, and only the
        // postal boxes differ from Valid().
        const auto r = Validar(f, Mode::Alterar, [](const std::string&) { return false; });
        if (!c.box) {
            EXPECT_FALSE(r) << c.what << ": " << (r ? r->message : "");
            continue;
        }
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->box, *c.box) << c.what;
        EXPECT_EQ(r->message, c.message) << c.what;
        EXPECT_EQ(r->style, core::dialogs::vbInformation) << c.what;
    }
}

// ModeFromText matches exactly, case included: "INSERIR" and any unknown text become Mode::Other.
// Other keeps the code, customer, payment and contract boxes enabled but disables Gravar.
// Visualizar leaves only the code box enabled.
TEST(CustomerRules, ModeStates) {
    struct Case {
        const char* text;
        Mode mode;
        bool code, gravar, customer, payment, contract;
    };
    const std::vector<Case> cases = {
        {"Inserir", Mode::Inserir, true, true, true, true, true},
        {"Alterar", Mode::Alterar, false, true, true, true, true},
        {"Visualizar", Mode::Visualizar, true, false, false, false, false},
        {"INSERIR", Mode::Other, true, false, true, true, true},
        {"Remover", Mode::Other, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        const Mode m = ModeFromText(c.text);
        EXPECT_EQ(m, c.mode) << c.text;
        const ModeState s = StateOf(m);
        EXPECT_EQ(s.codeEnabled, c.code) << c.text;
        EXPECT_EQ(s.gravarEnabled, c.gravar) << c.text;
        EXPECT_EQ(s.customerEnabled, c.customer) << c.text;
        EXPECT_EQ(s.paymentEnabled, c.payment) << c.text;
        EXPECT_EQ(s.contractEnabled, c.contract) << c.text;
    }
    // Only credit enables the contract boxes; an unknown payment type such as 3 gives nullopt
    // rather than a decision.
    EXPECT_EQ(ContractFieldsEnabled(kCredito), std::optional<bool>(true));
    EXPECT_EQ(ContractFieldsEnabled(kAPronto), std::optional<bool>(false));
    EXPECT_EQ(ContractFieldsEnabled(kPreAtivo), std::optional<bool>(false));
    EXPECT_EQ(ContractFieldsEnabled(3), std::nullopt);
}

// The contract code is read as a number, so "00100" becomes 100.
TEST(CustomerRules, ContractFromTheForm) {
    EditorFields f;
    f.codContrato = "00100";
    f.descContrato = "Geral";
    f.jpp = true;
    f.codCredencial = "1234567";
    ContractValues v = ContractFromForm(f);
    EXPECT_EQ(v.code, 100);
    EXPECT_EQ(v.designation, "Geral");
    EXPECT_TRUE(v.jpp);
    EXPECT_EQ(v.credential, "1234567");

    // Cash and prepaid replace the typed code and designation with fixed values (777777777 "A
    // Pronto", 888888888 "Pre-Activo"). jpp is still true here, so the credential is not checked
    // until jpp is cleared.
    f.tipoCliente = kAPronto;
    v = ContractFromForm(f);
    EXPECT_EQ(v.code, 777777777);
    EXPECT_EQ(v.designation, "A Pronto");
    f.tipoCliente = kPreAtivo;
    f.jpp = false;
    v = ContractFromForm(f);
    EXPECT_EQ(v.code, 888888888);
    EXPECT_EQ(v.designation, "Pre-Activo");
    // codCredencial still holds "1234567"; the credential comes out empty only because jpp is
    // false.
    EXPECT_EQ(v.credential, "") << "no credential without the JPP box";
}
