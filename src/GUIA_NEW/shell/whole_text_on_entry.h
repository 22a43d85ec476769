// A box that selects its whole text as the clerk enters it, by the keyboard
// or by a click, so that what is typed next replaces the value it held.
//
// The selection is made while the focus arrives (or as the click ends),
// never later: a tool, a barcode scanner or a busy machine gives the keys
// that follow in the same read of the window system's queue, before the
// event loop runs again, and a selection made after them (a call queued
// for the loop) would take what was just typed, so that the next key
// replaced it ("33300" kept as "300").
//
// Coming back to the box without entering it anew is no entry: the focus
// that returns when its window is active again (after another program's
// window or a message box) or when a menu of the box closes leaves the
// text as the clerk left it, so that the next digit goes after the ones
// typed. Where the focus went to another box of the window meanwhile (the
// program moved it while the window waited), its return is an entry.
#pragma once

class QLineEdit;

namespace shell {

// Installs the behaviour on `box` (a filter that is a child of the box).
// Install it before the box's other event filters, so that it sees a
// click last, right before the box itself.
void SelectWholeTextOnEntry(QLineEdit* box);

}  // namespace shell
