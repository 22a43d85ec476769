#include "shell/list_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <algorithm>
#include <utility>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QLabel>
#include <QVBoxLayout>

#include "core/clerk_errors.h"
#include "core/records_notice.h"
#include "shell/grid_columns.h"
#include "shell/main_window.h"

namespace shell {

namespace {
// The rows whose values size the short columns, and the width from which a
// column holds long texts that the grid may cut.
constexpr int kRowsMeasured = 50;
constexpr int kLongTextTwips = 2800;
}  // namespace

ListForm::ListForm(QWidget* parent) : QuillarForm(parent), model_(new core::RecordsetModel(this)) {
    // A guide or customer saved or removed anywhere: the rows are read again.
    connect(&core::RecordsNotice::Instance(), &core::RecordsNotice::Changed, this, [this] {
        if (!IsUnloaded()) RequeryLater();
    });
    // An import replaced them all: the rows are read again at once, from the
    // first row. The chosen record is not kept by its key, which may now
    // name another record of the imported data.
    connect(&core::RecordsNotice::Instance(), &core::RecordsNotice::Replaced, this, [this] {
        if (!IsUnloaded()) Requery();
    });
}

void ListForm::KeepDesignSize() { designSize_ = size(); }

ListForm::~ListForm() { disconnect(activation_); }

void ListForm::SetUpGrid(QTableView* grid) {
    grid_ = grid;
    // The notice of a list that could not be read fills the empty grid.
    notice_ = new QLabel(grid->viewport());
    notice_->setObjectName(QStringLiteral("lblListaNaoLida"));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setMargin(12);
    notice_->hide();
    (new QVBoxLayout(grid->viewport()))->addWidget(notice_);
    grid->setModel(model_);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // The recordset stands on the grid's current row, as a bound grid keeps it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                com::Ref<ado::Recordset> rs = model_->Recordset();
                if (!rs || rs->State() != ado::adStateOpen || !current.isValid()) return;
                if (current.row() < rs->RecordCount()) rs->put_AbsolutePosition(current.row() + 1);
            });
}

void ListForm::Bind(const std::function<com::Ref<ado::Recordset>()>& query) {
    // This query serves for one that was asked for and has not run yet.
    requeryPending_ = false;
    com::Ref<ado::Recordset> rs;
    QString failure;
    try {
        rs = query();
    } catch (const std::exception&) {
        failure = core::ClerkListNotRead(ListNotRead(), RecordsName(), std::current_exception(),
                                         FormName().toStdString());
    }
    model_->SetRecordset(rs);
    ShowFromFirstRow();
    ShowReadFailure(failure);
}

void ListForm::ShowReadFailure(const QString& failure) {
    const bool tell = !failure.isEmpty() && failure != readFailure_;
    readFailure_ = failure;
    notice_->setText(QString(failure).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    notice_->setVisible(!failure.isEmpty());
    if (!tell) return;
    // Told once the list shows its state (the caller's refresh follows
    // Bind), and only while the failure lasts. The same failure met again
    // (the list is activated again when the message closes) is not told
    // again: the notice says it.
    QMetaObject::invokeMethod(
        this,
        [this, failure] {
            if (!IsUnloaded() && readFailure_ == failure)
                core::dialogs::MsgBox(failure, core::dialogs::vbCritical, windowTitle());
        },
        Qt::QueuedConnection);
}

int ListForm::CurrentRow() const {
    if (!grid_) return -1;
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? i.row() : -1;
}

int32_t ListForm::CurrentKey() const {
    const int row = CurrentRow();
    return row < 0 ? 0 : KeyOf(row);
}

int ListForm::RowOfKey(int32_t key) const {
    if (key == 0) return -1;
    for (int r = 0; r < model_->rowCount(); ++r)
        if (KeyOf(r) == key) return r;
    return -1;
}

void ListForm::RequeryKeeping(int32_t key) {
    const int32_t outer = std::exchange(keptKey_, key);
    try {
        Requery();
    } catch (...) {
        keptKey_ = outer;
        throw;
    }
    keptKey_ = outer;
}

void ListForm::ConnectRowButton(QAbstractButton* button, std::function<void()> command) {
    connect(button, &QAbstractButton::pressed, this, [this, button] {
        pressedButton_ = button;
        pressedKey_ = CurrentKey();
    });
    connect(button, &QAbstractButton::clicked, this, [this, button, command = std::move(command)] {
        // Every click follows a press of its own button (mouse, key or
        // shortcut); the key of that press is the one the clerk chose.
        chosenKey_ = pressedButton_ == button ? pressedKey_ : CurrentKey();
        pressedButton_ = nullptr;
        QPointer<ListForm> self(this);
        command();
        if (self) chosenKey_.reset();
    });
}

int32_t ListForm::ChosenKey() {
    if (!chosenKey_) return CurrentKey();
    const int32_t key = *chosenKey_;
    chosenKey_.reset();
    return key;
}

void ListForm::ShowFromFirstRow() {
    shell::ApplyColumns(*model_, grid_);
    // A column is never narrower than its heading, and the short columns
    // (codes, numbers, dates) never narrower than their values, so none of
    // them is cut. The long texts (names, observations) keep their width.
    QHeaderView* header = grid_->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics headingFm(bold);
    const QFontMetrics cellFm(grid_->font());
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
    const int rows = std::min(model_->rowCount(), kRowsMeasured);
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (grid_->isColumnHidden(c)) continue;
        int needed = headingFm.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + margin;
        if (model_->ColumnFormat(c).widthTwips < kLongTextTwips)
            for (int r = 0; r < rows; ++r)
                needed = std::max(needed, cellFm.horizontalAdvance(model_->data(model_->index(r, c)).toString()) + 12);
        if (grid_->columnWidth(c) < needed) grid_->setColumnWidth(c, needed);
    }
    const int row = std::max(RowOfKey(keptKey_), 0);
    if (model_->rowCount() > 0) {
        int column = 0;
        while (column < model_->columnCount() - 1 && grid_->isColumnHidden(column)) ++column;
        grid_->setCurrentIndex(model_->index(row, column));
        grid_->scrollTo(grid_->currentIndex());
    }
    // The recordset stands on the current row (the grid tells it only of a
    // row that changed).
    com::Ref<ado::Recordset> rs = model_->Recordset();
    if (rs && rs->State() == ado::adStateOpen && rs->RecordCount() > row) rs->put_AbsolutePosition(row + 1);
}

void ListForm::showEvent(QShowEvent* e) {
    QuillarForm::showEvent(e);
    // The child window takes the form's own size the first time it shows,
    // at the top-left corner of the main window's area.
    if (QMdiSubWindow* frame = SubWindow(); frame && !sized_) {
        sized_ = true;
        frame->resize(frame->sizeHint().expandedTo(designSize_ + (frame->size() - size())));
        frame->move(0, 0);
    }
    FollowActivation();
    RequeryLater();
}

void ListForm::RequeryLater() {
    // Showing a child window also activates it: one query serves both.
    if (requeryPending_) return;
    requeryPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!requeryPending_) return;
            requeryPending_ = false;
            if (IsUnloaded()) return;
            RequeryKeeping(CurrentKey());
        },
        Qt::QueuedConnection);
}

void ListForm::FollowActivation() {
    if (activation_) return;
    QMdiSubWindow* frame = SubWindow();
    QMainWindow* main = shell::MainWindowIfLoaded();
    if (!frame || !main) return;
    activation_ = connect(shell::ClientArea(main), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w && w == SubWindow() && !IsUnloaded()) RequeryLater();
    });
}

}  // namespace shell
