// Font families named in the window definitions and what stands in for them
// where they are not installed.
#pragma once

namespace fonts {

// Registers metric-similar free fonts with Cyrillic letters for the designed
// families ("MS Sans Serif", "Book Antiqua", "Courier"). Where the designed
// family exists (on Windows), it is used itself.
void installSubstitutions();

} // namespace fonts
