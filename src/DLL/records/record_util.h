// Shared pieces of the record classes.
#pragma once

#include <string>
#include <vector>

#include "ado/ado.h"
#include "com/collection.h"
#include "com/object.h"
#include "interfaces/report_statements.h"

// A public variable of a record: the field and its two accessors.
#define OQ_PROP(Type, Name)                                   \
    Type Name{};                                              \
    Type get_##Name() override { return Name; }               \
    void put_##Name(Type v) override { Name = std::move(v); }

#define OQ_PROP_REF(Type, Name)                                  \
    Type Name{};                                                 \
    Type get_##Name() override { return Name; }                  \
    void putref_##Name(Type v) override { Name = std::move(v); }

// Dispatch entries for the same.
#define OQ_DISP_PROP(I, Name) .prop(#Name, &I::get_##Name, &I::put_##Name)
#define OQ_DISP_PROP_REF(I, Name) .propRef(#Name, &I::get_##Name, &I::putref_##Name)
// The same, for a list of public variables (OQ_..._PROPS(OQ_DISP_ENTRY,
// OQ_DISP_ENTRY_REF)) stamped where the interface is named I.
#define OQ_DISP_ENTRY(Type, Name) OQ_DISP_PROP(I, Name)
#define OQ_DISP_ENTRY_REF(Type, Name) OQ_DISP_PROP_REF(I, Name)

namespace oq {

// Opens a client-side recordset of `sql` on `conn` with bound parameters.
com::Ref<ado::Recordset> OpenRecordset(const com::Ref<ado::Connection>& conn, const std::string& sql,
                                       std::vector<com::Variant> params = {});

// The contents number of a line: the number at the start of the first two
// characters of the contents code, blanks trimmed, as its decimal text
// ("05..." gives "5", "" gives "0").
std::string ContentsNumber(const std::string& conteudo);

// CodeNumber (a customer or contract code as the number the database
// compares it with) is in interfaces/report_statements.h, which the program
// shares.

// An amount in whole cents, from a number or a text of digits, as the text of
// its digits without leading zeros ("0" for zero). Raises 13 for anything
// else (an empty text, a text with letters, a fraction of a cent), 94 for Null.
std::string CentsText(const com::Variant& amount);

// The text of a value, Null as "".
std::string TextOrEmpty(const com::Variant& v);

// A choice column (the number of one of a few options: a guide's payment,
// a customer's payment and access types). A database of an earlier version
// may leave it empty (Null): it loads as kNoChoice, and kNoChoice is stored
// as Null again, so that a record saved without a choice keeps none. This is
// a deliberate mend: the earlier versions stopped the load of such a guide
// or customer with an error (13, type mismatch, for a customer's payment
// type; 94, invalid use of Null, for the others), so it could be neither
// opened, printed nor changed, and they never wrote an empty choice. The
// forms show kNoChoice as no option chosen.
inline constexpr int16_t kNoChoice = -1;
int16_t ChoiceOf(const com::Variant& v);
com::Variant ChoiceValue(int16_t choice);

// A record's list (a guide's lines, a line's special services, a customer's
// contracts) as its members use it. A script may set the list to Nothing;
// a member that then reaches it raises 91 (object variable not set), as an
// unset object does anywhere, instead of reaching no object.
com::Ref<com::Collection> ListOf(com::Ref<com::Collection> list);

// Value of a field, Null and "" turned into the given default.
com::Variant FieldOr(const com::Ref<ado::Recordset>& rs, const char* name, com::Variant fallback);

}  // namespace oq
