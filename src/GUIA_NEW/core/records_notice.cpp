/*
 * Emits the single notice object's signals; that object is built on first use.
 */
#include "core/records_notice.h"

namespace core {

RecordsNotice& RecordsNotice::Instance() {
    static RecordsNotice notice;
    return notice;
}

void RecordsChanged() { emit RecordsNotice::Instance().Changed(); }

void RecordsReplaced() { emit RecordsNotice::Instance().Replaced(); }

}  // namespace core
