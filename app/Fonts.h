// Font families named in the window definitions and what stands in for them
// where they are not installed.
#pragma once

namespace fonts {

// Gives each designed family ("MS Sans Serif", "Book Antiqua", "Courier")
// that is not installed the first installed of its stand-ins (metric-similar
// free fonts with Cyrillic letters) as another name of that face: a font
// asking for the designed family then finds the face at once, without the
// search through every installed font that an unknown family costs (on
// Windows, as the family tried in its place). Where the designed family
// exists, it is used itself. Reads the
// system's font list if that has not been read yet. GUI thread only.
void installStandIns();

} // namespace fonts
