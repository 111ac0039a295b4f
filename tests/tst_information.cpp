/*
 * Checks the information window against fake services, then the text functions and the real system
 * services without the window. For each test init builds new fakes and a window on them; a test
 * adjusts the fakes, then calls Timer1Timer for one refresh or waits for the window's own timer. A
 * value label shows its own object name until a refresh fills it, so a label that still equals its
 * name tells the tests that nothing was written there.
 */
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "support/AppTest.h"
#include "support/Fakes.h"
#include "sysinfo/InformationTexts.h"
#include "sysinfo/SystemInfoPosix.h"

#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <sys/statvfs.h>

namespace {

// In row order from the top: the layout test pairs each entry by index with the caption of the
// same row, so a reordering here must be matched there.
const QStringList ValueLabels { "Label16", "Label17", "Label18", "Label19", "Label20", "Label21", "Label22", "Label23",
    "Label24", "Label38", "Label25", "Label26", "Label27", "Label34", "Label30", "Label36", "Label32" };
// The labels filled from the system facts. Label16 has to stay first, because the unknown-family
// test skips it with mid(1).
const QStringList FactLabels { "Label16", "Label25", "Label26", "Label27", "Label32", "Label34", "Label38" };

} // namespace

class TestInformation : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and again before each row of a data table.
    void init()
    {
        m_errors = 0;
        // Replaces a presenter left by an earlier test, which may refer to that test's locals,
        // with the real message box.
        static_cast<Application *>(qApp)->setErrorPresenter({});
        m_services = std::make_unique<FakeServices>();
        m_window = std::make_unique<TInformation>(m_services->services);
    }

    // The window goes first because it was built on the services.
    void cleanup()
    {
        m_window.reset();
        m_services.reset();
    }

    void layoutAsDesignedWithValueNamesBeforeTheFirstTick()
    {
        QCOMPARE(m_window->windowTitle(), "Information");
        QCOMPARE(m_window->pos(), QPoint(192, 114));
        QVERIFY(!m_window->isVisible());
        m_window->show();
        const QStringList captions { "Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8",
            "Label9", "Label37", "Label10", "Label11", "Label12", "Label33", "Label15", "Label35", "Label31" };
        for (int row = 0; row < captions.size(); ++row) {
            auto *caption = m_window->findChild<QLabel *>(captions[row]);
            auto *value = m_window->findChild<QLabel *>(ValueLabels[row]);
            // Rows are 24 pixels apart starting at 8, so the last of the 17, row 16, sits at 8 +
            // 24 * 16 = 392.
            QCOMPARE(caption->pos(), QPoint(8, 8 + 24 * row));
            QCOMPARE(value->pos(), QPoint(208, 8 + 24 * row));
            QCOMPARE(value->text(), ValueLabels[row]);
            // A label narrower than its text would cut it off.
            QVERIFY(value->width() >= value->fontMetrics().horizontalAdvance(value->text()));
        }
        QCOMPARE(m_window->findChild<QLabel *>("Label33")->text(), "Текущий каталог");
    }

    // At its designed size every row shows and nothing scrolls; made
    // smaller than its rows need (a small screen at a large scale), it gets
    // a scroll bar that reaches the last row.
    void everyRowWithinReachWhenSmaller()
    {
        m_window->show();
        // Scroll bar visibility depends on the finished layout, so the window must be on screen
        // before it is checked.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *area = m_window->findChild<QScrollArea *>();
        QVERIFY(area);
        QLabel *last = m_window->findChild<QLabel *>("Label32");
        // Translates the last label's rectangle into viewport coordinates; a partly hidden row
        // counts as not seen.
        const auto seen = [&] {
            const QRect shown(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
            return area->viewport()->rect().contains(shown);
        };
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(seen());

        m_window->resize(m_window->width(), m_window->height() * 2 / 3);
        // The scroll bar appears once the resize has been processed, hence the wait.
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(!seen());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QVERIFY(seen());
    }

    void oneRefreshInTheDesignedForms()
    {
        // Drives are numbered from A = 1, so 5 is E. Both an unreadable and a missing drive must
        // end up as zero in the labels.
        m_services->disks.drives[5] = { -1, -1 }; // E unreadable; D missing altogether
        m_window->Timer1Timer();
        // Drive sizes have two spaces before KB and no grouping, while the memory total has one
        // space and a separator. 10485760 KB is 10 GiB.
        const QMap<QString, QString> expected { { "Label23", "523,636 KB" }, { "Label24", "37 %" },
            { "Label17", "10485760  KB" }, { "Label18", "5242880  KB" }, { "Label19", "0  KB" }, { "Label20", "0  KB" },
            { "Label21", "0  KB" }, { "Label22", "0  KB" }, { "Label30", "08:00:00" }, { "Label36", "2027-01-15" },
            { "Label16", "Ada" }, { "Label25", "6.1" }, { "Label26", "7601" }, { "Label27", "00371-OEM" },
            { "Label32", "Org" }, { "Label34", "C:\\WINDOWS" }, { "Label38", "Windows 7" } };
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(value(it.key()), it.value());
        // Comparing the whole list also proves that one refresh opens the key once.
        QCOMPARE(
            m_services->facts.opened, std::vector<std::string> { "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION" });
    }

    void windows95FamilyReadsItsOwnKey()
    {
        m_services->facts.familyValue = platform::SystemFacts::Windows95Family;
        m_window->Timer1Timer();
        QCOMPARE(m_services->facts.opened, std::vector<std::string> { "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION" });
    }

    void unknownFamilyShowsTheMessageAndReadsNothing()
    {
        // Stands for a family that is neither of the two the window knows.
        m_services->facts.familyValue = 7;
        m_window->Timer1Timer();
        QCOMPARE(value("Label16"), "Данная ОС неизвестна программе");
        QVERIFY(m_services->facts.opened.empty());
        for (const QString &name : FactLabels.mid(1))
            QCOMPARE(value(name), name);
        QCOMPARE(value("Label24"), "37 %"); // the rest of the refresh still ran
    }

    void keyThatCannotBeOpenedLeavesTheFactLabels()
    {
        m_services->facts.keyOpens = false;
        m_window->Timer1Timer();
        for (const QString &name : FactLabels)
            QCOMPARE(value(name), name);
        QCOMPARE(value("Label30"), "08:00:00");
    }

    // A value of the wrong type ends the refresh at that value; while its box
    // is open the refreshes go on every second without opening another box.
    void wrongTypeShowsOneBoxNotOneASecond()
    {
        m_services->facts.wrongType = "CurrentBuildNumber";
        QStringList shown;
        QStringList timesWhileOpen;
        static_cast<Application *>(qApp)->setErrorPresenter([&](const QString &, const QString &text) {
            shown << text;
            // With a clock that stands still each refresh would write the same time, and the
            // samples could not show that refreshes go on.
            m_services->clock.step = std::chrono::seconds(1);
            QEventLoop box; // stands in for the modal box: the loop runs on
            // 3600 ms leaves room for samples at 1000, 2000 and 3000 ms but not for a fourth.
            QTimer::singleShot(3600, &box, &QEventLoop::quit);
            QTimer watch;
            connect(&watch, &QTimer::timeout, &box, [&] { timesWhileOpen << value("Label30"); });
            watch.start(1000);
            box.exec();
        });
        // The presenter runs inside this wait and holds it until its loop quits, so the samples
        // are complete when the wait ends.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 2500);
        // One entry, although later refreshes meet the same bad value. The text ends in a quote
        // and so gets no full stop.
        QCOMPARE(shown, QStringList { "Invalid data type for 'CurrentBuildNumber'" });
        QCOMPARE(timesWhileOpen.size(), 3);
        // Two different times among the samples prove at least one refresh between them.
        timesWhileOpen.removeDuplicates();
        QVERIFY(timesWhileOpen.size() >= 2); // refreshed while the box was open
        QCOMPARE(value("Label25"), "6.1"); // read before the failing value
        QCOMPARE(value("Label26"), "Label26"); // the failing value and those after it are not
        QCOMPARE(value("Label27"), "Label27");
    }

    void refreshesWhileHidden()
    {
        QVERIFY(m_window->isHidden());
        // The limit leaves time for a tick of the one-second timer, with some to spare.
        QTRY_COMPARE_WITH_TIMEOUT(value("Label24"), "37 %", 2500);
    }

    void menuShowsItModally()
    {
        FakeServices s;
        TQuillmere main(s.services);
        main.show();
        bool wasModal = false;
        // trigger() blocks while the window is modal, so the check and the close are queued before
        // it. The window expected is the one init built, although the main window has its own
        // services.
        QTimer::singleShot(200, this, [&] {
            wasModal = QApplication::activeModalWidget() == m_window.get() && m_window->isVisible();
            m_window->close();
        });
        main.findChild<QAction *>("N14")->trigger(); // returns once it is closed
        QVERIFY(wasModal);
        // Closing hides the window and does not destroy it: m_window still owns it.
        QVERIFY(m_window->isHidden());
        QVERIFY(main.isVisible());
    }

    void textForms_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("memory");
        // 536203264 / 1024 = 523636, grouped in threes from the right.
        QTest::newRow("designed example") << 536203264ULL << ","
                                          << "523,636 KB";
        QTest::newRow("German") << 536203264ULL << "."
                                << "523.636 KB";
        // This separator takes three bytes in UTF-8, so it must be handled as a string, not as a
        // single char.
        QTest::newRow("Russian") << 536203264ULL << "\u202f"
                                 << "523\u202f636 KB";
        QTest::newRow("no grouping") << 536203264ULL << ""
                                     << "523636 KB";
        // 32 GiB does not fit in 32 bits, so the byte count needs a 64-bit type throughout.
        QTest::newRow("above 4 GiB") << 34359738368ULL << ","
                                     << "33,554,432 KB";
        // 1536 / 1024 = 1.5, which becomes 2; drive sizes are cut off instead.
        QTest::newRow("rounds half up") << 1536ULL << ","
                                        << "2 KB";
        // 1024000 / 1024 = 1000, the smallest count that gets a separator; the zeros after it must
        // be kept.
        QTest::newRow("three digits") << 1024000ULL << ","
                                      << "1,000 KB";
        QTest::newRow("zero shows no digits") << 0ULL << ","
                                              << " KB";
    }

    void textForms()
    {
        QFETCH(qulonglong, bytes);
        QFETCH(QString, separator);
        QFETCH(QString, memory);
        QCOMPARE(QString::fromStdString(infotexts::memoryTotal(bytes, separator.toStdString())), memory);
    }

    void driveAndLoadForms()
    {
        QCOMPARE(infotexts::driveSpace(-1), "0  KB");
        // One byte short of a kilobyte counts as none.
        QCOMPARE(infotexts::driveSpace(1023), "0  KB");
        // 2^40 bytes are 2^30 KB, beyond the range of a 32-bit byte count.
        QCOMPARE(infotexts::driveSpace(1099511627776LL), "1073741824  KB");
        QCOMPARE(infotexts::memoryLoad(37), "37 %");
    }

    void realThousandsSeparators_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("separator");
        QTest::newRow("English") << "en_US.UTF-8"
                                 << ",";
        QTest::newRow("German") << "de_DE.UTF-8"
                                << ".";
        QTest::newRow("Russian") << "ru_RU.UTF-8"
                                 << "\u202f";
        QTest::newRow("C") << "C"
                           << "";
    }

    void realThousandsSeparators()
    {
        QFETCH(QString, locale);
        QFETCH(QString, separator);
        const platform::PosixNumberFormat numbers(locale.toStdString());
        QCOMPARE(QString::fromStdString(numbers.thousandsSeparator()), separator);
    }

    void realServicesTellTheTruth()
    {
        platform::ProcMemoryInfo memory;
        QFile meminfo("/proc/meminfo");
        QVERIFY(meminfo.open(QIODevice::ReadOnly));
        const QByteArray first = meminfo.readLine(); // "MemTotal:  24683544 kB"
        // simplified() reduces the run of spaces to one, so splitting gives "MemTotal:",
        // "24683544" and "kB", and entry 1 is the number.
        const qulonglong totalKb = first.simplified().split(' ').at(1).toULongLong();
        const auto status = memory.status();
        QCOMPARE(status.totalBytes, totalKb * 1024);
        QVERIFY(status.loadPercent <= 100);

        platform::StatvfsDiskSpace disks;
        struct statvfs root = {};
        QCOMPARE(statvfs("/", &root), 0);
        // Drive 3, C, stands for the root file system. f_blocks counts units of f_frsize, not of
        // f_bsize, so that is the factor to use.
        QCOMPARE(disks.totalBytes(3), static_cast<std::int64_t>(root.f_blocks * root.f_frsize));
        // A negative result would mean failure.
        QVERIFY(disks.freeBytesForUser(3) >= 0);
        QCOMPARE(disks.totalBytes(6), -1); // F is no drive of ours

        platform::PosixSystemFacts facts;
        QCOMPARE(facts.family(), platform::SystemFacts::NtFamily);
        QVERIFY(!facts.openKey("SOFTWARE\\OTHER"));
        // Lower case on purpose: the window asks for this key in capitals, and both spellings must
        // open it.
        const auto key = facts.openKey("software\\microsoft\\windows nt\\currentversion");
        QVERIFY(key);
        QVERIFY(!key->readString("ProductName").empty());
        QVERIFY(!key->readString("RegisteredOwner").empty());
        QCOMPARE(key->readString("PathName"), "/");
        QCOMPARE(key->readString("RegisteredOrganization"), "");
        // A value that does not exist reads as an empty string and raises no error.
        QCOMPARE(key->readString("NoSuchValue"), "");
    }

private:
    // The name must belong to an existing label, since the result of findChild is used unchecked.
    QString value(const QString &name) const { return m_window->findChild<QLabel *>(name)->text(); }

    int m_errors = 0;
    std::unique_ptr<FakeServices> m_services;
    // Declared after the services so that it is also destroyed before them when the test object
    // goes.
    std::unique_ptr<TInformation> m_window;
};

QUILLMERE_TEST_MAIN(TestInformation)

#include "tst_information.moc"
