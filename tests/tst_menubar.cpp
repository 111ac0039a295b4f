// The main window's menu bar at its designed size, in each language and at
// the screen scale CTest gives (QT_SCALE_FACTOR): every title stands on the
// bar, whole, on as many rows as it takes; the controls keep their places
// below it; the keyboard walks all six titles. A picture of each language's
// window is kept in the artefacts folder.
#include "controls/WrappingMenuBar.h"
#include "forms/Unit1.h"
#include "forms/Unit5.h"
#include "support/AppTest.h"
#include "support/Fakes.h"
#include "support/Languages.h"

#include <QBackingStore>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <qpa/qplatformbackingstore.h>

class TestMenuBar : public QObject {
    Q_OBJECT

private slots:
    void everyTitleOnTheBar_data() { addLanguageRows(); }

    void everyTitleOnTheBar()
    {
        QFETCH(QString, language);
        FakeServices s;
        TQuillmere window(s.services);
        TForm5 languages;
        switchLanguage(languages, language);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *bar = qobject_cast<WrappingMenuBar *>(window.menuBar());
        QVERIFY(bar);
        QCOMPARE(bar->actions().size(), 6);
        for (QAction *action : bar->actions()) {
            const QRect title = bar->titleRect(action);
            QVERIFY2(!title.isEmpty(), qPrintable(action->text()));
            QVERIFY2(bar->rect().contains(title), qPrintable(action->text()));
            // The whole caption, in the font the bar draws with.
            QVERIFY2(title.width() >= bar->fontMetrics().horizontalAdvance(action->text()), qPrintable(action->text()));
        }
        // No overflow arrow: nothing is hidden behind one.
        for (QWidget *child : bar->findChildren<QWidget *>())
            QVERIFY(!child->isVisible() || child->width() == 0);

        // The bar wraps, the client area starts below its last row with the
        // controls at their places, and the status bar stays at the bottom.
        QCOMPARE(bar->height(), bar->heightForWidth(window.width()));
        QCOMPARE(window.centralWidget()->y(), bar->height());
        QCOMPARE(window.findChild<QWidget *>("Label7")->geometry(), QRect(248, 144, 153, 17));
        QCOMPARE(window.statusBar()->geometry().bottom(), window.height() - 1);

        const QString artifacts = QStringLiteral(QUILLMERE_ARTIFACTS_DIR);
        QDir().mkpath(artifacts);
        window.grab().save(QStringLiteral("%1/menu-bar-%2-scale-%3.png")
                               .arg(artifacts, QTest::currentDataTag(), qEnvironmentVariable("QT_SCALE_FACTOR", "1")));
    }

    // F10, then the arrow keys, reach every title in order across the rows;
    // Esc leaves the bar.
    void keyboardWalksAllTitles()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QMenuBar *bar = window.menuBar();
        // Keys go where the system sends them: to the open menu, else to the
        // widget with the focus.
        const auto press = [](Qt::Key key) {
            QWidget *to
                = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
            QVERIFY(to);
            QTest::keyClick(to, key);
        };
        press(Qt::Key_F10);
        QTRY_COMPARE(bar->activeAction(), bar->actions().first());
        QList<QAction *> walked { bar->activeAction() };
        for (int i = 1; i < bar->actions().size(); ++i) {
            press(Qt::Key_Right);
            walked << bar->activeAction();
        }
        QCOMPARE(walked, bar->actions());
        // The menu of a title on another row opens below that title, where
        // the screen has room for it there; on the screen in any case.
        QAction *links = bar->actions().last();
        QTRY_VERIFY(links->menu()->isVisible());
        const auto *wrapping = static_cast<WrappingMenuBar *>(bar);
        const QPoint below = bar->mapToGlobal(wrapping->titleRect(links).bottomLeft() + QPoint(0, 1));
        const QRect screen = window.screen()->availableGeometry();
        const QRect menu = links->menu()->geometry();
        if (screen.contains(QRect(below, menu.size())))
            QCOMPARE(menu.topLeft(), below);
        else
            QVERIFY(screen.contains(menu) || menu.height() > screen.height());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!links->menu()->isVisible());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!bar->activeAction());
        // The focus goes back where it was: the player bar.
        QCOMPARE(QApplication::focusWidget(), window.findChild<QWidget *>("MediaPlayer1"));
    }

    // The title the keyboard holds is drawn selected wherever it stands, as
    // the screen shows it (the window's backing store, not a fresh
    // rendering), on the second row as on the first; the other titles look
    // as they did before F10. After Esc Esc, nothing is selected.
    void keyboardSelectionIsDrawnOnEveryRow()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *bar = static_cast<WrappingMenuBar *>(window.menuBar());
        const auto shown = [&window] {
            QCoreApplication::processEvents();
            return window.backingStore()->handle()->toImage();
        };
        const qreal ratio = window.devicePixelRatio();
        const auto title = [&](const QImage &image, QAction *action) {
            const QRect r = QRect(bar->mapTo(&window, bar->titleRect(action).topLeft()), bar->titleRect(action).size());
            return image.copy(QRectF(r.topLeft() * ratio, r.size() * ratio).toAlignedRect());
        };
        const QImage before = shown();
        QVERIFY(bar->titleRect(bar->actions().last()).top() > bar->titleRect(bar->actions().first()).top());

        const auto press = [](Qt::Key key) {
            QWidget *to
                = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
            QTest::keyClick(to, key);
        };
        press(Qt::Key_F10);
        for (int i = 0; i < bar->actions().size(); ++i) {
            if (i > 0)
                press(Qt::Key_Right);
            QAction *selected = bar->actions().at(i);
            QTRY_COMPARE(bar->activeAction(), selected);
            QTRY_VERIFY2(title(shown(), selected) != title(before, selected), qPrintable(selected->text()));
            const QImage now = shown();
            for (QAction *other : bar->actions()) {
                if (other != selected)
                    QVERIFY2(title(now, other) == title(before, other),
                        qPrintable(selected->text() + " and " + other->text()));
            }
        }
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!bar->activeAction());
        QTRY_VERIFY(shown() == before);
    }

    // Enter on a title without a menu triggers it and leaves the bar.
    void enterTriggersATitleWithoutAMenu()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QMenuBar *bar = window.menuBar();
        QAction *site = window.findChild<QAction *>("N3");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(
                QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget(),
                Qt::Key_Right);
        QCOMPARE(bar->activeAction(), site);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(s.launcher.opened.size(), std::size_t(1));
        QVERIFY(!bar->activeAction());
        QCOMPARE(QApplication::focusWidget(), window.findChild<QWidget *>("MediaPlayer1"));
    }
};

QUILLMERE_TEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
