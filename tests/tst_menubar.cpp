// The main window's menu bar at its designed size, in each language and at
// the screen scale CTest gives (QT_SCALE_FACTOR): every title stands on the
// bar, whole, on as many rows as it takes, where the bar's own functions and
// the accessibility tree say it is; the controls keep their places below it;
// the pointer and the keyboard reach every title with one selection for the
// whole bar. Pictures of the window (with a second-row menu open) are kept
// in the artefacts folder.
#include "controls/WrappingMenuBar.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "support/AppTest.h"
#include "support/Fakes.h"
#include "support/Languages.h"

#include <QAccessible>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace {

// Keeps a picture for people to look at, as <stem>-scale-<scale>.png in
// the artifacts folder.
void keepPicture(const QImage &picture, const QString &stem)
{
    const QString folder = QStringLiteral(QUILLMERE_ARTIFACTS_DIR);
    QDir().mkpath(folder);
    picture.save(QStringLiteral("%1/%2-scale-%3.png").arg(folder, stem, qEnvironmentVariable("QT_SCALE_FACTOR", "1")));
}

// Keys go where the system sends them: to the open menu, else to the widget
// with the focus.
void press(Qt::Key key)
{
    QWidget *to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    QVERIFY(to);
    QTest::keyClick(to, key);
}

WrappingMenuBar *barOf(QMainWindow &window)
{
    return qobject_cast<WrappingMenuBar *>(window.menuBar());
}

// The pointer goes through the windowing system's path too: to the open
// menu, which passes what happens over the bar back to the bar.
QWindow *under(WrappingMenuBar *bar)
{
    QWidget *top = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar->window();
    return top->windowHandle();
}

QPoint centreOf(WrappingMenuBar *bar, QAction *title, QWindow *in)
{
    return in->mapFromGlobal(bar->mapToGlobal(bar->actionGeometry(title).center()));
}

void click(WrappingMenuBar *bar, QAction *title)
{
    QWindow *to = under(bar);
    QTest::mouseClick(to, Qt::LeftButton, {}, centreOf(bar, title, to));
}

void point(WrappingMenuBar *bar, QAction *title)
{
    QWindow *to = under(bar);
    QTest::mouseMove(to, centreOf(bar, title, to));
}

// What the screen shows of a window: each pixel as the window last painted
// it. Qt's public interface does not read a window's backing store, so the
// picture is kept here: a fresh rendering of the window is copied in only
// where its widgets were repainted since the last look, so that a change
// the window never repainted stays unseen, as on a screen.
class Screen : public QObject {
public:
    explicit Screen(QWidget &window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~Screen() override { qApp->removeEventFilter(this); }

    QImage shown()
    {
        QCoreApplication::processEvents();
        m_rendering = true;
        QImage fresh = m_window.grab().toImage();
        m_rendering = false;
        const qreal ratio = fresh.devicePixelRatio();
        fresh.setDevicePixelRatio(1);
        if (m_shown.size() != fresh.size()) {
            m_shown = fresh; // the first look: all of it was painted on showing
        } else {
            QRegion device;
            for (const QRect &rect : m_painted)
                device += (QRectF(rect.topLeft() * ratio, QSizeF(rect.size()) * ratio)).toAlignedRect();
            QPainter painter(&m_shown);
            painter.setClipRegion(device);
            painter.drawImage(0, 0, fresh);
        }
        m_painted = QRegion();
        return m_shown;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!m_rendering && event->type() == QEvent::Paint && widget && widget->window() == &m_window)
            m_painted += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(&m_window, QPoint()));
        return false;
    }

private:
    QWidget &m_window;
    QImage m_shown;
    QRegion m_painted;
    bool m_rendering = false;
};

// The smallest rectangle holding every pixel that differs between two
// pictures of the window, in its device pixels.
QRect changed(const QImage &before, const QImage &after)
{
    QRect area;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// The device pixels a title's rectangle touches in the window's picture.
QRect pixelsOf(WrappingMenuBar *bar, QAction *title)
{
    const QRect geometry = bar->actionGeometry(title);
    const qreal ratio = bar->devicePixelRatioF();
    return QRectF(QPointF(bar->mapTo(bar->window(), geometry.topLeft())) * ratio, QSizeF(geometry.size()) * ratio)
        .toAlignedRect();
}

// A menu's items that the keyboard and the pointer can choose, in order.
QList<QAction *> choosable(QMenu *menu)
{
    QList<QAction *> items;
    for (QAction *item : menu->actions()) {
        if (item->isVisible() && item->isEnabled() && !item->isSeparator())
            items << item;
    }
    return items;
}

// A dialog's default button (OK), or its first button.
QPushButton *defaultButtonOf(QWidget *dialog)
{
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->isVisible() && button->isDefault())
            return button;
    }
    return buttons.value(0);
}

// What `keys` do after F10 (see focusReturnsAfterAModalWindow), done with
// the pointer: the title and the menu item clicked; no keys: `button`
// clicked.
void clickThrough(QMainWindow &window, QPushButton *button, const QList<int> &keys)
{
    if (keys.isEmpty()) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    WrappingMenuBar *bar = barOf(window);
    QAction *title = bar->actions().value(int(keys.count(Qt::Key_Right)));
    click(bar, title);
    QMenu *menu = title->menu();
    if (!menu)
        return;
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction *> items = choosable(menu);
    // The first Down opens the menu on its first item.
    const qsizetype down = keys.count(Qt::Key_Down) - 1;
    QAction *item = keys.contains(Qt::Key_Up) ? items.last() : items.value(down);
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// The action a click on an accessible item does, as a screen reader asks
// for it: the item's one action ("Press", or "ShowMenu" for one with a
// menu).
void doItsAction(QAccessibleInterface *item)
{
    QVERIFY(item);
    QAccessibleActionInterface *actions = item->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().size(), 1);
    actions->doAction(actions->actionNames().first());
}

// A title's accessible interface, found as a screen reader finds it: under
// the bar's.
QAccessibleInterface *accessibleTitle(WrappingMenuBar *bar, QAction *title)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar);
    for (int i = 0; accessible && i < accessible->childCount(); ++i) {
        if (accessible->child(i)->object() == title)
            return accessible->child(i);
    }
    return nullptr;
}

} // namespace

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

        WrappingMenuBar *bar = barOf(window);
        QVERIFY(bar);
        QCOMPARE(bar->actions().size(), 6);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(accessible->childCount(), 6);
        QRegion taken;
        for (int i = 0; i < 6; ++i) {
            QAction *action = bar->actions()[i];
            const QRect title = bar->actionGeometry(action);
            QVERIFY2(!title.isEmpty(), qPrintable(action->text()));
            QVERIFY2(bar->rect().contains(title), qPrintable(action->text()));
            QVERIFY2(!taken.intersects(title), qPrintable(action->text()));
            taken += title;
            // The whole caption, in the font the bar draws with.
            QVERIFY2(title.width() >= bar->fontMetrics().horizontalAdvance(action->text()), qPrintable(action->text()));
            QCOMPARE(bar->actionAt(title.center()), action);
            // A screen reader and a magnifier are told the same place.
            const QRect global(bar->mapToGlobal(title.topLeft()), title.size());
            QCOMPARE(accessible->child(i)->rect(), global);
            QCOMPARE(accessible->childAt(global.center().x(), global.center().y()), accessible->child(i));
        }
        // No overflow arrow: nothing is hidden behind one.
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY(!child->isVisible());

        // The bar wraps, the client area starts below its last row with the
        // controls at their places, and the status bar stays at the bottom.
        QCOMPARE(bar->height(), bar->heightForWidth(window.width()));
        QCOMPARE(window.centralWidget()->y(), bar->height());
        QCOMPARE(window.findChild<QWidget *>("Label7")->geometry(), QRect(248, 144, 153, 17));
        QCOMPARE(window.statusBar()->geometry().bottom(), window.height() - 1);

        keepPicture(window.grab().toImage(), QStringLiteral("menu-bar-") + QTest::currentDataTag());
    }

    // Titles changed while the window is hidden are measured when it shows
    // again: the bar's rows, and the client area below them, follow the
    // new captions in every language, on a window narrow enough to wrap.
    void rowsFollowTitlesChangedWhileHidden_data() { addLanguageRows(); }

    void rowsFollowTitlesChangedWhileHidden()
    {
        QFETCH(QString, language);
        FakeServices s;
        TQuillmere window(s.services);
        TForm5 languages;
        for (const QString other : { "SP1", "SP2", "SP3" }) {
            if (other == language)
                continue;
            switchLanguage(languages, other);
            window.resize(window.minimumWidth(), window.height());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.hide();
            switchLanguage(languages, language);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            WrappingMenuBar *bar = barOf(window);
            QTRY_COMPARE(bar->height(), bar->heightForWidth(window.width()));
            QCOMPARE(window.centralWidget()->y(), bar->height());
            for (QAction *title : bar->actions())
                QVERIFY2(bar->rect().contains(bar->actionGeometry(title)), qPrintable(title->text()));
            window.hide();
        }
    }

    // Right to left (Qt's -reverse), each row starts at the right edge: the
    // rows are the left-to-right ones mirrored, and the pointer finds the
    // titles there.
    void rightToLeftMirrorsTheRows()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WrappingMenuBar *bar = barOf(window);
        QList<QRect> leftToRight;
        for (QAction *action : bar->actions())
            leftToRight << bar->actionGeometry(action);
        window.setLayoutDirection(Qt::RightToLeft);
        for (int i = 0; i < bar->actions().size(); ++i) {
            const QRect mirrored = QStyle::visualRect(Qt::RightToLeft, bar->rect(), leftToRight[i]);
            QCOMPARE(bar->actionGeometry(bar->actions()[i]), mirrored);
            QCOMPARE(bar->actionAt(mirrored.center()), bar->actions()[i]);
        }
    }

    // On a row above another, a title is drawn without the bar's bottom edge
    // under it (Fusion draws one under each title): between the rows the
    // bar is plain, at every scale.
    void noEdgeBetweenTheRows()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WrappingMenuBar *bar = barOf(window);
        Screen screen(window);
        const QImage image = screen.shown();
        const qreal ratio = window.devicePixelRatio();
        const QRgb plain = bar->palette().color(QPalette::Window).rgb();
        const int lastRow = bar->actionGeometry(bar->actions().last()).top();
        int upper = 0;
        for (QAction *action : bar->actions()) {
            const QRect geometry = bar->actionGeometry(action);
            if (geometry.top() == lastRow)
                continue;
            const QRect title(bar->mapTo(&window, geometry.topLeft()), geometry.size());
            ++upper;
            // The title's lowest two rows and the next row's highest one.
            const QRect strip
                = QRectF(QPointF(title.left(), title.bottom() - 1) * ratio, QSizeF(title.width(), 3) * ratio)
                      .toAlignedRect();
            for (int y = strip.top(); y <= strip.bottom(); ++y) {
                for (int x = strip.left(); x <= strip.right(); ++x)
                    QVERIFY2(image.pixel(x, y) == plain,
                        qPrintable(QStringLiteral("%1 at %2,%3").arg(action->text()).arg(x).arg(y)));
            }
        }
        QVERIFY(upper > 0); // Russian at its designed width wraps
    }

    // F10 selects the first title and opens nothing; the arrow keys walk
    // every title in order across the rows; Down opens the selected title's
    // menu below it; Esc closes it, Esc again leaves the bar and gives the
    // focus back.
    void keyboardWalksAllTitles()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        QWidget *before = QApplication::focusWidget();
        press(Qt::Key_F10);
        QTRY_COMPARE(bar->activeAction(), bar->actions().first());
        QVERIFY(!QApplication::activePopupWidget());
        QList<QAction *> walked { bar->activeAction() };
        for (int i = 1; i < bar->actions().size(); ++i) {
            press(Qt::Key_Right);
            walked << bar->activeAction();
            QVERIFY(!QApplication::activePopupWidget());
        }
        QCOMPARE(walked, bar->actions());

        // The menu of a title on another row opens below that title, where
        // the screen has room for it there; on the screen in any case.
        QAction *links = bar->actions().last();
        press(Qt::Key_Down);
        QTRY_VERIFY(links->menu()->isVisible());
        const QPoint below = bar->mapToGlobal(bar->actionGeometry(links).bottomLeft() + QPoint(0, 1));
        const QRect screen = window.screen()->availableGeometry();
        const QRect menu = links->menu()->geometry();
        if (screen.contains(QRect(below, menu.size())))
            QCOMPARE(menu.topLeft(), below);
        else
            QVERIFY(screen.contains(menu));
        // A picture of the window with the menu open over it.
        const QRect area = window.geometry() | links->menu()->geometry();
        QPixmap picture(area.size() * window.devicePixelRatio());
        picture.setDevicePixelRatio(window.devicePixelRatio());
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.drawPixmap(window.geometry().topLeft() - area.topLeft(), window.grab());
        painter.drawPixmap(links->menu()->geometry().topLeft() - area.topLeft(), links->menu()->grab());
        painter.end();
        keepPicture(picture.toImage(), QStringLiteral("menu-bar-open"));

        press(Qt::Key_Escape);
        QTRY_VERIFY(!links->menu()->isVisible());
        QCOMPARE(bar->activeAction(), links);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!bar->activeAction());
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // Each drop-down menu, opened by a click and by the keyboard, opens on the
    // screen wholly below or wholly above its title, never over it; one
    // taller than the room there scrolls, down to its last item (growing
    // towards the screen's top as it does, as QMenu's scrolling menus do).
    void menusOpenOffTheirTitles()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        const QRect screen = window.screen()->availableGeometry();
        for (QAction *title : bar->actions()) {
            QMenu *menu = title->menu();
            if (!menu)
                continue;
            for (const bool byKeyboard : { false, true }) {
                const QString what
                    = title->text() + (byKeyboard ? QStringLiteral(" (keyboard)") : QStringLiteral(" (pointer)"));
                if (byKeyboard) {
                    press(Qt::Key_F10);
                    while (bar->activeAction() != title && bar->activeAction() != bar->actions().last())
                        press(Qt::Key_Right);
                    QCOMPARE(bar->activeAction(), title);
                    press(Qt::Key_Down);
                } else
                    click(bar, title);
                QTRY_VERIFY2(menu->isVisible(), qPrintable(what));
                const QRect area = menu->geometry();
                const QRect titleArea(
                    bar->mapToGlobal(bar->actionGeometry(title).topLeft()), bar->actionGeometry(title).size());
                QVERIFY2(screen.contains(area), qPrintable(what));
                QVERIFY2(area.top() > titleArea.bottom() || area.bottom() < titleArea.top(), qPrintable(what));

                const QList<QAction *> items = choosable(menu);
                if (!menu->activeAction())
                    press(Qt::Key_Down);
                for (int i = 0; i < items.size() && menu->activeAction() != items.last(); ++i)
                    press(Qt::Key_Down);
                QCOMPARE(menu->activeAction(), items.last());
                QVERIFY2(menu->rect().contains(menu->actionGeometry(items.last())), qPrintable(what));
                QVERIFY2(screen.contains(menu->geometry()), qPrintable(what));

                press(Qt::Key_Escape);
                QTRY_VERIFY(!menu->isVisible());
                if (bar->activeAction())
                    press(Qt::Key_Escape);
                QTRY_VERIFY(!bar->activeAction());
            }
        }
    }

    // Alt pressed and released alone does what F10 does (Qt's own step,
    // which F10 goes through): the first title selected, no menu open.
    void altSelectsAsF10Does()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_Alt, Qt::AltModifier);
        QTRY_COMPARE(bar->activeAction(), bar->actions().first());
        QVERIFY(!QApplication::activePopupWidget());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!bar->activeAction());
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // Whoever changed the selection last (pointer or keyboard), the bar
    // shows one selected title at most, and none once both have left: the
    // title the keyboard holds is drawn selected wherever it stands, as the
    // screen shows it, and nothing else changes.
    void oneSelectionForTheWholeBar_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("before");
        const QString russian = "SP1";
        QTest::newRow("Russian, keyboard only") << russian << QString();
        QTest::newRow("English, keyboard only") << "SP2" << QString();
        QTest::newRow("German, keyboard only") << "SP3" << QString();
        QTest::newRow("a second-row menu opened and closed by clicks") << russian << "clicks";
        QTest::newRow("a second-row menu opened by a click, closed by Esc Esc") << russian << "escape";
        QTest::newRow("the pointer moved over the titles with a menu open") << russian << "moves";
    }

    void oneSelectionForTheWholeBar()
    {
        QFETCH(QString, language);
        QFETCH(QString, before);
        FakeServices s;
        TQuillmere window(s.services);
        TForm5 languages;
        switchLanguage(languages, language);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        QWidget *focused = QApplication::focusWidget();
        QWidget *away = window.findChild<QWidget *>("Label7");
        Screen screen(window);
        const QImage plain = screen.shown();
        QAction *first = bar->actions().first();
        QAction *links = bar->actions().last();

        if (!before.isEmpty()) {
            QVERIFY(bar->actionGeometry(links).top() > bar->actionGeometry(first).top());
            // A second-row title's menu (or, for the pointer's walk, the
            // first title's: the long second-row menu covers the bar on a
            // small screen).
            QAction *opened = before == "moves" ? first : links;
            click(bar, opened);
            QTRY_VERIFY(opened->menu()->isVisible());
            QVERIFY(pixelsOf(bar, opened).contains(changed(plain, screen.shown())));
            if (before == "moves") {
                // The pointer passes over every other title the open menu
                // does not cover: each takes the selection and opens its own
                // menu, if it has one, in place of the open one.
                int pointed = 0;
                for (QAction *title : bar->actions()) {
                    if (title == opened)
                        continue;
                    const QWidget *open = QApplication::activePopupWidget();
                    if (open && open->geometry().contains(bar->mapToGlobal(bar->actionGeometry(title).center())))
                        continue;
                    point(bar, title);
                    ++pointed;
                    QTRY_COMPARE(bar->activeAction(), title);
                    for (QAction *other : bar->actions()) {
                        if (other->menu())
                            QCOMPARE(other->menu()->isVisible(), other == title);
                    }
                    QVERIFY2(pixelsOf(bar, title).contains(changed(plain, screen.shown())), qPrintable(title->text()));
                }
                QVERIFY(pointed >= 3);
                if (QApplication::activePopupWidget()) {
                    press(Qt::Key_Escape);
                    press(Qt::Key_Escape);
                }
            } else if (before == "clicks") {
                click(bar, links);
            } else {
                press(Qt::Key_Escape);
                QTRY_VERIFY(!links->menu()->isVisible());
                press(Qt::Key_Escape);
            }
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QTest::mouseMove(window.windowHandle(), away->mapTo(&window, away->rect().center()));
            QTRY_VERIFY(!bar->activeAction());
            QTRY_COMPARE(changed(plain, screen.shown()), QRect());
        }

        press(Qt::Key_F10);
        for (QAction *selected : bar->actions()) {
            if (selected != first)
                press(Qt::Key_Right);
            QTRY_COMPARE(bar->activeAction(), selected);
            QVERIFY(!QApplication::activePopupWidget());
            const QImage shown = screen.shown();
            const QRect area = changed(plain, shown);
            QVERIFY2(!area.isEmpty(), qPrintable(selected->text()));
            QVERIFY2(pixelsOf(bar, selected).contains(area), qPrintable(selected->text()));
            // A picture of what the screen shows with the last title (on a
            // lower row) selected by the keyboard, named by the row's first
            // word ("Russian, keyboard only").
            if (selected == links && before.isEmpty()) {
                const QString language = QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0);
                keepPicture(shown, QStringLiteral("menu-bar-keyboard-") + language);
            }
        }
        press(Qt::Key_Escape);
        QTRY_VERIFY(!bar->activeAction());
        QTRY_COMPARE(changed(plain, screen.shown()), QRect());
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // Every menu, the pop-up menu and the submenus too, is set in the bar's
    // face and size.
    void menusInTheBarsFace()
    {
        FakeServices s;
        TQuillmere window(s.services);
        const QFontInfo bar(barOf(window)->font());
        const QList<QMenu *> menus = window.findChildren<QMenu *>();
        QCOMPARE(menus.size(), 3); // the main menu, the links menu, the pop-up menu
        for (QMenu *menu : menus) {
            const QFontInfo face(menu->font());
            QCOMPARE(face.family(), bar.family());
            QCOMPARE(face.pixelSize(), bar.pixelSize());
        }
    }

    // A title's underlined letter: with Alt from anywhere in the window it
    // opens the title's menu on its first item; in the bar (after F10) the
    // letter alone does; a title without a menu acts.
    void mnemonicsOpenTheirTitles()
    {
        QMainWindow window;
        auto *bar = new WrappingMenuBar;
        window.setMenuBar(bar);
        QMenu *file = bar->addMenu(QStringLiteral("&File"));
        QAction *open = file->addAction(QStringLiteral("Open"));
        bar->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("Copy"));
        int helped = 0;
        connect(bar->addAction(QStringLiteral("&Help")), &QAction::triggered, this, [&helped] { ++helped; });
        auto *field = new QPushButton(QStringLiteral("field"));
        window.setCentralWidget(field);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();

        QTest::keyClick(field, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(file->isVisible());
        QCOMPARE(file->activeAction(), open);
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!bar->activeAction());
        QCOMPARE(QApplication::focusWidget(), field);

        bar->selectFromKeyboard();
        press(Qt::Key_H);
        QCOMPARE(helped, 1);
        QVERIFY(!bar->activeAction());
        QCOMPARE(QApplication::focusWidget(), field);
    }

    // A title's menu opens under the pointer's click on any row; a second
    // click on the title closes it.
    void clicksOpenAndCloseOnEveryRow()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        for (QAction *title : bar->actions()) {
            if (!title->menu())
                continue;
            click(bar, title);
            QTRY_VERIFY2(title->menu()->isVisible(), qPrintable(title->text()));
            QCOMPARE(bar->activeAction(), title);
            click(bar, title);
            QTRY_VERIFY2(!title->menu()->isVisible(), qPrintable(title->text()));
        }
    }

    // Where a first-row title's menu covers the bar's next row, the pointer
    // over the menu is the menu's: moving onto its first item selects that
    // item and a click on it chooses it; no title of the row under it opens.
    void pointerOverAMenuIsTheMenus()
    {
        FakeServices s;
        TQuillmere window(s.services);
        TForm5 languages; // what the first item opens
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        QAction *title = bar->actions().first();
        QMenu *menu = title->menu();
        click(bar, title);
        QTRY_VERIFY(menu->isVisible());
        QAction *first = menu->actions().first();
        const QPoint item = menu->mapToGlobal(menu->actionGeometry(first).center());
        if (!QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()).contains(item))
            QSKIP("the menu does not cover the bar here");
        QVERIFY(bar->actionAt(bar->mapFromGlobal(item)));

        QTest::mouseMove(menu->windowHandle(), menu->windowHandle()->mapFromGlobal(item));
        QTRY_COMPARE(menu->activeAction(), first);
        QVERIFY(menu->isVisible());
        QCOMPARE(bar->activeAction(), title);
        int chosen = 0;
        connect(first, &QAction::triggered, this, [&chosen] { ++chosen; });
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->windowHandle()->mapFromGlobal(item));
        QTRY_COMPARE(chosen, 1);
        QTRY_VERIFY(!menu->isVisible());
        QTRY_VERIFY(languages.isVisible());
    }

    // A title without a menu acts on Enter, as on a click, and the bar then
    // gives the focus back.
    void enterTriggersATitleWithoutAMenu()
    {
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        QAction *site = window.findChild<QAction *>("N3");
        press(Qt::Key_F10);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(bar->activeAction(), site);
        press(Qt::Key_Return);
        QCOMPARE(s.launcher.opened.size(), std::size_t(1));
        QVERIFY(!bar->activeAction());
        QCOMPARE(QApplication::focusWidget(), window.findChild<QWidget *>("MediaPlayer1"));

        click(bar, site);
        QCOMPARE(s.launcher.opened.size(), std::size_t(2));
    }

    // After a command chosen by keyboard (from a menu, or a title without
    // one) that opens a modal window, the focus is back on the widget that
    // had it before F10 once the window has gone, however it was closed:
    // Enter then clicks that button.
    void focusReturnsAfterAModalWindow_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("byPointer");
        QTest::addColumn<QString>("closing");
        // Opened by the keyboard: F10, these keys, Enter; Down opens the main
        // menu on its first item. By the pointer: the same title and item
        // clicked. No keys: the focused button, whose tool start shows an
        // error once, opens the error box.
        const QList<int> languages { Qt::Key_Down };
        const QList<int> calendar { Qt::Key_Down, Qt::Key_Down };
        const QList<int> colours { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down };
        const QList<int> information { Qt::Key_Down, Qt::Key_Up };
        const QList<int> about { Qt::Key_Right };
        QTest::newRow("language window, Esc") << languages << false << "Esc";
        QTest::newRow("calendar, Esc") << calendar << false << "Esc";
        QTest::newRow("calendar, its close button") << calendar << false << "close";
        QTest::newRow("colour chooser, Esc") << colours << false << "Esc";
        QTest::newRow("colour chooser, Enter") << colours << false << "Enter";
        QTest::newRow("information window, its close button") << information << false << "close";
        QTest::newRow("information window, Esc") << information << false << "Esc";
        QTest::newRow("About, Enter") << about << false << "Enter";
        QTest::newRow("About, its close button") << about << false << "close";
        QTest::newRow("error box, Enter") << QList<int> {} << false << "Enter";
        QTest::newRow("error box, Esc") << QList<int> {} << false << "Esc";
        QTest::newRow("error box, its close button") << QList<int> {} << false << "close";
        QTest::newRow("clicked: language window, Esc") << languages << true << "Esc";
        QTest::newRow("clicked: calendar, its close button") << calendar << true << "close";
        QTest::newRow("clicked: information window, Esc") << information << true << "Esc";
        QTest::newRow("clicked: About, OK clicked") << about << true << "click OK";
        QTest::newRow("clicked: error box, OK clicked") << QList<int> {} << true << "click OK";
    }

    void focusReturnsAfterAModalWindow()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, byPointer);
        QFETCH(QString, closing);
        FakeServices s;
        TQuillmere window(s.services);
        TTime time(s.services);
        TAboutBox about(s.services);
        TInformation information(s.services);
        TForm5 languages;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *prompt = window.findChild<QPushButton *>("cmd");
        prompt->setFocus();
        QPointer<QWidget> modal;
        // The window opened: a modal one, or the language window, which is
        // not modal but takes the activation.
        const auto opened = [&window]() -> QWidget * {
            QWidget *active = QApplication::activeModalWidget();
            return active ? active : QApplication::activeWindow() != &window ? QApplication::activeWindow() : nullptr;
        };
        // Closed as soon as it shows, from inside its own event loop.
        bool closed = false;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&] {
            QWidget *shown = opened();
            if (!shown || !shown->isVisible())
                return;
            if (!shown->isActiveWindow()) {
                shown->activateWindow(); // as the window manager does
                return;
            }
            closer.stop();
            modal = shown;
            closed = true;
            if (closing == "close")
                modal->close();
            else if (closing == "click OK")
                QTest::mouseClick(defaultButtonOf(modal), Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal.data(),
                    closing == "Esc" ? Qt::Key_Escape : Qt::Key_Return);
        });
        closer.start();
        if (keys.isEmpty()) {
            s.launcher.onStart
                = [] { static_cast<Application *>(qApp)->showError(QStringLiteral("The tool could not be started.")); };
        }
        if (byPointer) {
            clickThrough(window, prompt, keys);
            // The pointer moves on from the bar, where the menu's first
            // item was, which would leave the title under it selected.
            QTest::mouseMove(window.windowHandle(),
                window.windowHandle()->mapFromGlobal(prompt->mapToGlobal(prompt->rect().center())));
        } else if (keys.isEmpty())
            press(Qt::Key_Return);
        else {
            press(Qt::Key_F10);
            for (int key : keys)
                press(Qt::Key(key));
            press(Qt::Key_Return);
        }
        // (The colour chooser and the error box are gone once closed.)
        QTRY_VERIFY(closed && (!modal || !modal->isVisible()));
        QVERIFY(!barOf(window)->activeAction());
        QCOMPARE(window.focusWidget(), prompt);
        // The window manager gives the window back its activation.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), prompt);
        press(Qt::Key_Return);
        QCOMPARE(s.launcher.started, std::vector<platform::Tool> { platform::Tool::CommandPrompt });
    }

    // The accessibility tree a screen reader walks, as Qt's own menu bar
    // gives it: bar, title, the title's menu, its commands, closed and
    // open, whichever of them is asked for first; each command where the
    // menu draws it once open.
    void accessibleTreeHoldsEveryCommand_data()
    {
        QTest::addColumn<bool>("menuFirst");
        QTest::addColumn<bool>("open");
        QTest::newRow("closed, asked from the bar") << false << false;
        QTest::newRow("closed, asked from a menu") << true << false;
        QTest::newRow("open, asked from the bar") << false << true;
        QTest::newRow("open, asked from a menu") << true << true;
    }

    void accessibleTreeHoldsEveryCommand()
    {
        QFETCH(bool, menuFirst);
        QFETCH(bool, open);
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        // A client may reach a menu before its title (through a focus
        // event, say): the title it finds above it is the bar's.
        QList<QAccessibleInterface *> titlesFromMenus;
        if (menuFirst) {
            for (QAction *title : bar->actions()) {
                if (title->menu())
                    titlesFromMenus << QAccessible::queryAccessibleInterface(title->menu())->parent();
            }
        }
        QAccessibleInterface *accessibleBar = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(accessibleBar->childCount(), 6);
        int menus = 0;
        for (int i = 0; i < accessibleBar->childCount(); ++i) {
            QAccessibleInterface *title = accessibleBar->child(i);
            QAction *action = bar->actions()[i];
            QCOMPARE(title->object(), action);
            QCOMPARE(title->role(), QAccessible::MenuItem);
            QCOMPARE(title->parent(), accessibleBar);
            // Where the bar draws it, on whichever row.
            const QRect drawn = bar->actionGeometry(action);
            QCOMPARE(title->rect(), QRect(bar->mapToGlobal(drawn.topLeft()), drawn.size()));
            QCOMPARE(title->text(QAccessible::Accelerator),
                QKeySequence::mnemonic(action->text()).toString(QKeySequence::NativeText));
            QMenu *menu = action->menu();
            if (!menu) {
                QCOMPARE(title->childCount(), 0);
                continue;
            }
            if (open) {
                click(bar, action);
                QTRY_VERIFY(menu->isVisible());
            }
            QCOMPARE(title->childCount(), 1);
            QAccessibleInterface *accessibleMenu = title->child(0);
            QVERIFY2(accessibleMenu, qPrintable(action->text()));
            QCOMPARE(accessibleMenu->object(), menu);
            QCOMPARE(accessibleMenu->role(), QAccessible::PopupMenu);
            QCOMPARE(accessibleMenu->parent(), title);
            QCOMPARE(title->indexOfChild(accessibleMenu), 0);
            QCOMPARE(accessibleMenu->state().invisible, !open);
            if (menuFirst)
                QCOMPARE(titlesFromMenus.value(menus), title);
            ++menus;
            QCOMPARE(accessibleMenu->childCount(), menu->actions().size());
            for (int j = 0; j < accessibleMenu->childCount(); ++j) {
                QAccessibleInterface *command = accessibleMenu->child(j);
                QAction *item = menu->actions()[j];
                QCOMPARE(command->object(), item);
                QCOMPARE(command->role(), QAccessible::MenuItem);
                QCOMPARE(command->text(QAccessible::Name), item->text());
                QCOMPARE(command->parent(), accessibleMenu);
                QVERIFY(!command->state().disabled);
                // Shown while open, unless scrolled out of a menu taller
                // than the screen.
                const QRect local = menu->actionGeometry(item);
                const bool shown = open && menu->rect().intersects(local);
                QCOMPARE(command->state().invisible, !shown);
                QCOMPARE(command->actionInterface()->actionNames(),
                    QStringList { QAccessibleActionInterface::pressAction() });
                // Where the menu puts it (a client is given a place for a
                // closed menu's commands too, as by Qt's own items).
                QCOMPARE(command->rect(), QRect(menu->mapToGlobal(local.topLeft()), local.size()));
            }
            if (open) {
                press(Qt::Key_Escape);
                QTRY_VERIFY(!menu->isVisible());
                QTRY_VERIFY(!QApplication::activePopupWidget());
            }
        }
        QCOMPARE(menus, 2);
    }

    // A command's accessible action does what a click on it does, the
    // menu open or closed; one that opens a modal window does so only after
    // the caller has had its answer, as a screen reader's call must not
    // wait for the window to close.
    void accessibleCommandsActAfterAnswering_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("menu closed") << false;
        QTest::newRow("menu open") << true;
    }

    void accessibleCommandsActAfterAnswering()
    {
        QFETCH(bool, open);
        FakeServices s;
        TQuillmere window(s.services);
        TTime time(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        QAction *title = bar->actions().first();
        QAction *calendar = window.findChild<QAction *>("N7");
        int chosen = 0;
        connect(bar, &QMenuBar::triggered, this, [&](QAction *action) { chosen += action == calendar; });
        if (open) {
            click(bar, title);
            QTRY_VERIFY(title->menu()->isVisible());
        }
        QAccessibleInterface *menu = accessibleTitle(bar, title) ? accessibleTitle(bar, title)->child(0) : nullptr;
        QVERIFY(menu);
        bool answered = false;
        bool shownBeforeAnswer = false;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (!time.isVisible())
                return;
            closer.stop();
            shownBeforeAnswer = !answered;
            time.close();
        });
        closer.start();
        doItsAction(menu->child(title->menu()->actions().indexOf(calendar)));
        answered = true;
        QTRY_VERIFY(!closer.isActive());
        QVERIFY(!shownBeforeAnswer);
        QTRY_VERIFY(!time.isVisible());
        // As a click: the menu closed before the window opened, and the bar
        // told of the command once.
        QVERIFY(!title->menu()->isVisible());
        QVERIFY(!bar->activeAction());
        QCOMPARE(chosen, 1);
    }

    // "Press" on a title without a menu acts as a click on it does; on one
    // with a menu it opens the menu, and again closes it. Neither leaves the
    // menus following the pointer: pointing at another title then only
    // selects it.
    void accessiblePressOnATitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("without a menu") << "N3";
        QTest::newRow("with a menu") << "N1";
    }

    void accessiblePressOnATitle()
    {
        QFETCH(QString, title);
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        auto *menuOfTitle = window.findChild<QMenu *>(title);
        QAction *pressed = menuOfTitle ? menuOfTitle->menuAction() : window.findChild<QAction *>(title);
        QVERIFY(bar->actions().contains(pressed));
        int triggered = 0;
        connect(bar, &QMenuBar::triggered, this, [&](QAction *action) { triggered += action == pressed; });
        QAccessibleInterface *accessible = accessibleTitle(bar, pressed);
        doItsAction(accessible);
        if (QMenu *menu = pressed->menu()) {
            QTRY_VERIFY(menu->isVisible());
            QCOMPARE(bar->activeAction(), pressed);
            doItsAction(accessible);
            QTRY_VERIFY(!menu->isVisible());
            QCOMPARE(triggered, 0);
        } else {
            QTRY_COMPARE(s.launcher.opened.size(), std::size_t(1));
            QCOMPARE(triggered, 1);
        }
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(!bar->activeAction());
        // (From elsewhere: a movement to where the pointer already is, as
        // after the row before, is no movement.)
        QWidget *away = window.findChild<QWidget *>("Label7");
        QTest::mouseMove(window.windowHandle(), away->mapTo(&window, away->rect().center()));
        QAction *links = bar->actions().last();
        point(bar, links);
        QTRY_COMPARE(bar->activeAction(), links);
        QCoreApplication::processEvents();
        QVERIFY(!links->menu()->isVisible());
    }

    // The keyboard in the bar (F10, then maybe another title), another
    // window activated, this one again: the widget that had the focus
    // before F10 has it again, and Enter acts on it.
    void focusReturnsAfterAnotherWindow_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("F10") << QList<int> { Qt::Key_F10 };
        QTest::newRow("F10, Right") << QList<int> { Qt::Key_F10, Qt::Key_Right };
    }

    void focusReturnsAfterAnotherWindow()
    {
        QFETCH(QList<int>, keys);
        FakeServices s;
        TQuillmere window(s.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        auto *prompt = window.findChild<QPushButton *>("cmd");
        prompt->setFocus();
        for (int key : keys)
            press(Qt::Key(key));
        QVERIFY(bar->hasFocus());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), prompt);
        QVERIFY(!bar->activeAction());
        press(Qt::Key_Return);
        QCOMPARE(s.launcher.started, std::vector<platform::Tool> { platform::Tool::CommandPrompt });
    }

    // The bar's signals are QMenuBar's: hovered() for a title selected and
    // for a command highlighted in its open menu, triggered() once for a
    // command chosen there and for a title without a menu acted on.
    void signalsAsQMenuBars_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("pointer") << false;
        QTest::newRow("keyboard") << true;
    }

    void signalsAsQMenuBars()
    {
        QFETCH(bool, byKeyboard);
        FakeServices s;
        TQuillmere window(s.services);
        TForm5 languages; // what the main menu's first command opens
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WrappingMenuBar *bar = barOf(window);
        QSignalSpy hovered(bar, &QMenuBar::hovered);
        QSignalSpy triggered(bar, &QMenuBar::triggered);
        const auto hoveredOver = [&hovered](QAction *action) {
            return std::any_of(hovered.cbegin(), hovered.cend(),
                [action](const QList<QVariant> &args) { return args.at(0).value<QAction *>() == action; });
        };
        QAction *title = bar->actions().first();
        QMenu *menu = title->menu();
        QAction *first = menu->actions().first();
        if (byKeyboard) {
            press(Qt::Key_F10);
            QVERIFY(hoveredOver(title));
            press(Qt::Key_Down);
            QTRY_VERIFY(menu->isVisible());
            QTRY_COMPARE(menu->activeAction(), first);
            QVERIFY(hoveredOver(first));
            press(Qt::Key_Return);
        } else {
            click(bar, title);
            QTRY_VERIFY(menu->isVisible());
            QVERIFY(hoveredOver(title));
            const QPoint item = menu->actionGeometry(first).center();
            QTest::mouseMove(menu->windowHandle(), item);
            QTRY_COMPARE(menu->activeAction(), first);
            QVERIFY(hoveredOver(first));
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, item);
        }
        QTRY_VERIFY(languages.isVisible());
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(triggered.first().at(0).value<QAction *>(), first);
        languages.close();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QAction *site = window.findChild<QAction *>("N3");
        click(bar, site);
        QTRY_COMPARE(triggered.size(), 2);
        QCOMPARE(triggered.last().at(0).value<QAction *>(), site);
        QCOMPARE(s.launcher.opened.size(), std::size_t(1));
    }
};

QUILLMERE_TEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
