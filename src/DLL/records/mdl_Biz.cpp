#include "records/mdl_Biz.h"

#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "com/hooks.h"
#include "com/settings.h"
#include "vb/ini.h"

namespace mdl_Biz {

const char* const kIniErrorText =
    "Erro na leitura do ficheiro INI.\r\nSaia da aplicação e verifique a existencia do mesmo.";
const char* const kIniErrorTitle = "Doro Quillaros";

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

// The settings as last read, with the bytes of the file they came from: the
// file is read on every call, but parsed again only when it changed.
struct IniValues {
    std::string path;
    bool exists = false;
    std::string bytes;
    std::string conn, dirBD, password;
};

bool ReadBytes(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return n == 0;
}

const IniValues& ReadSettings(const std::string& path) {
    thread_local IniValues cached;
    std::string bytes;
    const bool exists = ReadBytes(path, bytes);
    if (cached.path == path && cached.exists == exists && cached.bytes == bytes) return cached;
    IniValues fresh;
    fresh.conn = vb::GetPrivateProfileString(com::settings::kSection, "Conn", "", path, 400);
    fresh.dirBD = vb::GetPrivateProfileString(com::settings::kSection, "DirBD", "", path, 400);
    // The password is a setting; its default is the value earlier versions used.
    fresh.password = vb::GetPrivateProfileString(com::settings::kSection, "DBPassword",
                                                 com::settings::kDefaultDbPassword, path, 400);
    fresh.path = path;
    fresh.exists = exists;
    fresh.bytes = std::move(bytes);
    cached = std::move(fresh);
    return cached;
}
}  // namespace

com::Ref<ado::Connection>& gConn() { return State().conn; }
ado::Connection* gConnPtr() { return State().conn.get(); }
std::string& gConnString() { return State().connString; }
std::string& gDirBD() { return State().dirBD; }

bool Le_Ini() {
    try {
        const IniValues& ini = ReadSettings(com::settings::IniPath());
        gConnString() = ini.conn;
        gDirBD() = ini.dirBD;
        if (gConnString().empty()) {
            com::hooks::MsgBox(kIniErrorText, vbCritical, kIniErrorTitle);
            return false;
        }
        // The password goes into the connection string only.
        gConnString() += ";Jet OLEDB:Database Password=" + ini.password + ";";
        return true;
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
    } catch (const com::Error&) {
        // The object keeps an unopened connection; its statements fail later.
    }
    conn = std::move(c);
}

void OpenConnection() {
    if (!Le_Ini()) return;
    gConn() = ado::Connection::New();
    gConn()->Open(gConnString());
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
    const ado::Handle* db = conn->handle().get();
    // Inside a transaction of the same database (a guide saving its lines,
    // a line its services) the enclosing one decides: a failure here reaches
    // it, and it rolls all of it back. A savepoint of our own would only cost.
    if (db && !t_open.empty() && t_open.back() == db) {
        work();
        return;
    }
    conn->BeginTrans();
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
