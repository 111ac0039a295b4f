/*
 * Builds the program's windows on fake services and checks their setup and lifetime. Creating the
 * set fills the global window pointers and destroying it clears them, while closing the main
 * window ends the event loop. In both tests the services are declared before the set, so they
 * outlive the windows using them.
 */
#include "app/WindowSet.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "support/Fakes.h"

#include <QTest>
#include <QTimer>

class TestWindowSet : public QObject {
    Q_OBJECT

private slots:
    void makesFiveWindowsAndSetsTheirReferences()
    {
        FakeServices s;
        {
            // The inner scope destroys the set before the pointers are checked for null.
            WindowSet set(s.services);
            QCOMPARE(Quillmere, &set.main());
            const QList<QWidget *> secondary { Time, Information, AboutBox, Form5 };
            const QStringList names { "Time", "Information", "AboutBox", "Form5" };
            const QStringList captions { "Time", "Information", "About", "Select" };
            for (int i = 0; i < secondary.size(); ++i) {
                QVERIFY(secondary[i]);
                QCOMPARE(secondary[i]->objectName(), names[i]);
                QCOMPARE(secondary[i]->windowTitle(), captions[i]);
                QVERIFY(secondary[i]->isWindow());
                QVERIFY(secondary[i]->isHidden());
                // Without this attribute Qt leaves the window out when it decides whether the last
                // one has closed.
                QVERIFY(!secondary[i]->testAttribute(Qt::WA_QuitOnClose));
            }
            QCOMPARE(AboutBox->minimumSize(), QSize(457, 200));
            QCOMPARE(AboutBox->maximumSize(), QSize(457, 200));
            QCOMPARE(Form5->pos(), QPoint(130, 114));
            QCOMPARE(Information->pos(), QPoint(192, 114));
        }
        QVERIFY(!Quillmere && !Time && !Information && !AboutBox && !Form5);
    }

    // Closing a secondary window only hides it; closing the main window ends
    // the program even while the language window is open.
    void onlyTheMainWindowEndsTheProgram()
    {
        FakeServices s;
        WindowSet set(s.services);
        bool mainStayedOpen = false;
        bool timedOut = false;
        QTimer::singleShot(0, this, [&] {
            set.main().show();
            Form5->show();
            Form5->close();
        });
        // If closing Form5 had ended the loop, this step would not run and mainStayedOpen would
        // stay false.
        QTimer::singleShot(300, this, [&] {
            mainStayedOpen = set.main().isVisible() && Form5->isHidden();
            Form5->show();
            set.main().close();
        });
        // Ends a loop that nothing else stopped, so a failure shows as exit code 1 instead of a
        // hang.
        QTimer::singleShot(10000, this, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(mainStayedOpen);
        QVERIFY(!timedOut);
    }
};

QTEST_MAIN(TestWindowSet)
#include "tst_windowset.moc"
