// The pictures compiled into the program.
#include "controls/Pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryFile>
#include <QTest>

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    // The window icon's raw pixels are the drawings' PNGs, pixel for pixel:
    // a drawing changed without its raw copy remade fails here.
    void windowIconPixelsAreTheDrawings_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : { 16, 32, 64 })
            QTest::addRow("%d", size) << size;
    }

    void windowIconPixelsAreTheDrawings()
    {
        QFETCH(int, size);
        const QPixmap raw
            = pictures::readRgba(QStringLiteral(":/icons/quillmere-%1.rgba").arg(size), QSize(size, size));
        QCOMPARE(raw.size(), QSize(size, size));
        const QImage drawing(QStringLiteral(QUILLMERE_RESOURCES_DIR "/quillmere-%1.png").arg(size));
        QVERIFY(!drawing.isNull());
        // As pixmaps hold them, premultiplied.
        QCOMPARE(raw.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void rawPixelsOfAnotherSizeGiveNothing()
    {
        QVERIFY(pictures::readRgba(":/icons/quillmere-16.rgba", QSize(32, 32)).isNull());
        QVERIFY(pictures::readRgba(":/icons/quillmere-16.rgba", QSize()).isNull());
        QVERIFY(pictures::readRgba(":/icons/missing.rgba", QSize(16, 16)).isNull());
    }

    // Named as JPEG, the About picture decodes; data of another format
    // given as JPEG does not.
    void readsOnlyTheNamedFormat()
    {
        QCOMPARE(pictures::read(":/pictures/singer.jpg", "jpeg").size(), QSize(91, 120));
        QVERIFY(pictures::read(":/pictures/singer.jpg", "png").isNull());
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
