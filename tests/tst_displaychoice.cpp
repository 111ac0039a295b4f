#include "app/DisplayChoice.h"

#include <QTest>

class TestDisplayChoice : public QObject {
    Q_OBJECT

private slots:
    void chooses_data()
    {
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QStringList>("extraArguments");
        QTest::addColumn<QString>("platforms");
        QTest::addColumn<bool>("fails");

        const QStringList none;
        QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray() << none << "xcb" << false;
        QTest::newRow("Wayland session with Xwayland")
            << QByteArray() << QByteArray(":1") << QByteArray("wayland-0") << none << "xcb;wayland" << false;
        QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-0") << none << "wayland"
                                      << false;
        QTest::newRow("the user's QT_QPA_PLATFORM stands")
            << QByteArray("wayland") << QByteArray(":1") << QByteArray("wayland-0") << none << "" << false;
        QTest::newRow("the user's -platform stands") << QByteArray() << QByteArray(":1") << QByteArray("wayland-0")
                                                     << QStringList { "-platform", "wayland" } << "" << false;
        QTest::newRow("offscreen needs no display")
            << QByteArray("offscreen") << QByteArray() << QByteArray() << none << "" << false;
        QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << none << "" << true;
        QTest::newRow("empty variables are no display")
            << QByteArray("") << QByteArray("") << QByteArray("") << none << "" << true;
    }

    void chooses()
    {
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QStringList, extraArguments);
        QFETCH(QString, platforms);
        QFETCH(bool, fails);

        std::vector<QByteArray> storage { "/opt/some where/Quillmere" };
        for (const QString &a : extraArguments)
            storage.push_back(a.toUtf8());
        std::vector<char *> argv;
        for (QByteArray &a : storage)
            argv.push_back(a.data());
        const auto value = [](const QByteArray &v) { return v.isNull() ? nullptr : v.constData(); };
        DisplayChoice choice(
            static_cast<int>(argv.size()), argv.data(), { value(qpa), value(display), value(wayland) });

        QCOMPARE(QString::fromStdString(choice.platforms()), platforms);
        QCOMPARE(!choice.failure().empty(), fails);
        if (fails)
            QCOMPARE(choice.failure(),
                "Quillmere: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");

        // The arguments handed to Qt: the program's own, then the chosen
        // platform, ended by a null pointer.
        QStringList handed;
        for (int i = 0; i < choice.argc(); ++i)
            handed << QString::fromUtf8(choice.argv()[i]);
        QStringList expected { "/opt/some where/Quillmere" };
        expected << extraArguments;
        if (!platforms.isEmpty())
            expected << "-platform" << platforms;
        QCOMPARE(handed, expected);
        QCOMPARE(choice.argv()[choice.argc()], nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDisplayChoice)
#include "tst_displaychoice.moc"
