/*
 * Checks how the calendar grid places a month's days in its cells, how it answers mouse and arrow
 * keys, and how the calendar window keeps its date. The grid tests work on a bare CalendarGrid,
 * with cells given as column and row, where row 0 holds the day names and days start in row 1. The
 * window test runs on fake services, opens the window from the main menu, and uses timers to look
 * at it and close it while the menu action is still waiting.
 */
#include "controls/CalendarGrid.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "support/Fakes.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestCalendar : public QObject {
    Q_OBJECT

private slots:
    void dayOneInItsWeekdayColumn_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<QPoint>("lastCell");
        // The last cell follows from the first column: count firstColumn + lastDay - 1 cells from
        // the start of row 1. For August 2020 that is 6 + 30 = 36, so column 36 % 7 = 1 and row 36
        // / 7 + 1 = 6.
        QTest::newRow("starts on Sunday, 28 days") << QDate(2015, 2, 10) << 0 << 28 << QPoint(6, 4);
        QTest::newRow("starts on Saturday, 31 days") << QDate(2020, 8, 3) << 6 << 31 << QPoint(1, 6);
        QTest::newRow("30 days") << QDate(2026, 11, 30) << 0 << 30 << QPoint(1, 5);
        QTest::newRow("leap February") << QDate(2024, 2, 1) << 4 << 29 << QPoint(4, 5);
    }

    void dayOneInItsWeekdayColumn()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstColumn);
        QFETCH(int, lastDay);
        QFETCH(QPoint, lastCell);
        CalendarGrid grid;
        grid.setDate(date);
        QCOMPARE(grid.cellOfDay(1), QPoint(firstColumn, 1));
        QCOMPARE(grid.cellOfDay(lastDay), lastCell);
        QCOMPARE(grid.dayAt(lastCell), lastDay);
        // Cells before day 1 and after the last day are empty.
        if (firstColumn > 0)
            QCOMPARE(grid.dayAt(QPoint(firstColumn - 1, 1)), 0);
        // After column 6 the next cell is column 0 one row down: for February 2015 the day 28 is
        // at 6, 4 and the empty cell at 0, 5.
        const QPoint afterLast
            = lastCell.x() < 6 ? QPoint(lastCell.x() + 1, lastCell.y()) : QPoint(0, lastCell.y() + 1);
        QCOMPARE(grid.dayAt(afterLast), 0);
        QCOMPARE(grid.dayAt(QPoint(0, 0)), 0); // the day-name row
    }

    void clicksChooseDaysButNotEmptyCells()
    {
        CalendarGrid grid;
        grid.resize(320, 120);
        grid.setDate(QDate(2020, 8, 3)); // day 1 is a Saturday: row 1 holds six empty cells
        // The spy is attached after setDate(), so the count of 1 below stands for the click on day
        // 20 alone.
        QSignalSpy changed(&grid, &CalendarGrid::dateChanged);
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(QPoint(2, 1)).center()); // empty
        QCOMPARE(grid.date(), QDate(2020, 8, 3));
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(grid.cellOfDay(20)).center());
        QCOMPARE(grid.date(), QDate(2020, 8, 20));
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(QPoint(3, 0)).center()); // a day name
        QCOMPARE(grid.date(), QDate(2020, 8, 20));
        QCOMPARE(changed.count(), 1);
    }

    void arrowKeysStopAtTheMonthsEdges()
    {
        CalendarGrid grid;
        grid.setDate(QDate(2026, 12, 2));
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.date(), QDate(2026, 12, 1));
        QTest::keyClick(&grid, Qt::Key_Left); // would be November
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.date(), QDate(2026, 12, 1));
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.date(), QDate(2026, 12, 8));
        grid.setDate(QDate(2026, 12, 28));
        QTest::keyClick(&grid, Qt::Key_Down); // would be January
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.date(), QDate(2026, 12, 29));
        // Starting from the 29th, two presses reach the 31st and the other three must change
        // nothing.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.date(), QDate(2026, 12, 31));
        // With Ctrl held, these keys must not leave the month either.
        for (Qt::Key k : { Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End })
            QTest::keyClick(&grid, k, Qt::ControlModifier);
        QCOMPARE(grid.date().month(), 12);
    }

    void dayNamesStartOnSunday()
    {
        const CalendarGrid grid;
        const QLocale german(QLocale::German);
        // The grid already exists when the default locale changes, so its headings have to follow
        // the locale at the time of the call. German weeks begin on Monday, yet column 0 must stay
        // Sunday.
        QLocale::setDefault(german);
        QCOMPARE(grid.headingText(0), german.dayName(Qt::Sunday, QLocale::ShortFormat));
        QCOMPARE(grid.headingText(1), german.dayName(Qt::Monday, QLocale::ShortFormat));
        QCOMPARE(grid.headingText(6), german.dayName(Qt::Saturday, QLocale::ShortFormat));
        // The default locale belongs to the whole process, so it is put back for the tests that
        // follow.
        QLocale::setDefault(QLocale::system());
    }

    // The window shows the day the program started, chosen; the choice
    // survives closing and reopening, and midnight does not move it.
    void windowKeepsTheStartUpDayAndTheChoice()
    {
        FakeServices s;
        TQuillmere main(s.services);
        TTime window(s.services);
        auto *grid = window.findChild<CalendarGrid *>("Calendar1");
        // The expected day is worked out in local time, so the test holds in any time zone.
        QCOMPARE(grid->date(), QDateTime::fromSecsSinceEpoch(1'800'000'000).date());
        QCOMPARE(window.size(), QSize(320, 120));
        QCOMPARE(window.windowTitle(), "Time");

        const QDate startUp = grid->date();
        s.clock.moment += std::chrono::hours(48); // past midnight, twice
        bool shownModally = false;
        QDate shown;
        // The timer fires while trigger() below is waiting for the window to close. It only notes
        // what it sees, and the comparisons follow after the window is gone.
        QTimer::singleShot(100, this, [&] {
            shownModally = window.isVisible() && QApplication::activeModalWidget() == &window;
            shown = grid->date();
            grid->setDate(grid->date().addDays(3));
            window.close();
        });
        main.findChild<QAction *>("N7")->trigger();
        QVERIFY(shownModally);
        QCOMPARE(shown, startUp);
        QVERIFY(window.isHidden());
        const QDate chosen = QDateTime::fromSecsSinceEpoch(1'800'000'000).date().addDays(3);
        QTimer::singleShot(100, this, [&] { window.close(); });
        // A second menu action must open the same window, with the day chosen three days on still
        // set.
        main.findChild<QAction *>("N19")->trigger();
        QCOMPARE(grid->date(), chosen);
    }
};

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
