// Host hooks: what the platform asks of the host program. The program fills
// them with its dialogs and the real clock; tests fill them with scripted
// answers and a fixed clock. Unset hooks have safe defaults.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "com/variant.h"

namespace com::hooks {

// Message box: text, style (buttons + icon, as MsgBox takes them), title;
// returns the button pressed (vbOK = 1, vbYes = 6, vbNo = 7, ...).
// Default: writes the text to standard error and returns the default button.
using MessageBoxFn = std::function<int(std::string_view text, int style, std::string_view title)>;
void SetMessageBox(MessageBoxFn fn);
int MsgBox(std::string_view text, int style = 0, std::string_view title = {});

// Mouse pointer (0 default, 11 hourglass). Default: ignored.
using MousePointerFn = std::function<void(int pointer)>;
void SetMousePointer(MousePointerFn fn);
void MousePointer(int pointer);

// Clock: the local date and time with fractions of a second, as an OLE date.
// Default: the system clock in local time.
using ClockFn = std::function<Date()>;
void SetClock(ClockFn fn);
Date ClockNow();

// Random numbers in [0, 1), as Rnd gives them. Default: a seeded generator.
using RandomFn = std::function<float()>;
void SetRandom(RandomFn fn);
float Random();

// Restores every hook to its default.
void ResetAll();

}  // namespace com::hooks
