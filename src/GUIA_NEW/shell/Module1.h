// Module1, window side: the program's start, and the shared procedures that
// fill a window's controls. The settings, the connection, the log and the
// procedures without a window are in core/Module1.h.
#pragma once

#include <QString>

#include "ado/ado.h"
#include "core/Module1.h"

class QComboBox;

namespace Module1 {

// ---------------------------------------------------------------- start-up

// Starts the program: loads the main window and sets its toolbar, refuses to
// run beside another running instance (message, then false: the caller ends
// the program), shows the main window and reads the settings file. Safe to
// run again (after a compaction): the instance answer stays what it was at
// the first run, and the settings file is read afresh.
bool Main();

// Routes the library's message boxes and mouse pointer through the program's
// dialogs and pointer (done by Main; repeated calls change nothing).
void InstallHostHooks();

// The instance lock: a file in the user's runtime folder.
QString InstanceLockPath();
// True when another instance held the lock at the first Main of this process.
bool PrevInstance();
// Gives the lock up (at the program's end; tests start afresh with it).
void ReleaseInstance();
extern const char* const kPrevInstanceText;

// ---------------------------------------------------------------- shared procedures

// Adds one entry per record, from the current one to the end, to `combo`:
// "code. designation" (empty when the designation is Null). A code that
// reads as the number zero gives, for access types 0 and 1, an empty entry
// with item data 0, and for access type 2 the labelled entry. The combo is
// not cleared first and no selection step runs; the recordset is left at
// its end, open. Recordset errors reach the caller.
void PreencheComboRs(const com::Ref<ado::Recordset>& rs, QComboBox* combo, int tipoAcesso);

}  // namespace Module1
