// Maintenance of the live database: compaction in place and the backup copy,
// each refused while any window other than the main window is loaded.
//
// Compaction checks the database's integrity and then compacts it in place
// in one atomic step of the database engine (VACUUM): there is no working
// file and nothing is deleted or renamed, so a failure leaves the database
// exactly as it was. The backup copies a consistent snapshot through the
// engine's online backup into a temporary file beside the target, readable
// by its owner only, which is then renamed into place (the temporaries of
// backups that died part-way are removed at the next backup); the program's
// own files (core::ApplicationFile: the live database by file identity,
// links and relative paths included; its -wal, -shm and -journal files; the
// settings files, the class registry, the logs) are refused as targets, and
// so is anything but a regular file or a new name (a pipe, a socket, a
// folder, a device), with the file error 75.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "ado/ado.h"
#include "core/file_targets.h"

namespace maintenance {

// The open-window check: true when no window but the main window is loaded;
// otherwise tells the user how many are open and returns false.
bool JanelasFechadas();

// The live database: the file the connection string names.
using core::LiveDatabase;

// ---------------------------------------------------------------- compaction

// The compaction command: compacts the live database and tells the user;
// after a compaction runs Module1::Main again. A failure shows
// "Processo de compactação abortado !", followed by the sentence of a fault
// of the database file when that was why (ado::CauseText: one that cannot
// be written here, in use, damaged), and leaves the database as it was.
void CompactaBaseDados();

// Checks and compacts the database file (opened with `password`); false
// with the reason in `error` when the file is missing, damaged, in use,
// cannot be written or the compaction fails, and in `cause` what that says
// of the file (ado::Cause::None for nothing of it). Never leaves a
// half-compacted file.
bool Compact(const std::string& path, const std::string& password, std::string* error = nullptr,
             ado::Cause* cause = nullptr);

// Tests: makes the next compactions fail part-way through the engine's
// work (after `steps` steps of it); 0 turns the fault off.
void SetCompactionFaultAfter(int steps);

// ---------------------------------------------------------------- backup

// The backup command: asks for the target in a save dialog and copies.
void DoBackupBD();

struct SystemError {
    int32_t number = 0;
    std::string description;
    // A fault of the source database itself, which the clerk reads in place
    // of the file error (ado::CauseText); None for a fault of the copy.
    ado::Cause cause = ado::Cause::None;
};

// Copies a snapshot of `source` to `target` (replacing a file there); false
// with the run time's file error (number and Portuguese description; the
// engine's own text goes to the log) when it fails, leaving any earlier
// target as it was. A source that cannot be opened or read (missing, its
// folder cannot take the files of its write-ahead log, another program
// holds it, it is damaged) or that is no database of this program's (a
// folder, an empty file, an earlier version's or another program's
// database) fails before any target is made, with its cause, and nothing is
// written to it.
bool Backup(const std::string& source, const std::string& target, SystemError* error);

// True when both paths name the same file (links and relative paths resolved).
using core::SameFile;

inline constexpr const char* kCompactAbortedText = "Processo de compactação abortado !";
inline constexpr const char* kCompactDoneText = "Processo de compactação da base de dados concluido!";
inline constexpr const char* kBackupSameFileText =
    "O ficheiro de backup não pode ter a mesma designação que o ficheiro da aplicação.";

}  // namespace maintenance
