#include "Fonts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <array>

namespace fonts {
namespace {

struct DesignedFamily {
    QLatin1StringView name;
    std::array<QLatin1StringView, 4> standIns;
};

using namespace Qt::StringLiterals;

constexpr DesignedFamily DesignedFamilies[] = {
    { "MS Sans Serif"_L1, { "Microsoft Sans Serif"_L1, "Liberation Sans"_L1, "Nimbus Sans"_L1, "DejaVu Sans"_L1 } },
    { "Book Antiqua"_L1, { "Palatino Linotype"_L1, "P052"_L1, "TeX Gyre Pagella"_L1, "DejaVu Serif"_L1 } },
    { "Courier"_L1, { "Courier New"_L1, "Liberation Mono"_L1, "Nimbus Mono PS"_L1, "DejaVu Sans Mono"_L1 } },
};

// The installed families by their bare names, case folded: the list names a
// family made by more than one foundry with the foundry after it
// ("P052 [urw]").
QSet<QString> installedFamilies()
{
    QSet<QString> names;
    for (const QString &family : QFontDatabase::families()) {
        const qsizetype foundry = family.indexOf(" ["_L1);
        names.insert((foundry < 0 ? family : family.left(foundry)).toCaseFolded());
    }
    return names;
}

// Designed family -> its stand-in, for the designed families not installed.
QHash<QString, QString> &chosenStandIns()
{
    static QHash<QString, QString> chosen;
    return chosen;
}

} // namespace

void installStandIns()
{
    const QSet<QString> installed = installedFamilies();
    for (const DesignedFamily &designed : DesignedFamilies) {
        if (installed.contains(QString(designed.name).toCaseFolded()))
            continue;
        for (const QLatin1StringView standIn : designed.standIns) {
            if (installed.contains(QString(standIn).toCaseFolded())) {
                QFont::insertSubstitution(designed.name, standIn);
                chosenStandIns().insert(designed.name, standIn);
                break;
            }
        }
    }
}

QString standIn(const QString &family)
{
    return chosenStandIns().value(family);
}

StandInFaces::StandInFaces()
{
    QCoreApplication::instance()->installEventFilter(this);
}

StandInFaces::~StandInFaces()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool StandInFaces::eventFilter(QObject *watched, QEvent *event)
{
    // A widget hears of its font's change as it is set, before anything has
    // measured or drawn with it. Fonts it only inherits are not touched: the
    // widget that set the font has been given the stand-in already.
    if (event->type() != QEvent::FontChange || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->testAttribute(Qt::WA_SetFont))
        return false;
    QFont font = widget->font();
    const QStringList families = font.families();
    if (families.size() != 1)
        return false;
    const QString face = standIn(families.first());
    if (face.isEmpty())
        return false;
    font.setFamilies({ face });
    // The widget hears of that change as well; this one, for a font it no
    // longer has, need not reach it.
    widget->setFont(font);
    return true;
}

} // namespace fonts
