#include "records/mdl_Biz.h"

#include <vector>

#include "com/hooks.h"
#include "records/schema.h"

namespace mdl_Biz {

namespace {
struct ModuleState {
    com::Ref<ado::Connection> conn;
    std::string connString;
    std::string dirBD;
};
ModuleState& State() {
    thread_local ModuleState s;
    return s;
}
constexpr int vbCritical = 16;

// A database made before one of the indexes existed gets it the first time
// the library opens the file. A database that cannot take it now (read-only,
// or another program reading or writing it) keeps working without it, only
// slower, and is asked again the next time it is opened. That work is not
// what the file was opened for: it does not wait for another program's lock
// (even an index already there is looked up under a read lock), so that the
// read or save the file was opened for is the one that waits, once.
void AddMissingIndexes(ado::Connection& conn) {
    if (!conn.FirstOnHandle("oq.indexes")) return;
    try {
        ado::NoLockWait optional;
        oq::CreateIndexes(conn);
    } catch (const std::exception&) {
    }
}
}  // namespace

com::Ref<ado::Connection>& gConn() { return State().conn; }
ado::Connection* gConnPtr() { return State().conn.get(); }
std::string& gConnString() { return State().connString; }
std::string& gDirBD() { return State().dirBD; }

bool Le_Ini() {
    try {
        const com::settings::Values ini = com::settings::Read();
        gConnString() = com::settings::ConnectionString(ini);
        gDirBD() = ini.dirBD;
        if (!gConnString().empty()) return true;
        com::hooks::MsgBox(kIniErrorText, vbCritical, kIniErrorTitle);
        return false;
    } catch (...) {
        com::hooks::MsgBox(kIniErrorText, vbCritical, kIniErrorTitle);
        return false;
    }
}

void OpenConnection(com::Ref<ado::Connection>& conn) {
    if (!Le_Ini()) return;
    conn.reset();
    com::Ref<ado::Connection> c = ado::Connection::New();
    try {
        c->Open(gConnString());
        AddMissingIndexes(*c);
    } catch (const com::Error&) {
        // The object keeps the unopened connection: its first statement
        // raises this error, so its caller learns why.
    }
    conn = std::move(c);
}

void OpenConnectionBeside(com::Ref<ado::Connection>& conn, const com::Ref<ado::Connection>& parent) {
    if (!parent || parent->State() != ado::adStateOpen) {
        OpenConnection(conn);
        return;
    }
    com::Ref<ado::Connection> c = ado::Connection::New();
    c->OpenBeside(*parent);
    conn = std::move(c);
}

void OpenConnection() {
    if (!Le_Ini()) return;
    gConn() = ado::Connection::New();
    gConn()->Open(gConnString());
    AddMissingIndexes(*gConn());
}

void CloseConnection(com::Ref<ado::Connection>& conn) {
    try {
        if (conn && conn->State() == ado::adStateOpen) conn->Close();
    } catch (const com::Error&) {
    }
    conn.reset();
}

void CloseConnection() {
    if (!gConn()) return;
    com::Ref<ado::Connection> c = gConn();
    gConn().reset();
    c->Close();
}

}  // namespace mdl_Biz

namespace oq {

namespace {
// The databases with a transaction of InTransaction open in this thread,
// innermost last.
thread_local std::vector<const ado::Handle*> t_open;
}  // namespace

void InTransaction(const com::Ref<ado::Connection>& conn, const std::function<void()>& work) {
    if (!conn) com::Raise(com::err::ObjectNotSet);
    // Inside a transaction of the same database (a guide saving its lines,
    // a line its services) the enclosing one decides: a failure here reaches
    // it, and it rolls all of it back. A savepoint of our own would only cost.
    if (const ado::Handle* open = conn->handle().get(); open && !t_open.empty() && t_open.back() == open) {
        work();
        return;
    }
    // A connection whose open failed earlier opens here: its database is
    // known only then.
    conn->BeginTrans();
    const ado::Handle* db = conn->handle().get();
    t_open.push_back(db);
    try {
        work();
        t_open.pop_back();
        conn->CommitTrans();
    } catch (...) {
        if (!t_open.empty() && t_open.back() == db) t_open.pop_back();
        try {
            conn->RollbackTrans();
        } catch (...) {
            // The first error is the one that matters.
        }
        throw;
    }
}

}  // namespace oq
