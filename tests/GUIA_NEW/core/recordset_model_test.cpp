// The widget-free pieces the grids and the long operations use: the
// recordset grid model (and its columns applied to a view) and the hourglass.
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include "../program_fixture.h"
#include "ado/ado.h"
#include "com/object.h"
#include "core/recordset_model.h"
#include "core/wait_cursor.h"
#include "shell/grid_columns.h"

using CoreGridTest = ProgramTest;

// ---------------------------------------------------------------- recordset grid

TEST_F(CoreGridTest, RecordsetModelShowsTheRowsReadOnly) {
    // The table holds a Null Obs in the first row and an empty text in the third, so the grid
    // meets both kinds of blank value.
    ado::CreateDatabase(dbPath(), "QRW7315");
    com::Ref<ado::Connection> conn = ado::Connection::New();
    conn->Open("Data Source=" + dbPath() + ";Jet OLEDB:Database Password=QRW7315;");
    conn->Execute("CREATE TABLE T (Cod_Cliente LONG, Nome TEXT, D_Req DATETIME, Obs TEXT)");
    conn->Execute("INSERT INTO T VALUES (?, ?, ?, ?)", {1001, "Ana", "2024-03-05 00:00:00", com::Variant::Null()});
    conn->Execute("INSERT INTO T VALUES (?, ?, ?, ?)", {1002, "Bruno", "2024-12-31 00:00:00", "nota"});
    conn->Execute("INSERT INTO T VALUES (?, ?, ?, ?)", {1003, "Carla", "2025-01-02 00:00:00", ""});
    com::Ref<ado::Recordset> rs = conn->Query("SELECT * FROM T ORDER BY Cod_Cliente");
    // After MoveNext the recordset stands on its second row, which AbsolutePosition reports as 2;
    // the check after SetRecordset shows that binding does not move it.
    rs->MoveNext();  // the form stands on the second row

    core::RecordsetModel model;
    // Formats are set before the recordset and in any column order. Column 2 gets no format, so
    // its header falls back to the field name "D_Req"; column 3's empty caption does the same with
    // "Obs".
    model.SetColumn(1, {QStringLiteral("Nome do Cliente"), 3000, false, core::RecordsetModel::Align::Left});
    model.SetColumn(3, {QString(), -1, true, core::RecordsetModel::Align::General});
    model.SetColumn(0, {QStringLiteral("Cliente"), 1200, false, core::RecordsetModel::Align::Center});
    model.SetRecordset(rs);

    EXPECT_EQ(rs->AbsolutePosition(), 2) << "binding leaves the recordset where it stood";
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    const QStringList headers = {model.headerData(0, Qt::Horizontal).toString(),
                                 model.headerData(1, Qt::Horizontal).toString(),
                                 model.headerData(2, Qt::Horizontal).toString(),
                                 model.headerData(3, Qt::Horizontal).toString()};
    EXPECT_EQ(headers, (QStringList{"Cliente", "Nome do Cliente", "D_Req", "Obs"}));

    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("1001"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("Bruno"));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QString()) << "Null shows empty";
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QStringLiteral("nota"));
    EXPECT_FALSE(model.data(model.index(0, 2)).toString().isEmpty());
    // Value finds a column by name regardless of case ("nome" finds Nome). A row past the three
    // that exist gives an empty value rather than failing.
    EXPECT_EQ(model.Value(2, QStringLiteral("nome")).str(), "Carla");
    EXPECT_TRUE(model.Value(9, 0).isEmpty());

    auto align = [&](int row, int col) {
        // The mask drops any vertical part, so only the horizontal alignment is compared.
        return model.data(model.index(row, col), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align(0, 0), Qt::AlignHCenter);
    EXPECT_EQ(align(0, 1), Qt::AlignLeft);
    // General alignment is chosen by the value's type: the date in column 2 goes right, the text
    // in column 3 goes left.
    EXPECT_EQ(align(0, 2), Qt::AlignRight) << "general: dates right";
    EXPECT_EQ(align(1, 3), Qt::AlignLeft) << "general: texts left";

    // Read-only.
    const QModelIndex cell = model.index(1, 1);
    EXPECT_FALSE(model.flags(cell) & Qt::ItemIsEditable);
    // setData refuses the edit, and the cell still shows the recordset's value.
    EXPECT_FALSE(model.setData(cell, QStringLiteral("Outro")));
    EXPECT_EQ(model.data(cell).toString(), QStringLiteral("Bruno"));

    QTableView view;
    view.setModel(&model);
    // ApplyColumns turns the set widths into pixels at one fifteenth, so 1200 gives 80 and 3000
    // gives 200, and it hides the column marked hidden.
    shell::ApplyColumns(model, &view);
    EXPECT_EQ(view.columnWidth(0), 80);
    EXPECT_EQ(view.columnWidth(1), 200);
    EXPECT_TRUE(view.isColumnHidden(3));
    EXPECT_FALSE(view.isColumnHidden(1));

    // A filter on the recordset shows after a refresh.
    rs->put_Filter(com::Variant("Nome = 'Carla'"));
    // The filter lives on the recordset, so the model shows it only after Refresh, and the column
    // formats set earlier stay.
    model.Refresh();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.Value(0, 0).lng(), 1003);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome do Cliente")) << "formats stay";

    // At the end, at nothing, and a closed recordset.
    rs->put_Filter(com::Variant(""));
    rs->MoveLast();
    // MoveLast then MoveNext leaves the recordset past its end; binding it there keeps it at Eof.
    rs->MoveNext();
    model.SetRecordset(rs);
    EXPECT_TRUE(rs->Eof());
    // A null recordset clears both rows and columns, and a new unopened recordset gives no rows.
    model.SetRecordset(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    model.SetRecordset(ado::Recordset::New());
    EXPECT_EQ(model.rowCount(), 0);
    conn->Close();
}

// ---------------------------------------------------------------- hourglass

TEST_F(CoreGridTest, WaitCursorIsAlwaysRestored) {
    EXPECT_FALSE(QApplication::overrideCursor());
    {
        core::WaitCursor wait;
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // The inner guard's end does not take away the outer guard's hourglass, because Qt
            // stacks override cursors.
            core::WaitCursor inner;
        }
        EXPECT_TRUE(QApplication::overrideCursor()) << "the outer guard still holds";
    }
    EXPECT_FALSE(QApplication::overrideCursor());

    try {
        core::WaitCursor wait;
        // Raise throws com::Error, and the guard's destructor restores the cursor while the stack
        // unwinds.
        com::Raise(5);
    } catch (const com::Error&) {
    }
    EXPECT_FALSE(QApplication::overrideCursor()) << "restored when an error leaves the scope";
}
