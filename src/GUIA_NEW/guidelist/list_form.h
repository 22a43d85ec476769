// What the guide list and the customer list share: a child window over a
// read-only grid that queries its data again when it is shown, when it is
// activated and after a form it opened has closed (never while painting),
// and puts the first row back as the current one each time.
#pragma once

#include <QMetaObject>
#include <QSize>

#include <functional>

#include "shell/forms.h"
#include "shell/recordset_model.h"

class QTableView;

namespace lists {

class ListForm : public forms::QuillarForm {
    Q_OBJECT

public:
    explicit ListForm(QWidget* parent = nullptr);
    ~ListForm() override;

    // Queries the data again and shows it from the first row.
    virtual void Requery() = 0;

    // The grid's current row (0-based), -1 without one.
    int CurrentRow() const;
    shell::RecordsetModel* Model() const { return model_; }

protected:
    // Binds the recordset that `query` gives to the grid, from its first row.
    // A query that fails (the library's classes or the database missing)
    // leaves the grid empty; the reason goes to the program's log.
    void Bind(const std::function<com::Ref<ado::Recordset>()>& query);
    // Binds the model to the grid: read-only, whole rows, one at a time; the
    // recordset follows the grid's current row.
    void SetUpGrid(QTableView* grid);
    // After a new recordset is bound: widths and hidden columns, and the
    // first row current (the recordset on it too).
    void ShowFromFirstRow();
    void showEvent(QShowEvent* e) override;
    // Remembers the form's size as designed (after setupUi), which its
    // child window takes when it first shows.
    void KeepDesignSize();
    // Asks for one query once the events at hand are handled (shown and
    // activated at once query once).
    void RequeryLater();

private:
    void FollowActivation();

    QTableView* grid_ = nullptr;
    shell::RecordsetModel* model_ = nullptr;
    QMetaObject::Connection activation_;
    bool requeryPending_ = false;
    bool sized_ = false;
    QSize designSize_;
};

}  // namespace lists
