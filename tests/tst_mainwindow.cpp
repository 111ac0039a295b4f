#include "app/Fonts.h"
#include "controls/PanelStatusBar.h"
#include "controls/PlayerBar.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "support/Fakes.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Turns each action into "objectName=text", so that one list comparison checks names, captions and
// order together. An action without an object name gives an empty left part, as in "=Главное
// меню": there the name belongs to the QMenu, not to the action that opens it.
QStringList captions(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << a->objectName() + "=" + a->text();
    return out;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once, before the first `init`, so the fonts are in place before any window
    // is built.
    void initTestCase() { fonts::installStandIns(); }

    // A designed family that is not installed is its first installed
    // stand-in (the run and test commands install Liberation and URW fonts),
    // also where the font list names that face with its foundry ("P052
    // [urw]").
    void designedFamiliesAreTheirStandIns_data()
    {
        QTest::addColumn<QString>("designed");
        QTest::addColumn<QString>("face");
        QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                       << "Liberation Sans";
        QTest::newRow("Book Antiqua") << "Book Antiqua"
                                      << "P052";
        QTest::newRow("Courier") << "Courier"
                                 << "Liberation Mono";
    }

    // QFont keeps the family that was asked for, while QFontInfo reports the one the font system
    // matched. The comparison therefore has to go through QFontInfo.
    void designedFamiliesAreTheirStandIns()
    {
        QFETCH(QString, designed);
        QFETCH(QString, face);
        // The bold request is matched separately from the regular one and could end in another
        // family, so both are checked.
        for (const bool bold : { false, true }) {
            QFont font(designed, 10);
            font.setBold(bold);
            // Named with its foundry where two foundries make it.
            QCOMPARE(QFontInfo(font).family().section(" [", 0, 0), face);
        }
    }

    // Windows made while the stand-in faces are given ask the toolkit only
    // for installed families (a missing one makes it sort every installed
    // font), and draw with the very faces and sizes they drew with before.
    void windowsMadeWithStandInFacesAskForInstalledFamilies_data()
    {
        QTest::addColumn<int>("window");
        for (int window = 1; window <= 5; ++window)
            QTest::addRow("Unit%d", window) << window;
    }

    void windowsMadeWithStandInFacesAskForInstalledFamilies()
    {
        QFETCH(int, window);
        // The explicit return type lets the branches, which make different classes, all convert to
        // one owning QWidget pointer.
        const auto make = [this, window]() -> std::unique_ptr<QWidget> {
            switch (window) {
            case 1: return std::make_unique<TQuillmere>(m_services->services);
            case 2: return std::make_unique<TTime>(m_services->services);
            case 3: return std::make_unique<TInformation>(m_services->services);
            case 4: return std::make_unique<TAboutBox>(m_services->services);
            default: return std::make_unique<TForm5>();
            }
        };
        // Families are stored without their foundry, so "P052 [urw]" is entered as "P052" and a
        // plain family name can be looked up directly.
        QSet<QString> installed;
        for (const QString &family : QFontDatabase::families())
            installed.insert(family.section(" [", 0, 0));
        // Collects the object name and font of each widget that had a font set on it. Widgets that
        // merely inherit a font lack `WA_SetFont` and are left out. The fonts are copied, so the
        // list stays usable after the window is gone.
        const auto setFonts = [](QWidget *root) {
            QList<QWidget *> widgets = root->findChildren<QWidget *>();
            // `findChildren` does not return the widget it is called on, so the form itself is
            // added by hand, in front.
            widgets.prepend(root);
            QList<QPair<QString, QFont>> fonts;
            for (QWidget *widget : widgets) {
                if (widget->testAttribute(Qt::WA_SetFont))
                    fonts.append({ widget->objectName(), widget->font() });
            }
            return fonts;
        };

        // The window from `init` goes first, because case 1 makes another TQuillmere and the two
        // would otherwise exist side by side.
        m_window.reset();
        // The temporary owner returned by `make()` lives until the end of this statement, so the
        // window exists while its fonts are read and is destroyed right after.
        const auto designed = setFonts(make().get());
        QVERIFY(!designed.isEmpty());
        QList<QPair<QString, QFont>> given;
        {
            // The guard lasts to the end of this block, so it covers the making and reading of the
            // second window only. `given` is declared outside because the comparisons follow after
            // the guard has gone.
            const fonts::StandInFaces faces;
            given = setFonts(make().get());
        }
        // The loop pairs both lists by index, so equal sizes are required first; the name check
        // inside it then confirms that each pair is the same widget.
        QCOMPARE(given.size(), designed.size());
        int standIns = 0;
        for (qsizetype i = 0; i < given.size(); ++i) {
            const auto &[name, font] = given.at(i);
            QCOMPARE(name, designed.at(i).first);
            // A request carrying a list of fallback families would fail here, even if its first
            // family were installed.
            QCOMPARE(font.families().size(), 1);
            QVERIFY2(installed.contains(font.family()), qPrintable(name + ": " + font.family()));
            const QFont &before = designed.at(i).second;
            // Counts the widgets whose requested family differs between the two windows. The
            // comparison adds 0 or 1.
            standIns += font.family() != before.family();
            // The requests may differ, but both must resolve to the same face: asking for "MS Sans
            // Serif" and for "Liberation Sans" should both end in Liberation Sans.
            QCOMPARE(QFontInfo(font).family(), QFontInfo(before).family());
            QCOMPARE(font.pointSizeF(), before.pointSizeF());
            QCOMPARE(font.weight(), before.weight());
            QCOMPARE(font.italic(), before.italic());
        }
        // Every form names "MS Sans Serif", which none of the test machines
        // lists; where one has it after all, nothing stands in for it.
        if (fonts::standIn("MS Sans Serif").isEmpty())
            QSKIP("\"MS Sans Serif\" is installed here");
        // Without at least one replaced family, the comparisons above would only have shown that
        // two identical windows are identical.
        QVERIFY(standIns > 0);
    }

    // The services come first because the window is constructed from them.
    void init()
    {
        m_services = std::make_unique<FakeServices>();
        m_window = std::make_unique<TQuillmere>(m_services->services);
    }

    // The reverse order of `init`: the window was given the services, so it is destroyed while
    // they still exist.
    void cleanup()
    {
        m_window.reset();
        m_services.reset();
    }

    void windowAsDesigned()
    {
        QCOMPARE(m_window->objectName(), "Quillmere");
        QCOMPARE(m_window->windowTitle(), "Quillmere");
        QCOMPARE(m_window->toolTip(), "Вас приветствует программа Quillmere 3.0");
        QCOMPARE(m_window->outerBounds(), QRect(153, 134, 506, 319));
        // This is the family asked for, not the face drawn, so the designed name is expected even
        // where another font stands in for it.
        QCOMPARE(m_window->font().family(), "MS Sans Serif");
        QCOMPARE(m_window->font().pointSize(), 8);
        // The global pointer must refer to the window that `init` has just made.
        QCOMPARE(Quillmere, m_window.get());
    }

    void controlsAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        const QString sans = "MS Sans Serif";
        QTest::newRow("Label1") << "Label1" << QRect(0, 0, 233, 33) << "Выберите программу и нажмите один раз:"
                                << "Выберите программу" << sans << 8 << true;
        QTest::newRow("Explorer") << "Explorer" << QRect(8, 40, 225, 25) << "Проводник"
                                  << "Проводник Windows" << sans << 8 << false;
        QTest::newRow("Calculator") << "Calculator" << QRect(8, 72, 225, 25) << "Калькулятор"
                                    << "Системный калькулятор" << sans << 8 << false;
        QTest::newRow("cmd") << "cmd" << QRect(8, 104, 225, 25) << "Командная строка"
                             << "Командная строка" << sans << 8 << false;
        QTest::newRow("SReestr") << "SReestr" << QRect(8, 136, 225, 25) << "Реестр Windows"
                                 << "Системный реестр Windows" << sans << 8 << false;
        QTest::newRow("Notepad") << "Notepad" << QRect(8, 168, 225, 25) << "Блокнот"
                                 << "Блокнотик" << sans << 8 << false;
        QTest::newRow("MediaPlayer1") << "MediaPlayer1" << QRect(8, 200, 225, 20) << ""
                                      << "Проигрыватель музыкальных CD" << sans << 8 << false;
        QTest::newRow("Label2") << "Label2" << QRect(240, 0, 161, 20) << "ТЕКУЩАЯ ДАТА"
                                << "" << sans << 12 << true;
        QTest::newRow("Label4") << "Label4" << QRect(248, 24, 153, 25) << ""
                                << "Текущая дата"
                                << "Book Antiqua" << 12 << true;
        QTest::newRow("Label3") << "Label3" << QRect(248, 64, 153, 20) << "ТЕКУЩЕЕ ВРЕМЯ"
                                << "" << sans << 12 << true;
        QTest::newRow("Label5") << "Label5" << QRect(248, 88, 153, 25) << ""
                                << "Текущее время"
                                << "Book Antiqua" << 12 << true;
        QTest::newRow("Label6") << "Label6" << QRect(248, 120, 153, 17) << "Количество запусков"
                                << "" << sans << 10 << false;
        // The fakes are new for each row, so a value kept by the services cannot grow from one row
        // to the next, and fixed texts can be expected here and in Label9 and Label10.
        QTest::newRow("Label7") << "Label7" << QRect(248, 144, 153, 17) << "1"
                                << ""
                                << "Courier" << 10 << true;
        QTest::newRow("Label8") << "Label8" << QRect(248, 168, 209, 17) << "Последний запуск программы"
                                << "" << sans << 10 << false;
        QTest::newRow("Label9") << "Label9" << QRect(248, 192, 97, 25) << "2027-01-15"
                                << ""
                                << "Courier" << 10 << true;
        QTest::newRow("Label10") << "Label10" << QRect(360, 192, 97, 25) << "08:00:00"
                                 << ""
                                 << "Courier" << 10 << true;
    }

    void controlsAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(bool, bold);
        auto *w = m_window->findChild<QWidget *>(name);
        // A failed QVERIFY returns from the test function, so a misspelt or absent control ends
        // the row here instead of being dereferenced below.
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->toolTip(), hint);
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pointSize(), points);
        QCOMPARE(w->font().bold(), bold);
        // The text column is compared for labels and push buttons. For another kind of widget it
        // only feeds the letter check at the end.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            QCOMPARE(label->text(), text);
            // The mask drops the vertical flags, so only horizontal centring is required.
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            QCOMPARE(button->text(), text);
            QVERIFY(!button->icon().isNull()); // the OK check mark
        }
        // Whatever font stands in for the designed one has every letter.
        const QFontMetrics metrics(w->font());
        for (const QChar c : text + hint)
            QVERIFY2(metrics.inFont(c), qPrintable(QString("%1 lacks %2").arg(QFontInfo(w->font()).family()).arg(c)));
    }

    void clientAreaStartsBelowTheMenuBar()
    {
        m_window->show();
        // The bar's height and the client area's position are final only once the window has been
        // laid out, hence the wait before comparing them.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *client = m_window->centralWidget();
        QCOMPARE(client->objectName(), "ClientArea");
        QCOMPARE(client->y(), m_window->menuBar()->height());
    }

    void statusBarHasFourPanelsFollowingTheWindow()
    {
        auto *bar = m_window->findChild<PanelStatusBar *>("StatusBar1");
        QVERIFY(bar);
        QCOMPARE(bar->toolTip(), "Строка состояния");
        for (int i = 0; i < PanelStatusBar::PanelCount; ++i) {
            auto *panel = bar->findChild<QLabel *>(QString("Panel%1").arg(i));
            QCOMPARE(panel->width(), 100);
            QCOMPARE(bar->panelText(i), QString()); // empty until first set
        }
        m_window->show();
        m_window->resize(700, 400);
        // The new size reaches the bar through the event loop, so this polls instead of comparing
        // once.
        QTRY_COMPARE(bar->width(), m_window->width());
        // `QRect::bottom()` is top + height - 1, so a bar touching the window's lower edge ends at
        // height - 1.
        QCOMPARE(bar->geometry().bottom(), m_window->height() - 1);
        // A larger window must not move or stretch the controls: Label7 still has its designed
        // rectangle.
        QCOMPARE(m_window->findChild<QWidget *>("Label7")->geometry(), QRect(248, 144, 153, 17));
    }

    // Narrowed to any width, the window cuts the panels at its edge: each
    // keeps its width and place, none lies over another, and the parts past
    // the edge are not drawn.
    void statusBarPanelsAreCutNotSqueezed_data()
    {
        QTest::addColumn<int>("width");
        // With panels starting at x = 2, 108, 214 and 320, the widths cover different cuts: 506
        // shows all four whole, 300 cuts the third, 170 and 150 cut the second, and 100 and 40 cut
        // the first.
        for (const int width : { 506, 300, 170, 150, 100, 40 })
            QTest::addRow("%d", width) << width;
    }

    void statusBarPanelsAreCutNotSqueezed()
    {
        QFETCH(int, width);
        auto *bar = m_window->findChild<PanelStatusBar *>("StatusBar1");
        const QStringList texts { "12.12.2026", "23:59:59", "1280 1024", "Num Lock" };
        for (int i = 0; i < PanelStatusBar::PanelCount; ++i)
            bar->setPanelText(i, texts[i]);
        // The window's minimum size would otherwise stop the resize before the narrow widths are
        // reached.
        m_window->setMinimumSize(0, 0);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->resize(width, 300);
        QTRY_COMPARE(bar->width(), m_window->width());
        // The bar having its new width does not mean that pending layout events for its panels are
        // done, so they are run before measuring.
        QCoreApplication::processEvents();

        QList<QRect> drawn;
        for (int i = 0; i < PanelStatusBar::PanelCount; ++i) {
            auto *panel = bar->findChild<QLabel *>(QString("Panel%1").arg(i));
            // Each panel is 100 wide with a gap of 6, after a left margin of 2: panel 3 starts at
            // 2 + 106 * 3 = 320.
            QCOMPARE(panel->geometry(), QRect(2 + 106 * i, 3, 100, panel->height()));
            // What of it is drawn: its part inside the bar.
            const QRect visible = panel->visibleRegion().boundingRect().translated(panel->pos());
            // The part expected on screen, in the bar's coordinates, as `visible` is after its
            // translation. At width 170, panel 1 spans 108 to 207 and is cut to 108 to 169, which
            // is 62 pixels.
            const QRect inside = panel->geometry().intersected(bar->rect());
            // Emptiness is compared on its own, because two empty rectangles can still hold
            // different coordinates and compare unequal.
            QCOMPARE(visible.isEmpty(), inside.isEmpty());
            if (!inside.isEmpty())
                QCOMPARE(visible, inside);
            for (const QRect &other : drawn)
                QVERIFY2(!visible.intersects(other), qPrintable(QString("panel %1").arg(i)));
            if (!visible.isEmpty())
                drawn << visible;
        }
        // The bar is as tall as a panel plus the 3 pixels above it and 2 below.
        QCOMPARE(bar->height(), 3 + bar->findChild<QLabel *>("Panel0")->height() + 2);
    }

    void mainMenuAsDesigned()
    {
        const QStringList bar = captions(m_window->menuBar()->actions());
        // The extra parentheses around the expected list keep the preprocessor from splitting the
        // macro's arguments at the commas inside the braces.
        QCOMPARE(bar,
            (QStringList { "=Главное меню", "N2=О программе и её разработчике", "N3=Сайт разработчика",
                "Email1=E-mail разработчика", "N4=Помощь", "=Адреса в Интернет" }));
        auto *n1 = m_window->findChild<QMenu *>("N1");
        QCOMPARE(captions(n1->actions()),
            (QStringList { "N6=Переключение языка", "N7=Календарь", "N13=Изменение цвета",
                "N14=Информация о системе и пользователе" }));
        auto *n5 = m_window->findChild<QMenu *>("N5");
        QCOMPARE(n5->title(), "Адреса в Интернет");
        const QStringList links = captions(n5->actions());
        // The total and a few fixed positions stand for the whole list: an entry added or removed
        // changes the size, and one moved across a checked position shifts the caption found
        // there.
        QCOMPARE(links.size(), 27);
        QCOMPARE(links.first(), "Microsoft1=Microsoft в России");
        QCOMPARE(links.at(8), "N8=Банк рефератов");
        QCOMPARE(links.at(15), "ru1=Газета.ru");
        QCOMPARE(links.at(19), "N9=Консультант-Плюс");
        QCOMPARE(links.at(22), "N12=1с");
        QCOMPARE(links.last(), "GigabyteSite1=gigabyte.com");
    }

    void popupMenuAsDesigned()
    {
        auto *popup = m_window->findChild<QMenu *>("PopupMenu1");
        QCOMPARE(captions(popup->actions()),
            (QStringList { "N15=Переключить язык", "N16=Изменить цвет", "N17=Сайт разработчика",
                "N18=Мыло разработчика", "N19=Календарь" }));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *client = m_window->centralWidget();
        // The event carries the same point twice, in the client area's coordinates and in the
        // screen's. `sendEvent` delivers it directly and does not take ownership, so it can live
        // on the stack.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 230), client->mapToGlobal(QPoint(300, 230)));
        QCoreApplication::sendEvent(client, &event);
        QTRY_VERIFY(popup->isVisible());
        popup->hide();
    }

    void tabOrderStartsOnThePlayerBar()
    {
        m_window->show();
        // Until the window is active there may be no focus widget, and the walk below would have
        // nowhere to start.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QStringList order;
        QWidget *w = QApplication::focusWidget();
        // There are six tab stops; the seventh step shows that the chain closes on the player bar
        // again.
        for (int i = 0; i < 7 && w; ++i) {
            order << w->objectName();
            w = w->nextInFocusChain();
            // Qt's focus chain also holds widgets that Tab never stops at, so those without
            // `Qt::TabFocus` are passed over.
            while (w && !(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
        }
        QCOMPARE(order,
            (QStringList { "MediaPlayer1", "Calculator", "cmd", "Explorer", "Notepad", "SReestr", "MediaPlayer1" }));
    }

    void enterClicksCalculatorOrTheFocusedButton()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto *calculator = m_window->findChild<QPushButton *>("Calculator");
        auto *notepad = m_window->findChild<QPushButton *>("Notepad");
        QSignalSpy calc(calculator, &QPushButton::clicked);
        QSignalSpy note(notepad, &QPushButton::clicked);

        // The focus is on the player bar, not on a button, so the Return below has to be passed on
        // to Calculator.
        QCOMPARE(QApplication::focusWidget()->objectName(), "MediaPlayer1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(calc.count(), 1);
        QVERIFY(calculator->isDefault() && notepad->isDefault()); // all drawn as default

        notepad->setFocus();
        // `Key_Enter` is the keypad's key and `Key_Return` the main one; between them, the two
        // halves of this test cover both.
        QTest::keyClick(notepad, Qt::Key_Enter);
        QCOMPARE(note.count(), 1);
        // Still 1 from the first half: a focused button takes Enter for itself, and Calculator is
        // not clicked as well.
        QCOMPARE(calc.count(), 1);
        QVERIFY(notepad->isDefault() && !calculator->isDefault());
    }

    void playerBarWithoutDriveIsDisabled()
    {
        auto *bar = m_window->findChild<PlayerBar *>("MediaPlayer1");
        // Polled, so the bar may reach this state after its construction; the buttons are looked
        // at only then.
        QTRY_COMPARE(bar->state(), platform::CdState::NoDrive);
        for (auto *b : bar->findChildren<QAbstractButton *>())
            QVERIFY(!b->isEnabled());
    }

private:
    // Members are destroyed in reverse order of declaration, so keeping the services above the
    // window makes the window go first here too.
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<TQuillmere> m_window;
};

// QTEST_MAIN supplies `main` with a QApplication, which widgets need. Since the class with
// Q_OBJECT is defined in this .cpp, its generated moc code has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
