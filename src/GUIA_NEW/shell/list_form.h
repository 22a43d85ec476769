// What the guide list and the customer list share: a child window over a
// read-only grid that queries its data again when it is shown, when it is
// activated, when a guide or customer was saved or removed anywhere in the
// program, after a form it opened has closed, and after an import (never
// while painting). Those queries keep the row the clerk chose: its record
// stays the current row while it is listed, wherever the new query lists
// it. After an import, whose records may carry the keys of the replaced
// ones, and after the lists' other commands (a removal, "Refrescar", a
// sort, a filter) the first row is the current one.
//
// A query that fails leaves the list empty, and the list says so: a notice
// over its grid gives the list's own sentence (ListNotRead), that the empty
// list does not mean that there are no records, and why; the clerk is also
// told it in a message, once for as long as the same failure lasts (the
// list queries again whenever it is activated, and the message's closing
// activates it). A query that succeeds takes the notice away.
//
// Each row is one record with a whole-number key (the guide's N_Req, the
// customer's Id_Cliente). The row commands act on the key of the row chosen
// when their button was pressed: a click on a list that is not the active
// window activates it, and its query runs between the press and the release.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/dialogs.h"
#include "shell/forms.h"
#include "core/recordset_model.h"

class QAbstractButton;
class QLabel;
class QTableView;

namespace shell {

class ListForm : public shell::QuillarForm {
    Q_OBJECT

public:
    explicit ListForm(QWidget* parent = nullptr);
    ~ListForm() override;

    // Queries the data again and shows it from the first row (from the kept
    // record's row within RequeryKeeping).
    virtual void Requery() = 0;
    // Requery, keeping the record of `key` the current row while it is
    // listed (else the first row is); a key of 0 keeps none.
    void RequeryKeeping(int32_t key);

    // The grid's current row (0-based), -1 without one.
    int CurrentRow() const;
    core::RecordsetModel* Model() const { return model_; }
    // The key of the current row's record; 0 without one.
    int32_t CurrentKey() const;
    // What the clerk was told of the list's last query when it failed (the
    // notice over the grid); empty when it succeeded.
    const QString& ReadFailure() const { return readFailure_; }

protected:
    // Binds the recordset that `query` gives to the grid, from its first row.
    // A query that fails (the library's classes or the database missing,
    // a database that cannot be read) leaves the grid empty and says so
    // (ReadFailure); the technical text goes to the program's log.
    void Bind(const std::function<com::Ref<ado::Recordset>()>& query);
    // Binds the model to the grid: read-only, whole rows, one at a time; the
    // recordset follows the grid's current row.
    void SetUpGrid(QTableView* grid);
    // After a new recordset is bound or its rows changed: widths and hidden
    // columns, and the first row current (the recordset on it too); within
    // RequeryKeeping, the kept record's row where it is listed.
    void ShowFromFirstRow();
    void showEvent(QShowEvent* e) override;
    // Remembers the form's size as designed (after setupUi), which its
    // child window takes when it first shows.
    void KeepDesignSize();
    // Asks for one query once the events at hand are handled (shown and
    // activated at once query once); the row the clerk chose stays chosen
    // while its record is listed. A query made meanwhile serves instead.
    void RequeryLater();

    // The key of a row's record; 0 when the row has none.
    virtual int32_t KeyOf(int row) const = 0;
    // The list's sentence of a query that failed ("Não foi possível ler a
    // lista de ... da base de dados.") and its records' name in the plural
    // ("clientes"), for core::ClerkListNotRead.
    virtual const char* ListNotRead() const = 0;
    virtual const char* RecordsName() const = 0;
    // Connects a row command's button: the command runs on its click and
    // reads ChosenKey(), the key of the row current at the button's press.
    void ConnectRowButton(QAbstractButton* button, std::function<void()> command);
    // The key a row command acts on: the one its button's press took, else
    // the current row's.
    int32_t ChosenKey();

    // The chosen record, read again by `find` before a row command acts on
    // it. When it is gone, `goneText` says so under `title` and the list
    // queries again; an error reading it is told after `failLead`. nullopt
    // when there is no record to act on.
    template <class T>
    std::optional<T> ChosenRecord(const std::function<std::optional<T>()>& find, const QString& goneText,
                                  const QString& title, const QString& failLead) {
        std::optional<T> record;
        RunStep(
            [&] {
                record = find();
                if (!record) core::dialogs::MsgBox(goneText, core::dialogs::vbExclamation, title);
            },
            title, failLead);
        if (!record) Requery();
        return record;
    }

private:
    void FollowActivation();
    // Shows `failure` over the grid (none when empty) and, when it is not
    // the one already told, tells the clerk once the list shows its state.
    void ShowReadFailure(const QString& failure);
    // The row of the record of that key; -1 when it is not listed.
    int RowOfKey(int32_t key) const;

    QTableView* grid_ = nullptr;
    core::RecordsetModel* model_ = nullptr;
    QLabel* notice_ = nullptr;  // over the grid while the list could not be read
    QString readFailure_;
    QMetaObject::Connection activation_;
    bool requeryPending_ = false;
    bool sized_ = false;
    QSize designSize_;
    // The button last pressed and the key of the row current at its press.
    QPointer<QAbstractButton> pressedButton_;
    int32_t pressedKey_ = 0;
    // The key of the row command running, while it has not read it.
    std::optional<int32_t> chosenKey_;
    // The record RequeryKeeping keeps current, while it runs.
    int32_t keptKey_ = 0;
};

}  // namespace shell
