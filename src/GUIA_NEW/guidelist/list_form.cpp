/*
 * Base for list windows. It owns a RecordsetModel, binds it to one QTableView, and keeps the
 * recordset's position on the grid's current row. It also queues a Requery whenever the window
 * shows or its MDI sub-window is activated. showEvent hooks activation once and asks RequeryLater
 * for a query. RequeryLater folds any number of requests in one event round into a single queued
 * call, guarded by requeryPending_. SetUpGrid must run before ShowFromFirstRow, which uses grid_
 * without a null check.
 */
#include "guidelist/list_form.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include "shell/MDICorre.h"

namespace lists {

// The model is parented to the form, so Qt deletes it together with the form.
ListForm::ListForm(QWidget* parent) : QuillarForm(parent), model_(new shell::RecordsetModel(this)) {}

ListForm::~ListForm() { disconnect(activation_); }

void ListForm::SetUpGrid(QTableView* grid) {
    grid_ = grid;
    grid->setModel(model_);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each row is as tall as the font's text height plus 6 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // The recordset stands on the grid's current row, as a bound grid keeps it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                com::Ref<ado::Recordset> rs = model_->Recordset();
                if (!rs || rs->State() != ado::adStateOpen || !current.isValid()) return;
                // AbsolutePosition is 1-based while grid rows are 0-based, so grid row 0 maps to
                // position 1. Rows at or past RecordCount are ignored.
                if (current.row() < rs->RecordCount()) rs->put_AbsolutePosition(current.row() + 1);
            });
}

int ListForm::CurrentRow() const {
    // Before SetUpGrid there is no grid, so there is no current row.
    if (!grid_) return -1;
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? i.row() : -1;
}

void ListForm::ShowFromFirstRow() {
    model_->ApplyTo(grid_);
    if (model_->rowCount() > 0) {
        int column = 0;
        while (column < model_->columnCount() - 1 && grid_->isColumnHidden(column)) ++column;
        grid_->setCurrentIndex(model_->index(0, column));
    }
    com::Ref<ado::Recordset> rs = model_->Recordset();
    // MoveFirst puts the recordset on its first record to match the grid's row 0. This holds even
    // when the selection change above did not move it.
    if (rs && rs->State() == ado::adStateOpen && rs->RecordCount() > 0) rs->MoveFirst();
}

void ListForm::showEvent(QShowEvent* e) {
    QuillarForm::showEvent(e);
    FollowActivation();
    RequeryLater();
}

void ListForm::RequeryLater() {
    // Showing a child window also activates it: one query serves both.
    if (requeryPending_) return;
    // The flag is set before queuing, so any further call in the same event round returns at once.
    requeryPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!requeryPending_) return;
            // The flag is cleared before Requery runs, so a show or activation that Requery itself
            // causes can queue a new query.
            requeryPending_ = false;
            // A form unloaded after the call was queued is not queried.
            if (!IsUnloaded()) Requery();
        },
        Qt::QueuedConnection);
}

void ListForm::FollowActivation() {
    // The connection is made only once. Later shows return here.
    if (activation_) return;
    QMdiSubWindow* frame = SubWindow();
    MDICorre* main = MDICorre::IfLoaded();
    // Without a sub-window or a loaded main window nothing is hooked, and activation_ stays empty,
    // so the next show tries again.
    if (!frame || !main) return;
    activation_ = connect(main->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // Only activation of this form's own sub-window queues a query. A null w, when no window
        // is active, is ignored.
        if (w && w == SubWindow() && !IsUnloaded()) RequeryLater();
    });
}

}  // namespace lists
