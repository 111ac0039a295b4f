// The session bus connected to ahead of the windows. Run on a bus of its
// own (dbus-run-session), with EARLY_BUS_PLATFORM naming the platform the
// program would start on; the connection is started as the program starts
// it, before the application object exists. With SLOW_BUS set the bus
// address is one that answers late (as a bus that libdbus has to start
// first does), and only the threads are checked.
#include "platform/EarlySessionBus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

QStringList g_messages; // what Qt said from the start on

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

std::optional<EarlySessionBus> g_bus;

// The number in a bus's unique name (":1.7" is 7): the bus counts its
// connections in the order they were made.
int serial(const QString &uniqueName)
{
    return uniqueName.section(QLatin1Char('.'), -1).toInt();
}

} // namespace

class TestSessionBus : public QObject {
    Q_OBJECT

private slots:
    void platformsThatUseTheBus_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("uses");
        QTest::newRow("X11") << "xcb" << true;
        QTest::newRow("X11, then Wayland") << "xcb;wayland" << true;
        QTest::newRow("Wayland") << "wayland" << true;
        QTest::newRow("Wayland through EGL") << "wayland-egl" << true;
        QTest::newRow("with options") << "xcb:nograb" << true;
        QTest::newRow("offscreen") << "offscreen" << false;
        QTest::newRow("offscreen, then X11") << "offscreen;xcb" << false;
        QTest::newRow("Windows") << "windows" << false;
        QTest::newRow("minimal") << "minimal" << false;
        QTest::newRow("nothing chosen") << "" << false;
    }

    void platformsThatUseTheBus()
    {
        QFETCH(QString, platform);
        QFETCH(bool, uses);
        QCOMPARE(EarlySessionBus::usedBy(platform.toStdString()), uses);
    }

    // The application object's thread stays Qt's main thread although the
    // connecting thread came to Qt first (main() gives it time to) and is
    // still connecting. When Qt took that thread for its main thread, it
    // said so, and the program could hang waiting for its first window.
    void theApplicationKeepsTheMainThread()
    {
        for (const QString &message : std::as_const(g_messages))
            QVERIFY2(!message.contains(QLatin1String("main() thread")), qPrintable(message));
    }

    // The connection Qt hands out is the one made ahead (the bus numbered
    // it before a connection made now); with a platform that does not use
    // the bus, the program has not connected at all.
    void connectsOnlyWhereTheBusIsUsed()
    {
        if (qEnvironmentVariableIsSet("SLOW_BUS"))
            QSKIP("no bus to connect to in this run");
        g_bus->wait();
        const bool uses = EarlySessionBus::usedBy(qgetenv("EARLY_BUS_PLATFORM").toStdString());
        QDBusConnection probe = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe"));
        QVERIFY2(probe.isConnected(), "run this test on a session bus of its own");
        const QStringList names = probe.interface()->registeredServiceNames().value();
        const qsizetype others = std::count_if(names.begin(), names.end(),
            [&probe](const QString &name) { return name.startsWith(QLatin1Char(':')) && name != probe.baseService(); });
        QCOMPARE(others, uses ? 1 : 0);
        if (uses)
            QVERIFY(serial(QDBusConnection::sessionBus().baseService()) < serial(probe.baseService()));
        QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    }
};

int main(int argc, char **argv)
{
    qInstallMessageHandler(keepMessage);
    g_bus.emplace(qgetenv("EARLY_BUS_PLATFORM").toStdString());
    // The program does other work before its application object; here the
    // connecting thread is given the time to come to Qt first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    TestSessionBus test;
    const int status = QTest::qExec(&test, argc, argv);
    g_bus.reset();
    return status;
}

#include "tst_sessionbus.moc"
