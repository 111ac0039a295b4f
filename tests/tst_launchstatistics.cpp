#include "controls/WindowBounds.h"
#include "forms/Unit1.h"
#include "support/AppTest.h"
#include "support/Fakes.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

QString labelText(const TQuillmere &w, const char *name)
{
    return w.findChild<QLabel *>(name)->text();
}

} // namespace

class TestLaunchStatistics : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_errors.clear();
        recordErrors(m_errors);
    }

    void newFileHasTheDesignedLayout()
    {
        FakeServices s;
        {
            TQuillmere w(s.services);
            QCOMPARE(labelText(w, "Label7"), "1");
            QCOMPARE(w.outerBounds(), TQuillmere::DesignedBounds);
            s.clock.moment += std::chrono::minutes(90); // closing time differs from start
            QVERIFY(w.close());
        }
        QCOMPARE(contents(s.iniPath()),
            QByteArray("[START]\n"
                       "CountStart=1\n"
                       "LastDate=2027-01-15\n"
                       "LastTime=09:30:00\n"
                       "[Quillmere]\n"
                       "Top=134\n"
                       "Left=153\n"
                       "Width=506\n"
                       "Height=319\n"));
        QVERIFY(m_errors.isEmpty());
    }

    void readsCountAndBounds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("written");
        QTest::addColumn<QRect>("bounds");
        const QRect designed = TQuillmere::DesignedBounds;
        QTest::newRow("41") << QByteArray("[START]\nCountStart=41\n") << "42" << 42 << designed;
        QTest::newRow("letters") << QByteArray("[START]\nCountStart=abc\n") << "1" << 1 << designed;
        QTest::newRow("empty") << QByteArray("[START]\nCountStart=\n") << "1" << 1 << designed;
        QTest::newRow("0x10") << QByteArray("[START]\nCountStart=0x10\n") << "17" << 17 << designed;
        QTest::newRow("negative") << QByteArray("[START]\nCountStart=-5\n") << "-4" << -4 << designed;
        QTest::newRow("largest wraps") << QByteArray("[START]\nCountStart=2147483647\n") << "-2147483648"
                                       << int(-2147483647 - 1) << designed;
        QTest::newRow("binary junk") << QByteArray("\x00\xff\x01[[[\n=\n", 9) << "1" << 1 << designed;
        QTest::newRow("bounds") << QByteArray("[Quillmere]\nTop=10\nLeft=20\nWidth=600\nHeight=300\n") << "1" << 1
                                << QRect(20, 10, 600, 300);
        QTest::newRow("bad Width keeps current width")
            << QByteArray("[quillmere]\ntop=10\nleft=20\nwidth=wide\nheight=300\n") << "1" << 1
            << QRect(20, 10, 506, 300);
    }

    void readsCountAndBounds()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(int, written);
        QFETCH(QRect, bounds);
        FakeServices s;
        put(s.iniPath(), file);
        TQuillmere w(s.services);
        QCOMPARE(labelText(w, "Label7"), shown);
        QCOMPARE(w.outerBounds(), bounds);
        QVERIFY(w.close());
        const QByteArray after = contents(s.iniPath());
        QVERIFY2(after.contains("CountStart=" + QByteArray::number(written) + "\n"), after.constData());
    }

    void datesShowThisRunAndKeepTheStoredOnes()
    {
        FakeServices s;
        put(s.iniPath(), "[START]\nCountStart=3\nLastDate=01.01.2001\nLastTime=23:59:59\n");
        TQuillmere w(s.services);
        QCOMPARE(labelText(w, "Label9"), "2027-01-15");
        QCOMPARE(labelText(w, "Label10"), "08:00:00");
    }

    void boundsRoundTripWithoutDrift()
    {
        FakeServices s;
        put(s.iniPath(), "[Quillmere]\nTop=77\nLeft=66\nWidth=555\nHeight=333\n");
        for (int run = 0; run < 2; ++run) {
            TQuillmere w(s.services);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            if (run == 0) {
                // Once the frame is known, the window itself has those bounds.
                QTest::qWait(WindowBounds::SettleMilliseconds + 100);
                QCOMPARE(w.frameGeometry(), QRect(66, 77, 555, 333));
            }
            QVERIFY(w.close());
        }
        const QByteArray after = contents(s.iniPath());
        QVERIFY2(after.startsWith("[Quillmere]\nTop=77\nLeft=66\nWidth=555\nHeight=333\n[START]"), after.constData());
    }

    void movedAndResizedWindowIsStored()
    {
        FakeServices s;
        QRect outer;
        {
            TQuillmere w(s.services);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::qWait(WindowBounds::SettleMilliseconds + 100); // past the frame fitting
            w.move(40, 50);
            w.resize(610, 420);
            QTRY_COMPARE(w.frameGeometry().topLeft(), QPoint(40, 50));
            outer = w.frameGeometry();
            QVERIFY(w.close());
        }
        const QByteArray after = contents(s.iniPath());
        QVERIFY2(after.endsWith(QString("[Quillmere]\nTop=50\nLeft=40\nWidth=%1\nHeight=%2\n")
                                    .arg(outer.width())
                                    .arg(outer.height())
                                    .toLatin1()),
            after.constData());
    }

    // A failed write ends the close: the window stays open, the error box
    // names the file, and the next close starts again from the first write.
    void writeFailureKeepsWindowOpenAndRetries()
    {
        FakeServices s;
        put(s.iniPath(), "[START]\nCountStart=7\n");
        TQuillmere w(s.services);
        w.show();
        QVERIFY(QFile::remove(s.iniPath()));
        QVERIFY(QDir(s.folder.path()).mkdir("prog.ini"));

        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QTRY_COMPARE(m_errors, QStringList { "Unable to write to " + s.iniPath() + "." });

        QVERIFY(QDir(s.folder.path()).rmdir("prog.ini"));
        QVERIFY(w.close());
        QVERIFY(contents(s.iniPath()).startsWith("[START]\nCountStart=8\nLastDate="));
    }

    void settingsLiveBesideTheExecutableNotTheWorkingFolder()
    {
        FakeServices s;
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        {
            TQuillmere w(s.services);
            QVERIFY(w.close());
        }
        QDir::setCurrent(before);
        QVERIFY(QFile::exists(s.iniPath()));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

private:
    QStringList m_errors;
};

QUILLMERE_TEST_MAIN(TestLaunchStatistics)

#include "tst_launchstatistics.moc"
