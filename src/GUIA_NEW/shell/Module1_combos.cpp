/*
 * Adds the rows of a recordset to a combo box as code entries. The combo box is reached through
 * its CodeCombo, so filling raises no Click, and a code that reads as the number zero can become a
 * blank entry.
 */
#include "shell/Module1_combos.h"

#include <QComboBox>

#include <optional>

#include "com/object.h"
#include "core/qt_text.h"
#include "shell/code_combo.h"
#include "vb/convert.h"

namespace Module1 {

using core::Q;

namespace {

// A code equals the number zero when it is a number 0, or a text that reads
// as the number 0 ("0", "00", "0,0"); other texts never do.
bool IsZeroCode(const com::Variant& code) {
    // Looks through a by-reference variant; Empty counts as zero, Null and unparsable texts do
    // not.
    const com::Variant& v = code.deref();
    switch (v.type()) {
        case com::VarType::Empty: return true;
        case com::VarType::Null: return false;
        case com::VarType::String: {
            std::optional<double> d = vb::ParseNumber(v.str());
            return d && *d == 0;
        }
        case com::VarType::Integer:
        case com::VarType::Long:
        case com::VarType::Single:
        case com::VarType::Double:
        case com::VarType::Currency:
        case com::VarType::Boolean: return vb::CDbl(v) == 0;
        default: return false;
    }
}

}  // namespace

void PreencheComboRs(const com::Ref<ado::Recordset>& rs, QComboBox* combo, int tipoAcesso) {
    // A missing recordset raises error ObjectNotSet before anything is added.
    if (!rs) com::Raise(com::err::ObjectNotSet);
    shell::CodeCombo* list = shell::CodeCombo::Attach(combo);
    while (!rs->Eof()) {
        const com::Variant code = rs->Value(0);
        const com::Variant designation = rs->Value(1);
        const QString labelled = designation.isNull()
                                     ? QString()
                                     : Q((code.isNull() ? std::string() : vb::CStr(code)) + ". " + vb::CStr(designation));
        // Only access types below 2 blank out a zero code; item data is set on that entry alone.
        if (IsZeroCode(code) && tipoAcesso < 2) {
            list->AddItem(QString());
            list->SetItemData(list->NewIndex(), vb::CLng(code));
        } else {
            list->AddItem(labelled);
        }
        rs->MoveNext();
    }
}

}  // namespace Module1
