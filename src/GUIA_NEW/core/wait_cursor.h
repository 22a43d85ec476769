// The hourglass pointer: Qt Gui's override cursor, so the widget-free code
// can show it too.
#pragma once

namespace core {

// Shows the hourglass for the life of the object; the pointer is restored
// however the scope is left (return, error). Guards nest.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The screen's mouse pointer as a setting: 11 (hourglass) shows the
// hourglass, 0 (default) puts the normal pointer back. Setting the value it
// already has changes nothing. The library's pointer hook comes here.
void SetMousePointer(int pointer);
int MousePointer();

inline constexpr int vbDefault = 0;
inline constexpr int vbHourglass = 11;

}  // namespace core
