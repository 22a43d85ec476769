// What the customer and contract editor decides, without a window: the
// states of its modes, the contract fields of each payment type, the postal
// code split, the ordered checks before a save, and how the typed values go
// into the customer record with its contract history.
//
// The editor (frmCliente) only copies its boxes into EditorFields and applies
// what these functions answer to its controls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Orvane_Quillar.h"
#include "com/variant.h"

namespace customers {

// ---------------------------------------------------------------- modes

// The editor's mode, from the program-wide text gOperacao, compared exactly.
enum class Mode { Inserir, Alterar, Visualizar, Other };
Mode ModeFromText(const std::string& gOperacao);

// What a mode enables when the editor loads. In "Alterar" the customer code
// stays disabled for as long as the editor is open: a stored customer keeps
// its code.
struct ModeState {
    bool codeEnabled = true;       // txtCodCliente
    bool gravarEnabled = true;     // "&Gravar"
    bool customerEnabled = true;   // frame "Dados do Cliente Expedidor"
    bool paymentEnabled = true;    // frame "Tipo Pagamento"
    bool contractEnabled = true;   // frame "Dados do contrato"
};
ModeState StateOf(Mode mode);

// ---------------------------------------------------------------- payment type

// Payment types (option index of "Tipo Pagamento").
inline constexpr int kCredito = 0;
inline constexpr int kAPronto = 1;
inline constexpr int kPreAtivo = 2;

// ChangeTipoCliente: whether the contract fields (code, description, JPP box
// and the credential frame) are enabled for a payment type; nullopt for an
// index that is none of the three (nothing changes). For "A Pronto" and
// "Pré-Ativo" the JPP box is also unticked and the credential cleared.
std::optional<bool> ContractFieldsEnabled(int tipoCliente);

// Whether the customer's contract is the one typed in the contract fields:
// for "Crédito", and for a customer stored without a payment type (an
// earlier version's empty one), whose contract fields stay enabled. The
// other types have a fixed contract (ContractFromForm).
bool UsesTypedContract(int tipoCliente);

// ---------------------------------------------------------------- postal code

struct PostalParts {
    std::string cp4;
    std::string cp3;
};
// The stored postal code split into its two boxes as it is stored: its
// first four characters in the first box and the rest, whatever its length
// (none, or more than three), in the second. Nothing is added or dropped, so
// the two boxes together hold exactly the stored code: a code of another
// length (an earlier version's, an import's) is shown as it is, never as
// another code. nullopt for an empty value (the boxes keep what they hold).
std::optional<PostalParts> SplitPostal(const std::string& stored);

// ---------------------------------------------------------------- validation

// What the editor's boxes hold.
struct EditorFields {
    std::string codCliente;
    std::string nome;
    std::string morada;
    std::string localidade;
    std::string cp4;
    std::string cp3;
    std::string localidadePostal;
    std::string nif;
    std::string observacoes;
    int acessoRede = 0;   // "Tipo Contrato" option index
    int tipoCliente = 0;  // "Tipo Pagamento" option index
    std::string codContrato;
    std::string descContrato;
    bool jpp = false;
    std::string codCredencial;
    // The postal code stored when the editor opened ("" for a new customer):
    // the two boxes showed it as SplitPostal splits it.
    std::string storedCodPostal;
};

// The boxes a refusal puts the focus on.
enum class Box { CodCliente, Nome, Nif, CP4, CP3, CodContrato, DescContrato };

struct Refusal {
    Box box;
    std::string message;  // UTF-8
    int style;            // MsgBox style: OK only with its icon
};
inline constexpr const char* kValidarTitle = "Cliente Expedidor";

// Validar: the first check that fails, in order, or nullopt when the values
// may be saved. codeExists answers whether a stored customer has the code
// (compared as a number); it is asked only in "Inserir", and only for a code
// of digits. The two postal-code boxes hold a code only when they hold 4
// and 3 digits, or nothing at all; a stored code both boxes still show as
// they were filled (storedCodPostal) is stored again as it is. The contract
// code and description are checked where the contract is the typed one
// (UsesTypedContract).
std::optional<Refusal> Validar(const EditorFields& f, Mode mode,
                               const std::function<bool(const std::string&)>& codeExists);

// ---------------------------------------------------------------- saving

// The contract the form asks for: "Crédito" takes the typed code and
// description; "A Pronto" is 777777777 "A Pronto"; "Pré-Ativo" 888888888
// "Pre-Activo". The credential is kept only while the JPP box is ticked.
struct ContractValues {
    int32_t code = 0;
    std::string designation;
    bool jpp = false;
    std::string credential;
};
inline constexpr int32_t kCodigoAPronto = 777777777;
inline constexpr int32_t kCodigoPreAtivo = 888888888;
ContractValues ContractFromForm(const EditorFields& f);

// FillObject: copies the values into the customer (a new one gets the highest
// id plus one) and applies the contract history rules with `today` as the
// activity date of what changes. Raises when a code is not a number (Validar
// refuses those first).
void FillObject(_cls_Cliente& customer, const EditorFields& f, com::Date today);

// The contract history rules alone: a customer keeps exactly one active
// contract, and a replaced contract stays stored as an inactive one.
//  - new customer: the contract is added, active;
//  - the active contract's code: it is rewritten with the form's values and
//    keeps its activity date;
//  - a code the customer never had: it is added, active, and the active one
//    becomes inactive;
//  - the code of an earlier contract: the active one becomes inactive and
//    the earlier one active again with its own stored values;
//  - any further contract still active (a database written by an earlier
//    version may hold several) becomes inactive too, dated `today`.
void ApplyContractRules(_cls_Cliente& customer, const ContractValues& c, com::Date today);

// ---------------------------------------------------------------- opening and saving

// The customer an editor opened: the record its boxes are filled from, and
// what was stored of the customer at that moment (its row and its
// contracts). id -1: a new customer.
struct OpenedCustomer {
    int32_t id = -1;
    com::Ref<_cls_Cliente> record;
    std::vector<std::string> seen;
};

// What the clerk is told when the customer to open or to save is no longer
// stored (another clerk removed it).
inline constexpr const char* kClienteRemovidoText = "O Cliente Expedidor já não existe: foi removido entretanto.";

// Reads customer `id` with its contracts; an id of 0 or less gives a new
// customer. Raises 3021 (ado::adErrNoCurrentRecord) with
// kClienteRemovidoText when no customer has that id, and the database's
// error when it cannot be read: there is then nothing to edit.
OpenedCustomer OpenCustomer(int32_t id);

enum class SaveOutcome {
    Saved,
    Gone,       // the customer's row is no longer stored
    Changed,    // the customer or its contracts changed since it was opened
    CodeTaken,  // a new customer's code was stored meanwhile by someone else
};

// "&Gravar" after Validar. In one write transaction of the database (other
// clerks' saves wait for it): an existing customer is read again and stored
// only when it is still there and still as it was opened; the contract
// rules then work on the contracts stored at that moment. A new customer
// takes its id there and is refused when its code was taken meanwhile.
// Anything but Saved stores nothing. Raises the database's error when it
// refuses the save (nothing is stored then either).
SaveOutcome SaveCustomer(const OpenedCustomer& opened, const EditorFields& f, Mode mode, com::Date today);

// The message of a refused save (title kValidarTitle), and its icon style.
Refusal RefusalOf(SaveOutcome outcome, const EditorFields& f);

}  // namespace customers
