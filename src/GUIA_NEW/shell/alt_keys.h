// Alt with a letter is an access key, nothing else: it presses the button
// (or moves to the box) whose caption shows that letter underlined. When no
// control of the window takes it (no such caption, or its control is off),
// the key types nothing and the program beeps; Qt would otherwise type the
// letter into the box the clerk is in ("x" into "Observações" for an Alt+X).
// Ctrl+Alt is AltGr on some keyboards and types its character as ever; the
// menus still take Alt with the letters of their entries.
#pragma once

class QApplication;

namespace shell {

// Installs the program-wide watcher of such keys (once; the application
// object does it when it is made).
void RefuseUnusedAltKeys(QApplication& app);

}  // namespace shell
