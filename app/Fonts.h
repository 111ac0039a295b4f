// Font families named in the window definitions and what stands in for them
// where they are not installed.
#pragma once

#include <QObject>
#include <QString>

namespace fonts {

// Gives each designed family ("MS Sans Serif", "Book Antiqua", "Courier")
// that is not installed the first installed of its stand-ins (metric-similar
// free fonts with Cyrillic letters) as its substitute: a font asking for the
// designed family is made from that face, not from whatever the system's
// own fallback would choose. Where the designed family exists, it is used
// itself. Reads the system's font list if that has not been read yet. GUI
// thread only.
void installStandIns();

// The face chosen by installStandIns() for a designed family that is not
// installed; empty for any other family.
QString standIn(const QString &family);

// While it lives, a widget's font that is set with one designed family that
// is not installed is set again at once with the family's stand-in. What is
// drawn is the same face either way; what changes is that the toolkit never
// looks for the missing family, a search that sorts every installed font
// for each size and weight the windows use. The font set again holds, as
// the widget's own, what the widget inherited at that moment (Qt does not
// tell which attributes a widget set itself): a later change of its
// parent's font would no longer reach those attributes. It is meant for
// making windows whose fonts are not changed afterwards. GUI thread only.
class StandInFaces final : public QObject {
public:
    StandInFaces();
    ~StandInFaces() override;
    StandInFaces(const StandInFaces &) = delete;
    StandInFaces &operator=(const StandInFaces &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace fonts
