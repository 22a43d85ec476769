// The program's forms by name, so that the menus can open them.
#pragma once

namespace Module1 {

// Registers every form of the program (repeated calls change nothing).
void RegisterForms();

}  // namespace Module1
