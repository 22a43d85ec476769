// A read-only table model over a recordset, for the forms' grids.
//
// The grid shows the rows where the recordset keeps them, without a copy of
// its own (a year's report of a million lines would take its memory twice):
// a cell is read from the recordset when it is shown. The rows the grid
// holds are counted when the recordset is bound (and again on Refresh, after
// a Filter or Sort of the recordset); the recordset stays on the record it
// stood on. Column formats (caption, width, hidden, alignment) stay when
// another recordset is bound.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include "ado/ado.h"


namespace core {

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Column alignment as the data grid has it: General puts numbers and
    // dates on the right and texts on the left.
    enum class Align { Left = 0, Right = 1, Center = 2, General = 3 };

    struct Column {
        QString caption;       // empty: the field's name
        int widthTwips = -1;   // -1: the grid's own width
        bool hidden = false;
        Align align = Align::General;
    };

    explicit RecordsetModel(QObject* parent = nullptr);

    // Binds a recordset (Nothing, or a closed one, shows an empty grid).
    void SetRecordset(com::Ref<ado::Recordset> rs);
    com::Ref<ado::Recordset> Recordset() const { return rs_; }
    // Reads the bound recordset's rows again.
    void Refresh();

    void SetColumn(int index, const Column& format);
    Column ColumnFormat(int index) const;
    // The value of a cell as read; Empty outside the grid.
    com::Variant Value(int row, int column) const;
    com::Variant Value(int row, const QString& field) const;
    // The column of a field, by name without regard to case; -1 when absent.
    int FieldIndex(const QString& field) const;
    // The text a cell shows: "" for Null.
    static QString DisplayText(const com::Variant& v);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void readRows();

    com::Ref<ado::Recordset> rs_;
    QStringList fields_;
    int rows_ = 0;
    QVector<Column> formats_;
};

}  // namespace core
