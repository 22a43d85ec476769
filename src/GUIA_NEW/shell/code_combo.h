// A code list on a combo box, with the selection rules the forms' cascades
// rely on:
//   - selecting an entry (by the user, or by code through SetListIndex)
//     raises Click at once, before SetListIndex returns, when the selected
//     index changes;
//   - filling (AddItem), removing entries and clearing raise nothing, and
//     adding never selects an entry by itself.
// Fill and clear the combo through its CodeCombo only.
#pragma once

#include <QObject>
#include <QString>

class QComboBox;

namespace shell {

class CodeCombo : public QObject {
    Q_OBJECT

public:
    // The code list of `combo`, created on first use (a child of the combo).
    static CodeCombo* Attach(QComboBox* combo);

    QComboBox* Combo() const { return combo_; }

    // Adds an entry at the end, or before `index`.
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int index);
    void Clear();
    // Index of the entry added last (-1 before any).
    int NewIndex() const { return newIndex_; }

    int ListCount() const;
    QString List(int index) const;
    // The selected index, -1 for none.
    int ListIndex() const;
    // Selects entry `index` (-1: none). Raises error 380 for an index
    // outside -1 .. ListCount() - 1.
    void SetListIndex(int index);
    // The text of the selected entry ("" for none).
    QString Text() const;
    // The number kept with an entry; 0 until set.
    int32_t ItemData(int index) const;
    void SetItemData(int index, int32_t value);

signals:
    // The selected index changed.
    void Click();

private:
    explicit CodeCombo(QComboBox* combo);
    void onIndexChanged(int index);

    QComboBox* combo_;
    int quiet_ = 0;
    int newIndex_ = -1;
};

}  // namespace shell
