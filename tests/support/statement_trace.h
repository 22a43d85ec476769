// Watches the statements a database handle runs, for the tests that check
// which statements a command sends (their query plan, the pointer they run
// under). The tests' own connection shares the library's physical handle of
// the file, so the library's statements are seen too.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

#include "ado/ado_internal.h"

namespace testsupport {

class StatementTrace {
public:
    // `seen` gets each statement as it starts, with its bound values in place.
    StatementTrace(ado::Connection& c, std::function<void(const std::string& sql)> seen)
        : db_(c.handle()->db()), seen_(std::move(seen)) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementTrace::Seen, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

private:
    static int Seen(unsigned, void* self, void* stmt, void*) {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
        if (sql) static_cast<StatementTrace*>(self)->seen_(sql);
        sqlite3_free(sql);
        return 0;
    }
    sqlite3* db_;
    std::function<void(const std::string&)> seen_;
};

}  // namespace testsupport
