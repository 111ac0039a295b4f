#include "Fonts.h"

#include <QFont>
#include <QStringList>

namespace fonts {

void installSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               QStringList() << QStringLiteral("Microsoft Sans Serif")
                                             << QStringLiteral("Liberation Sans") << QStringLiteral("Nimbus Sans")
                                             << QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitutions(QStringLiteral("Book Antiqua"),
                               QStringList() << QStringLiteral("Palatino Linotype") << QStringLiteral("P052")
                                             << QStringLiteral("TeX Gyre Pagella") << QStringLiteral("DejaVu Serif"));
    QFont::insertSubstitutions(QStringLiteral("Courier"),
                               QStringList() << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono")
                                             << QStringLiteral("Nimbus Mono PS")
                                             << QStringLiteral("DejaVu Sans Mono"));
}

} // namespace fonts
