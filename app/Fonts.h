// Font families named in the window definitions and what stands in for them
// where they are not installed.
#pragma once

namespace fonts {

// Gives each designed family ("MS Sans Serif", "Book Antiqua", "Courier")
// that is not installed the first installed of its stand-ins (metric-similar
// free fonts with Cyrillic letters) as its substitute: a font asking for the
// designed family is made from that face, not from whatever the system's
// own fallback would choose. Where the designed family exists, it is used
// itself. Reads the system's font list if that has not been read yet. GUI
// thread only.
void installStandIns();

} // namespace fonts
