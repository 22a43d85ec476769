// The settings SQLite takes only before it starts (ado_internal.h:
// ConfigureSqlite), and the data layer's notes.
#include <cstdio>
#include <string>
#include <vector>

#include "ado/ado_internal.h"

namespace ado {

namespace {

std::vector<std::string>& Pending() {
    static std::vector<std::string> notes;
    return notes;
}

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

void Note(const std::string& text) {
    if (Sink()) return Sink()(text);
    std::fprintf(stderr, "Quillaros: %s\n", text.c_str());
    Pending().push_back(text);
}

// Notes a setting SQLite refused: another part of the process started it
// before this library loaded.
void Refused(int rc, const char* setting, const char* consequence) {
    Note(std::string("SQLite refused ") + setting + " (" + sqlite3_errstr(rc) +
         "): another part of the program started SQLite first. " + consequence);
}

}  // namespace

bool ConfigureSqlite() {
    bool ok = true;
    // SQLite gives every page cache (a connection's, and each temporary
    // table's that a DISTINCT or a sort builds) a first block of 20 pages,
    // about 170 KiB for a file of 4-KiB pages. That is above the size from
    // which the C library gives freed memory at the top of the heap back to
    // the system, so a short query that builds a temporary table handed the
    // block back when it ended and took it again, with a page fault for each
    // of its pages, at the next one: the line dialog's cascade, a query after
    // another on small tables, took three times as long. Without the first
    // block each page is taken from the heap when it is needed.
    if (const int rc = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0); rc != SQLITE_OK) {
        Refused(rc, "the page-cache setting", "Page caches take a first block of pages, and short queries may run "
                                              "slower.");
        ok = false;
    }
    // A sort keeps SQLite's own memory: as much of its rows as the page
    // cache it runs with, before it writes them to temporary files. With a
    // sort's memory of 64 MiB of its own (SQLITE_CONFIG_PMASZ) the first
    // report of a process grew a buffer of megabytes in fresh memory (for a
    // year of 50,000 lines 1,400 more page faults, some 5 % of the report).
    return ok;
}

void SetLogSink(LogSink sink) {
    Sink() = std::move(sink);
    if (!Sink()) return;
    std::vector<std::string> notes;
    notes.swap(Pending());
    for (const std::string& n : notes) Sink()(n);
}

}  // namespace ado
