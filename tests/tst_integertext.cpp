/*
 * Checks how text becomes a 32-bit integer, in decimal or hexadecimal. Each row of the table gives
 * a text, whether it is valid and the number expected. The one test passes it to both
 * parseInteger32 and integerOr, so the two must agree on what counts as an integer.
 */
#include "settings/IntegerText.h"

#include <QTest>

class TestIntegerText : public QObject {
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");

        QTest::newRow("decimal") << QByteArray("41") << true << 41;
        QTest::newRow("zero") << QByteArray("0") << true << 0;
        QTest::newRow("plus sign") << QByteArray("+7") << true << 7;
        QTest::newRow("minus sign") << QByteArray("-12") << true << -12;
        QTest::newRow("leading blanks") << QByteArray("   5") << true << 5;
        QTest::newRow("leading zeros") << QByteArray("0007") << true << 7;
        QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
        // Written as a difference because 2147483648 does not fit an int, and the minus sign
        // applies only after the literal has been read.
        QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
        QTest::newRow("one too large") << QByteArray("2147483648") << false << 0;
        QTest::newRow("one too small") << QByteArray("-2147483649") << false << 0;
        // This is too large even for 64 bits, so a sum kept in a wider type must not wrap round
        // into range.
        QTest::newRow("far too large") << QByteArray("99999999999999999999") << false << 0;

        QTest::newRow("0x lower") << QByteArray("0x10") << true << 16;
        // A is 10 and F is 15 in either case, so 10 * 16 + 15 = 175.
        QTest::newRow("0X upper, mixed digits") << QByteArray("0XaF") << true << 175;
        QTest::newRow("dollar") << QByteArray("$ff") << true << 255;
        QTest::newRow("x alone as prefix") << QByteArray("x1A") << true << 26;
        QTest::newRow("X alone as prefix") << QByteArray("X1a") << true << 26;
        QTest::newRow("blank then 0x") << QByteArray(" 0x10") << true << 16;
        // Hexadecimal digits give the 32 bits themselves, not a magnitude: eight F set all bits,
        // which is -1, although 4294967295 in decimal would be out of range.
        QTest::newRow("eight F is -1") << QByteArray("$FFFFFFFF") << true << -1;
        QTest::newRow("top bit set") << QByteArray("0x80000000") << true << int(-2147483647 - 1);
        QTest::newRow("leading zeros do not count") << QByteArray("$000000000000001") << true << 1;
        // Nine digits count here because the first is not zero, and the value needs a 33rd bit.
        QTest::newRow("nine digits") << QByteArray("$100000000") << false << 0;
        QTest::newRow("0x alone") << QByteArray("0x") << false << 0;
        QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
        QTest::newRow("not hex digit") << QByteArray("0x1G") << false << 0;
        QTest::newRow("sign before hex") << QByteArray("-0x10") << false << 0;
        QTest::newRow("sign before dollar") << QByteArray("+$10") << false << 0;

        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("blanks only") << QByteArray("   ") << false << 0;
        QTest::newRow("letters") << QByteArray("abc") << false << 0;
        QTest::newRow("sign alone") << QByteArray("-") << false << 0;
        // Blanks are skipped before the number but not after it.
        QTest::newRow("trailing blank") << QByteArray("41 ") << false << 0;
        QTest::newRow("trailing letters") << QByteArray("41a") << false << 0;
        QTest::newRow("blank after sign") << QByteArray("- 4") << false << 0;
        QTest::newRow("tab is not a blank") << QByteArray("\t4") << false << 0;
        QTest::newRow("decimal point") << QByteArray("4.0") << false << 0;
        // The literal is in two pieces because "\01" would be read as a single octal escape. The
        // length 3 keeps the NUL and the digit after it.
        QTest::newRow("embedded NUL") << QByteArray("4\0"
                                                    "1",
            3) << false << 0;
    }

    void reads()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto result = platform::parseInteger32(std::string_view(text.constData(), text.size()));
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(*result, value);
        // No row expects -99, so getting it back shows that the fallback was used and not a parsed
        // number.
        QCOMPARE(platform::integerOr(std::string_view(text.constData(), text.size()), -99), valid ? value : -99);
    }
};

QTEST_APPLESS_MAIN(TestIntegerText)
#include "tst_integertext.moc"
