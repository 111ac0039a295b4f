// The interface texts of the three languages: one row per caption or hint
// that a language switch writes, in the order it writes them, with the text
// each target has when the program starts where that differs from Russian.
#pragma once

#include <array>

namespace texts {

enum class Language { Russian, English, German };
enum class Window { Quillmere, Information, AboutBox, Form5 };
enum class Property { Caption, Hint };

struct TextRow {
    Window window;
    const char *component; // object name in the window; null: the window itself
    Property property;
    std::array<const char *, 3> text; // Russian, English, German (UTF-8)
    const char *atStart; // null: the same as the Russian text
};

extern const std::array<TextRow, 72> InterfaceTextTable;

} // namespace texts
