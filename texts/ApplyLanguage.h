// Writing one language's texts into the windows.
#pragma once

#include "InterfaceTextTable.h"

#include <QString>

#include <functional>

class QWidget;

namespace texts {

// Finds the window a row writes into (through the program-wide references).
using WindowLookup = std::function<QWidget *(Window)>;

// Walks the table from the first row to the last and sets each target's
// caption or hint to its text in `language`: labels, buttons, menu items,
// submenus (a submenu's caption is its title) and a window's own hint. Shown
// or hidden, every window changes; nothing else does.
void applyLanguage(Language language, const WindowLookup &windowOf);

// The text a row's target shows now (the caption or hint that applyLanguage
// would replace), or a null string when the target is missing.
QString currentText(const TextRow &row, const WindowLookup &windowOf);

} // namespace texts
