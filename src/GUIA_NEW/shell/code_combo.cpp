/*
 * Wraps a QComboBox as a code list. Quiet, a depth counter, keeps the list's own changes from
 * raising Click, while changes to the selection raise it through currentIndexChanged. Bad indexes
 * raise error 380. Attach keeps a single CodeCombo per combo box, held as its direct child.
 */
#include "shell/code_combo.h"

#include <QComboBox>

#include "com/object.h"

namespace shell {

namespace {

// Keeps the list's own changes from counting as selections.
class Quiet {
public:
    // A counter rather than a flag, so nested quiet operations keep Click off until the outermost
    // one ends.
    explicit Quiet(int& depth) : depth_(depth) { ++depth_; }
    ~Quiet() { --depth_; }

private:
    int& depth_;
};

constexpr int kInvalidPropertyValue = 380;

void CheckIndex(int index, int count) {
    if (index < 0 || index >= count) com::Raise(kInvalidPropertyValue, "Valor de propriedade inválido.");
}

}  // namespace

CodeCombo* CodeCombo::Attach(QComboBox* combo) {
    if (!combo) com::Raise(com::err::ObjectNotSet);
    // Only a direct child is reused, so every later Attach returns the same object and its quiet_
    // and newIndex_.
    if (auto* existing = combo->findChild<CodeCombo*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new CodeCombo(combo);
}

CodeCombo::CodeCombo(QComboBox* combo) : QObject(combo), combo_(combo) {
    connect(combo_, qOverload<int>(&QComboBox::currentIndexChanged), this, &CodeCombo::onIndexChanged);
}

void CodeCombo::onIndexChanged(int) {
    if (quiet_ == 0) emit Click();
}

void CodeCombo::AddItem(const QString& text, int index) {
    Quiet q(quiet_);
    const int count = combo_->count();
    // An index equal to the count appends the entry; one greater raises error 380.
    if (index < 0) index = count;
    else if (index > count) CheckIndex(index, count);
    const int selected = combo_->currentIndex();
    combo_->insertItem(index, text);
    newIndex_ = index;
    // A combo box selects its first entry by itself; a code list does not.
    if (selected < 0 && combo_->currentIndex() >= 0) combo_->setCurrentIndex(-1);
}

void CodeCombo::RemoveItem(int index) {
    Quiet q(quiet_);
    CheckIndex(index, combo_->count());
    const bool wasSelected = combo_->currentIndex() == index;
    combo_->removeItem(index);
    // Removing the selected entry leaves no selection.
    if (wasSelected) combo_->setCurrentIndex(-1);
    // Keeps NewIndex inside the list after a removal: -1 once the list is empty.
    if (newIndex_ >= combo_->count()) newIndex_ = combo_->count() - 1;
}

void CodeCombo::Clear() {
    Quiet q(quiet_);
    combo_->clear();
    newIndex_ = -1;
}

int CodeCombo::ListCount() const { return combo_->count(); }

QString CodeCombo::List(int index) const {
    // Out of range gives an empty text rather than an error.
    if (index < 0 || index >= combo_->count()) return QString();
    return combo_->itemText(index);
}

int CodeCombo::ListIndex() const { return combo_->currentIndex(); }

void CodeCombo::SetListIndex(int index) {
    // -1, meaning no selection, is always allowed, even on an empty list.
    if (index != -1) CheckIndex(index, combo_->count());
    // The change raises Click through currentIndexChanged, synchronously.
    combo_->setCurrentIndex(index);
}

QString CodeCombo::Text() const { return combo_->currentIndex() < 0 ? QString() : combo_->currentText(); }

int32_t CodeCombo::ItemData(int index) const {
    CheckIndex(index, combo_->count());
    // An entry whose data was never set reads as 0, because toInt of an empty variant gives 0.
    return combo_->itemData(index, Qt::UserRole).toInt();
}

void CodeCombo::SetItemData(int index, int32_t value) {
    CheckIndex(index, combo_->count());
    combo_->setItemData(index, value, Qt::UserRole);
}

}  // namespace shell
