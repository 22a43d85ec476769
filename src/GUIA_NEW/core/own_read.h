// A read of the database on a connection of the program's own, beside one
// of the library's lists that answers a failed read as one that found
// nothing and gives no reason (the summary report's lists, the services of
// an export).
#pragma once

#include <cstdint>

#include "ado/ado.h"
#include "interfaces/report_statements.h"

namespace core {

// Opened before the library is asked, and held while it is: the library's
// connections share this one's handle, so they do not wait to open the file
// again (a file this opening cannot open is told by it, after its one
// wait). When the library's answer may be a failure, the same statement runs
// again here through to its last row (Again), so that its read meets
// whatever the failed one met (another program's lock, a damaged page of an
// index) and raises the database's error, or the database answers with the
// rows it holds. It does not wait again for another program's lock: the
// library's read already did, and the clerk waits once.
class OwnRead {
public:
    OwnRead();
    ~OwnRead();
    OwnRead(const OwnRead&) = delete;
    OwnRead& operator=(const OwnRead&) = delete;

    // The statement run again; how many rows the database answered.
    int64_t Again(const oq::report::Statement& s);
    // After the library answered nothing (no rows, or a read that failed):
    // the statement run again raises the database's error, or a
    // std::runtime_error naming `what` when the database answers with rows.
    void ExpectNone(const oq::report::Statement& s, const char* what);

private:
    com::Ref<ado::Connection> conn_;
};

}  // namespace core
