#include "customers/customer_rules.h"

#include "core/library_objects.h"
#include "core/Module1_core.h"
#include "core/dialogs.h"
#include "core/stored_rows.h"
#include "vb/convert.h"
#include "vb/strings.h"

namespace customers {

using core::NewCliente;
using Module1::DigitsOnly;

namespace {

std::string TrimRight(const std::string& s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Characters (not bytes) of a UTF-8 text.
size_t Characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

Refusal Info(Box box, std::string message) { return {box, std::move(message), core::dialogs::vbInformation}; }

Refusal CodeTaken(const std::string& code) {
    return {Box::CodCliente, "Já existe um Cliente com o Código " + code + ".", core::dialogs::vbExclamation};
}

// A contract code of the collection compared as a number; a stored code
// that is not a number matches nothing.
bool SameCode(const std::string& stored, int32_t code) {
    try {
        return vb::CLng(com::Variant(stored)) == code;
    } catch (const com::Error&) {
        return false;
    }
}

struct Indexes {
    int32_t sameCode = 0;  // the last contract with the form's code
    int32_t active = 0;    // the last active contract
};

Indexes Walk(_cls_Cliente& customer, int32_t code) {
    Indexes ix;
    com::Ref<com::Collection> col = customer.get_mColContrato();
    for (int32_t i = 1; i <= col->Count(); ++i) {
        com::Ref<_cls_Contrato> c = col->ItemAs<_cls_Contrato>(i);
        if (SameCode(c->get_vCodContrato(), code)) ix.sameCode = i;
        if (c->get_bActivo()) ix.active = i;
    }
    return ix;
}

// Rewrites the contract at `index` with its own stored values, active or not,
// dated `date`. Its validation and description texts, which the editor
// neither shows nor edits (earlier versions filled the description), stay as
// stored, here as wherever a contract is rewritten.
void Restate(_cls_Cliente& customer, int32_t index, bool active, com::Date date) {
    com::Ref<_cls_Contrato> c = customer.get_mColContrato()->ItemAs<_cls_Contrato>(index);
    customer.UpdateListContrato(index, c->get_vCodContrato(), c->get_vDesignacao(), c->get_vJppCredenciado(),
                                com::Variant(c->get_vCodCredencial()), c->get_vValidacao(), c->get_vDescricao(),
                                active, date, com::Variant(true));
}

void AddActive(_cls_Cliente& customer, const ContractValues& v, com::Date today) {
    customer.AddContrato(customer.get_iId_Cliente(), std::to_string(v.code), v.designation, v.jpp,
                         com::Variant(v.credential), "", "", true, today, com::Variant(true));
}

// The first active contract whose code is not `code`, 0 when there is none.
int32_t OtherActive(_cls_Cliente& customer, int32_t code) {
    com::Ref<com::Collection> col = customer.get_mColContrato();
    for (int32_t i = 1; i <= col->Count(); ++i) {
        com::Ref<_cls_Contrato> c = col->ItemAs<_cls_Contrato>(i);
        if (c->get_bActivo() && !SameCode(c->get_vCodContrato(), code)) return i;
    }
    return 0;
}

// The two postal-code boxes: empty both, or 4 and 3 digits, first box
// first. Their code is one value, so once either box differs from what was
// shown of the stored code, both are checked.
std::optional<Refusal> PostalRefusal(const EditorFields& f) {
    if (f.cp4.empty() && f.cp3.empty()) return std::nullopt;
    const std::optional<PostalParts> shown = SplitPostal(f.storedCodPostal);
    if (shown && shown->cp4 == f.cp4 && shown->cp3 == f.cp3) return std::nullopt;
    const char* const digits = "O Código Postal só pode conter algarismos.";
    if (!f.cp4.empty() && !DigitsOnly(f.cp4)) return Info(Box::CP4, digits);
    if (f.cp4.size() != 4)
        return Info(Box::CP4, "O Código Postal terá de ter 4 algarismos antes do traço (ou ficar em branco).");
    if (!f.cp3.empty() && !DigitsOnly(f.cp3)) return Info(Box::CP3, digits);
    if (f.cp3.size() != 3)
        return Info(Box::CP3, "O Código Postal terá de ter 3 algarismos depois do traço (ou ficar em branco).");
    return std::nullopt;
}

// The rows a customer is stored in: its own row and its contracts.
const core::RowQueries kCustomerRows = {"SELECT * FROM Tbl_Cliente WHERE Id_Cliente = ?",
                                        "SELECT * FROM Tbl_Contrato WHERE Id_Cliente = ? ORDER BY rowid"};

// The part of the save that runs inside its transaction.
SaveOutcome SaveInside(ado::Connection& conn, const OpenedCustomer& opened, const EditorFields& f, Mode mode,
                       com::Date today) {
    // A fresh record: the rules decide from what is stored now, not from
    // what was read when the editor opened.
    com::Ref<_cls_Cliente> record = NewCliente();
    if (opened.id > 0) {
        switch (core::CompareStored(conn, kCustomerRows, opened.id, opened.seen)) {
        case core::StoredNow::Gone: return SaveOutcome::Gone;
        case core::StoredNow::Changed: return SaveOutcome::Changed;
        case core::StoredNow::Same: break;
        }
        record->SelectMe(opened.id);
    } else if (mode == Mode::Inserir) {
        std::string code = f.codCliente;
        if (record->Busca_Cliente(code)) return SaveOutcome::CodeTaken;
    }
    FillObject(*record, f, today);
    record->DoSave();
    return SaveOutcome::Saved;
}

}  // namespace

Mode ModeFromText(const std::string& gOperacao) {
    if (gOperacao == "Inserir") return Mode::Inserir;
    if (gOperacao == "Alterar") return Mode::Alterar;
    if (gOperacao == "Visualizar") return Mode::Visualizar;
    return Mode::Other;
}

ModeState StateOf(Mode mode) {
    ModeState s;
    switch (mode) {
    case Mode::Inserir:
        break;
    case Mode::Alterar:
        s.codeEnabled = false;
        break;
    case Mode::Visualizar:
        s.gravarEnabled = false;
        s.customerEnabled = false;
        s.paymentEnabled = false;
        s.contractEnabled = false;
        break;
    case Mode::Other:
        // Nothing to save from an unknown mode.
        s.gravarEnabled = false;
        break;
    }
    return s;
}

std::optional<bool> ContractFieldsEnabled(int tipoCliente) {
    if (tipoCliente == kCredito) return true;
    if (tipoCliente == kAPronto || tipoCliente == kPreAtivo) return false;
    return std::nullopt;
}

std::optional<PostalParts> SplitPostal(const std::string& stored) {
    if (stored.empty()) return std::nullopt;
    // The cut falls after the fourth character, never inside one.
    size_t cut = 0;
    for (int characters = 0; cut < stored.size(); ++cut) {
        if ((static_cast<unsigned char>(stored[cut]) & 0xC0) != 0x80 && ++characters > 4) break;
    }
    return PostalParts{stored.substr(0, cut), stored.substr(cut)};
}

bool UsesTypedContract(int tipoCliente) { return tipoCliente != kAPronto && tipoCliente != kPreAtivo; }

std::optional<Refusal> Validar(const EditorFields& f, Mode mode,
                               const std::function<bool(const std::string&)>& codeExists) {
    if (f.codCliente.empty()) return Info(Box::CodCliente, "O Código de Cliente é de preenchimento obrigatório.");
    if (!DigitsOnly(f.codCliente)) return Info(Box::CodCliente, "O Código de Cliente só pode conter algarismos.");
    if (mode == Mode::Inserir && codeExists(f.codCliente)) return CodeTaken(f.codCliente);
    if (TrimRight(f.nome).empty()) return Info(Box::Nome, "O Nome do Cliente é de preenchimento obrigatório.");
    if (TrimRight(f.nif).empty()) return Info(Box::Nif, "O Nº de Contribuinte é de preenchimento obrigatório.");
    if (Characters(f.nif) < 9) return Info(Box::Nif, "O Nº de Contribuinte terá de ter no minimo 9 caracteres.");
    if (!DigitsOnly(f.nif)) return Info(Box::Nif, "O Nº de Contribuinte só pode conter algarismos.");
    if (auto refusal = PostalRefusal(f)) return refusal;
    if (UsesTypedContract(f.tipoCliente)) {
        if (TrimRight(f.codContrato).empty())
            return Info(Box::CodContrato, "Terá de preencher o Código de Contrato");
        if (!DigitsOnly(f.codContrato))
            return Info(Box::CodContrato, "O Código de Contrato só pode conter algarismos.");
        if (TrimRight(f.descContrato).empty())
            return Info(Box::DescContrato, "Terá de preencher a Descrição de Contrato");
    }
    return std::nullopt;
}

ContractValues ContractFromForm(const EditorFields& f) {
    ContractValues v;
    switch (f.tipoCliente) {
    case kAPronto:
        v.code = kCodigoAPronto;
        v.designation = "A Pronto";
        break;
    case kPreAtivo:
        v.code = kCodigoPreAtivo;
        v.designation = "Pre-Activo";
        break;
    default:
        v.code = vb::CLng(com::Variant(f.codContrato));
        v.designation = f.descContrato;
        break;
    }
    v.jpp = f.jpp;
    v.credential = f.jpp ? f.codCredencial : std::string();
    return v;
}

void FillObject(_cls_Cliente& customer, const EditorFields& f, com::Date today) {
    // Both codes are read before anything changes, so a code that is not a
    // number leaves the customer as it was.
    const ContractValues contract = ContractFromForm(f);
    const int32_t code = vb::CLng(com::Variant(f.codCliente));

    if (customer.get_vIsNew()) customer.put_iId_Cliente(customer.SelectMax() + 1);
    if (f.tipoCliente >= 0 && f.tipoCliente <= 2) customer.put_iTipoCliente(static_cast<int16_t>(f.tipoCliente));
    customer.put_vCod_Cliente(std::to_string(code));
    customer.put_vNome(f.nome);
    customer.put_vMorada(f.morada);
    customer.put_vLocalidade(f.localidade);
    customer.put_vCodPostal(f.cp4 + f.cp3);
    if (f.acessoRede >= 0 && f.acessoRede <= 2) customer.put_iAcessoRede(static_cast<int16_t>(f.acessoRede));
    customer.put_vDesigPostal(f.localidadePostal);
    customer.put_vNIF(f.nif);
    customer.put_vObservacoes(vb::Trim(f.observacoes));
    ApplyContractRules(customer, contract, today);
}

void ApplyContractRules(_cls_Cliente& customer, const ContractValues& c, com::Date today) {
    if (customer.get_vIsNew()) {
        AddActive(customer, c, today);
        return;
    }
    const Indexes ix = Walk(customer, c.code);
    if (ix.sameCode >= 1 && ix.sameCode == ix.active) {
        // The active contract, rewritten with the form's values; its date stays.
        com::Ref<_cls_Contrato> active = customer.get_mColContrato()->ItemAs<_cls_Contrato>(ix.active);
        customer.UpdateListContrato(ix.active, std::to_string(c.code), c.designation, c.jpp,
                                    com::Variant(c.credential), active->get_vValidacao(), active->get_vDescricao(),
                                    true, active->get_dDataActividade(), com::Variant(true));
    } else if (ix.sameCode == 0) {
        AddActive(customer, c, today);
        if (ix.active >= 1) Restate(customer, ix.active, false, today);
    } else {
        // Back to an earlier contract, with its own stored values.
        if (ix.active >= 1) Restate(customer, ix.active, false, today);
        Restate(customer, Walk(customer, c.code).sameCode, true, today);
    }
    // One active contract, whatever the database held before.
    for (int32_t other = OtherActive(customer, c.code); other >= 1; other = OtherActive(customer, c.code))
        Restate(customer, other, false, today);
}

OpenedCustomer OpenCustomer(int32_t id) {
    OpenedCustomer o;
    o.record = NewCliente();
    if (id <= 0) return o;
    // The record the editor shows and what is kept of it are read together.
    core::ReadTogether([&](ado::Connection& conn) {
        o.record->SelectMe(id);
        o.seen = core::ReadStored(conn, kCustomerRows, id);
    });
    // The library leaves a record it found no row for as it was made.
    if (o.record->get_iId_Cliente() != id || o.seen.empty())
        com::Raise(ado::adErrNoCurrentRecord, kClienteRemovidoText);
    o.id = id;
    return o;
}

SaveOutcome SaveCustomer(const OpenedCustomer& opened, const EditorFields& f, Mode mode, com::Date today) {
    // The record objects share the transaction's database handle, so their
    // statements run inside it; it holds the write lock before it reads, so
    // another clerk's save waits for it instead of interleaving with it. A
    // refusal comes back before anything is written.
    SaveOutcome outcome = SaveOutcome::Saved;
    Module1::WriteTransaction([&](ado::Connection& conn) { outcome = SaveInside(conn, opened, f, mode, today); });
    return outcome;
}

Refusal RefusalOf(SaveOutcome outcome, const EditorFields& f) {
    switch (outcome) {
    case SaveOutcome::Gone:
        return {Box::CodCliente, std::string(kClienteRemovidoText) + " Nada foi gravado.", core::dialogs::vbExclamation};
    case SaveOutcome::Changed:
        return {Box::CodCliente,
                "O Cliente Expedidor foi alterado por outro utilizador depois de ter sido aberto. Nada foi gravado: "
                "saia e volte a abrir o Cliente.",
                core::dialogs::vbExclamation};
    case SaveOutcome::CodeTaken:
        return CodeTaken(f.codCliente);
    case SaveOutcome::Saved:
        break;
    }
    return {Box::CodCliente, std::string(), core::dialogs::vbOKOnly};
}

}  // namespace customers
