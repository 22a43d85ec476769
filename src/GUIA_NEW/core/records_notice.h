// A program-wide notice that stored guides or customers changed: a guide or
// a customer was saved, or removed, or an import replaced them all. The open
// lists listen to it and query their rows again, so that a guide saved from
// "Nova Doro" or a customer saved from the toolbar shows at once in a list
// that stays open, and no list or report shows the rows an import replaced.
#pragma once

#include <QObject>

namespace core {

class RecordsNotice : public QObject {
    Q_OBJECT

public:
    // The one notice of the program (lives as long as the program).
    static RecordsNotice& Instance();

signals:
    void Changed();
    // Every guide and customer was replaced: a guide number or customer id
    // shown before may now name another record.
    void Replaced();

private:
    RecordsNotice() = default;
};

// Raised by every save and removal of a guide or a customer, after it was
// stored.
void RecordsChanged();
// Raised after an import ran (it replaced the stored guides and customers,
// or, failing, left them as they were).
void RecordsReplaced();

}  // namespace core
