/*
 * Feeds fixed texts to the parsers for the system's release, memory and mount tables, so the
 * results do not depend on the machine running the test. The drive test chains two steps:
 * parseMountTable reads the entries, then driveMountPoints picks three places, left empty where no
 * drive fills them. No application object is needed.
 */
#include "sysinfo/SystemTexts.h"

#include <QTest>

using namespace platform;

class TestSystemTexts : public QObject {
    Q_OBJECT

private slots:
    void osRelease()
    {
        const auto v = parseOsRelease("# comment\n"
                                      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\r\n"
                                      "VERSION_ID='12'\n"
                                      "NAME=Plain\n"
                                      "QUOTED=\"a \\\"b\\\" \\$c\"\n"
                                      "=novalue\n"
                                      "garbage line\n");
        // The line ends in \r\n, so the carriage return has to go before the closing quote can be
        // recognised.
        QCOMPARE(v.at("PRETTY_NAME"), "Debian GNU/Linux 12 (bookworm)");
        QCOMPARE(v.at("VERSION_ID"), "12");
        QCOMPARE(v.at("NAME"), "Plain");
        QCOMPARE(v.at("QUOTED"), "a \"b\" $c");
        // Seven lines go in and four come out: the comment, the line with an empty key and the
        // line without an equals sign are dropped.
        QCOMPARE(v.size(), std::size_t(4));
    }

    void memInfo()
    {
        const auto m = parseMemInfo("MemTotal:       24683544 kB\nMemFree:  1 kB\nMemAvailable:   20000000 kB\n");
        QVERIFY(m);
        // The suffix keeps the product, 25275949056 bytes, from overflowing a 32-bit int.
        QCOMPARE(m->totalBytes, 24683544ULL * 1024);
        QCOMPARE(m->availableBytes, 20000000ULL * 1024);
        QVERIFY(!parseMemInfo("MemFree: 5 kB\n"));
        QVERIFY(!parseMemInfo("MemTotal: lots\n"));
        // Available memory is capped at the total: 99 kB of 10 kB reads as 10240 bytes.
        QCOMPARE(parseMemInfo("MemTotal: 10 kB\nMemAvailable: 99 kB\n")->availableBytes, 10ULL * 1024);
        // A number too large for 64 bits gives no result instead of a wrapped one.
        QCOMPARE(parseMemInfo("MemTotal: 99999999999999999999999 kB\n").has_value(), false);
    }

    void drivesFromTheMountTable_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("drives");
        QTest::newRow("this machine") << QByteArray("proc /proc proc rw 0 0\n"
                                                    "/dev/vda / ext4 rw 0 0\n"
                                                    "tmpfs /dev/shm tmpfs rw 0 0\n")
                                      << QStringList { "/", "", "" };
        // Only three places exist, so /third is left out. The \040 is the mount table's octal
        // escape for a space.
        QTest::newRow("two data disks, one twice, pseudo and snaps skipped") << QByteArray(
            "sysfs /sys sysfs rw 0 0\n"
            "/dev/sda2 / ext4 rw 0 0\n"
            "/dev/sda2 /var/bind ext4 rw 0 0\n"
            "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
            "overlay /var/lib/docker overlay rw 0 0\n"
            "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n"
            "/dev/sdb1 /mnt/again vfat rw 0 0\n"
            "/dev/nvme0n1p1 /data xfs rw 0 0\n"
            "/dev/sdc1 /third ext4 rw 0 0\n") << QStringList { "/", "/media/My Disk", "/data" };
        // Both disks share one path, which must fill one place only; otherwise /media/x would
        // appear twice and push out /data.
        QTest::newRow("two disks mounted over one folder") << QByteArray("/dev/sda1 / ext4 rw 0 0\n"
                                                                         "/dev/sdb1 /media/x vfat rw 0 0\n"
                                                                         "/dev/sdc1 /media/x ext4 rw 0 0\n"
                                                                         "/dev/sdd1 /data ext4 rw 0 0\n")
                                                           << QStringList { "/", "/media/x", "/data" };
        // The first place is the root even when no entry names it.
        QTest::newRow("empty table") << QByteArray() << QStringList { "/", "", "" };
        // The explicit length keeps the bytes after the first NUL, where the literal would
        // otherwise end. It counts eight written bytes and the terminator.
        QTest::newRow("junk") << QByteArray("\0\0 /x\n\xff\n", 9) << QStringList { "/", "", "" };
    }

    void drivesFromTheMountTable()
    {
        QFETCH(QByteArray, table);
        QFETCH(QStringList, drives);
        const auto points = driveMountPoints(parseMountTable(std::string_view(table.constData(), table.size())));
        QStringList seen;
        for (const auto &p : points)
            seen << QString::fromStdString(p);
        QCOMPARE(seen, drives);
    }
};

QTEST_APPLESS_MAIN(TestSystemTexts)
#include "tst_systemtexts.moc"
