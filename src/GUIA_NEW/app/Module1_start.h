// Module1, the program's top level: its start (the main window, the single
// instance, the library's host hooks). The procedure that fills a window's
// combo is in shell/Module1_combos.h; the settings, the connection, the log
// and the procedures without a window are in core/Module1_core.h.
#pragma once

#include <QString>

#include "ado/ado.h"
#include "core/Module1_core.h"

namespace Module1 {

// ---------------------------------------------------------------- start-up

// Starts the program: loads the main window and sets its toolbar, refuses to
// run beside another running instance (message, then false: the caller ends
// the program), shows the main window and reads the settings file; tells the
// clerk when what stands where the settings name the live database is no
// database of this program's (TellUnusableDatabase). Safe to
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

}  // namespace Module1
