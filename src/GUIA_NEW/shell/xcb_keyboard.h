// xcb's keyboard extension (xcb/xkb.h), as C++ may include it: the header
// is C, and one of its structures names a member `explicit`, a word of C++
// that no compiler takes as a name. The word is renamed while the header is
// read (the member becomes `explicit_`; we use none of the structures that
// have it) and given back after, so that no code after it is changed.
//
// Include it only where xcb is there (__has_include(<xcb/xkb.h>)), in a
// file built with xcb-xkb: the program's watcher of held keys
// (shell/press_once.cpp) and the X11 probe of held keys.
#pragma once

#include <xcb/xcb.h>

#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
