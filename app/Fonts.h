// Font families named in the window definitions and what stands in for them
// where they are not installed.
#pragma once

#include <QStringList>

namespace fonts {

// The faces that stand in for a designed family ("MS Sans Serif", "Book
// Antiqua", "Courier") where it is not installed, best first: metric-similar
// free fonts with Cyrillic letters. Empty for any other family.
QStringList standIns(const QString &designedFamily);

// Gives each designed family that is not installed the first of its
// stand-ins that is, as another name of that face: a font asking for the
// designed family then finds the face at once, without the search through
// every installed font that an unknown family costs. Where the designed
// family exists (on Windows), it is used itself. Reads the system's font
// list if that has not been read yet. GUI thread only.
void installStandIns();

} // namespace fonts
