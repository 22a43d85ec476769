// A group of option buttons showing a stored choice: the option of that
// index selected, or none of them when the index names none (a choice that
// was never stored). Auto-exclusive option buttons cannot be cleared one by
// one: each is released from its group while it is cleared.
#pragma once

#include <QRadioButton>

#include <initializer_list>

namespace shell {

inline void SelectOption(std::initializer_list<QRadioButton*> options, int index) {
    int i = 0;
    for (QRadioButton* b : options) {
        if (i++ == index) {
            b->setChecked(true);
            continue;
        }
        if (!b->isChecked()) continue;
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

}  // namespace shell
