// Every window in every language, at the screen scale CTest gives
// (QT_SCALE_FACTOR): each label, button and status panel shows its whole
// text, measured with the font it is drawn in. Captions sized to their texts
// are sized again when their texts change; the few controls whose size the
// design fixes and whose text the stand-in fonts make longer are listed
// here by name and only they may cut their text.
#include "controls/PanelStatusBar.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "support/AppTest.h"
#include "support/Fakes.h"
#include "support/Languages.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Controls of a fixed designed size whose text may not fit it with the
// free stand-in fonts (wider than the designed Windows faces), as
// "window/control".
const QStringList FixedAndLonger {
    "Quillmere/Label3", // the time heading, 16 px bold in 153 px
};

// The controls of `window` that cut their text.
QStringList cut(QWidget *window)
{
    QStringList out;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QFontMetrics metrics = label->fontMetrics();
        const QRect needed = metrics.boundingRect(room, flags, label->text());
        // One line needs the height of its letters, not of the font's line.
        const int height = label->wordWrap() ? needed.height() : metrics.tightBoundingRect(label->text()).height();
        if (needed.width() > room.width() || height > room.height())
            out << window->objectName() + "/" + label->objectName();
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        const QStyle *style = button->style();
        const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2)
            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        if (button->fontMetrics().horizontalAdvance(button->text()) + icon + margins > button->width())
            out << window->objectName() + "/" + button->objectName();
    }
    return out;
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    void wholeTexts_data() { addLanguageRows(); }

    void wholeTexts()
    {
        QFETCH(QString, language);
        FakeServices s;
        TQuillmere main(s.services);
        TTime calendar(s.services);
        TInformation information(s.services);
        TAboutBox about(s.services);
        TForm5 languages;
        // Shown once in Russian first: captions sized then must follow.
        QList<QWidget *> windows { &main, &calendar, &information, &about, &languages };
        for (QWidget *w : windows) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->hide();
        }
        switchLanguage(languages, language);
        main.Timer1Timer(); // the clock and status panels filled
        main.FormMouseMove(499, 299);
        information.Timer1Timer();

        QStringList unexpected;
        for (QWidget *w : windows) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            for (const QString &control : cut(w)) {
                if (!FixedAndLonger.contains(control))
                    unexpected << control;
            }
            w->hide();
        }
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(", ")));
    }
};

QUILLMERE_TEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
