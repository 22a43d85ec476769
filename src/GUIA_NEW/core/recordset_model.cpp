/*
 * Holds the bound recordset, its field names and row count, and per-column formats; the view's
 * calls read each cell straight from the recordset by row and column. SetRecordset and Refresh
 * rebuild names and count inside a model reset, so views drop their old indexes first. Formats are
 * kept by column position alone, apart from the fields.
 */
#include "core/recordset_model.h"


#include "vb/convert.h"

namespace core {

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::SetRecordset(com::Ref<ado::Recordset> rs) {
    beginResetModel();
    rs_ = std::move(rs);
    readRows();
    endResetModel();
}

void RecordsetModel::Refresh() {
    beginResetModel();
    readRows();
    endResetModel();
}

void RecordsetModel::readRows() {
    fields_.clear();
    rows_ = 0;
    // A null or closed recordset leaves zero fields and rows, so the grid shows nothing and Value
    // answers Empty.
    if (!rs_ || rs_->State() != ado::adStateOpen) return;
    for (int i = 0; i < rs_->FieldCount(); ++i) fields_ << QString::fromStdString(rs_->FieldName(i));
    // Counted once here; rows the recordset gains later stay unseen until Refresh.
    rows_ = rs_->RecordCount();
}

void RecordsetModel::SetColumn(int index, const Column& format) {
    if (index < 0) return;
    // A format may be set before its column exists: setting column 5 with no formats grows the
    // list to six default entries.
    if (index >= formats_.size()) formats_.resize(index + 1);
    formats_[index] = format;
    // The header is told only for a column the bound recordset has; others show at the next reset.
    if (index < fields_.size()) emit headerDataChanged(Qt::Horizontal, index, index);
}

RecordsetModel::Column RecordsetModel::ColumnFormat(int index) const {
    return index >= 0 && index < formats_.size() ? formats_[index] : Column{};
}

com::Variant RecordsetModel::Value(int row, int column) const {
    if (!rs_ || row < 0 || row >= rows_ || column < 0 || column >= fields_.size()) return {};
    return rs_->ValueAt(row, column);
}

com::Variant RecordsetModel::Value(int row, const QString& field) const { return Value(row, FieldIndex(field)); }

// A linear search: "NOME" finds the field "Nome", and the first of two names that differ only by
// case wins.
int RecordsetModel::FieldIndex(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString RecordsetModel::DisplayText(const com::Variant& v) {
    if (v.isNull() || v.isEmpty()) return QString();
    // A value CStr cannot convert shows as an empty cell instead of letting the exception reach
    // the view.
    try {
        return QString::fromStdString(vb::CStr(v));
    } catch (...) {
        return QString();
    }
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fields_.size(); }

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const com::Variant v = Value(index.row(), index.column());
    if (role == Qt::DisplayRole) return DisplayText(v);
    if (role == Qt::TextAlignmentRole) {
        Align a = ColumnFormat(index.column()).align;
        // General picks by the cell's own type: a Double or Date goes right, a String or Boolean
        // left.
        if (a == Align::General) {
            const com::VarType t = v.type();
            const bool number = t == com::VarType::Integer || t == com::VarType::Long || t == com::VarType::Single ||
                                t == com::VarType::Double || t == com::VarType::Currency || t == com::VarType::Date;
            a = number ? Align::Right : Align::Left;
        }
        const Qt::Alignment h = a == Align::Right ? Qt::AlignRight : a == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    return {};
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return QVariant();
    if (section < 0 || section >= fields_.size()) return {};
    const QString caption = ColumnFormat(section).caption;
    return caption.isEmpty() ? fields_[section] : caption;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

}  // namespace core
