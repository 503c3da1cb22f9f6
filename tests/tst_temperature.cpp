/*
 * Data-driven Qt tests for the temperature helpers: conversion between units in both directions,
 * big-endian packing of two-byte value words, decoding of whole-degree and tenth-degree words that
 * carry a 2000 offset, lenient parsing of typed numbers, and the full path from text to word with
 * rounding and clamping. Each _data slot builds a table of named rows, and its partner slot
 * fetches one row per run, so a new case needs only a new row with the same column types. Floats
 * are compared as strings through exact(), so a result that is off by one last bit fails.
 */
#include "temperature.h"

#include <QtTest>

#include <limits>

namespace {

// Exact float comparison; QCOMPARE on floats is fuzzy.
QString exact(float x)
{
    // Nine significant digits tell any two floats apart, so equal strings mean equal values;
    // widening to double first keeps the float's exact value.
    return QString::number(double(x), 'g', 9);
}

} // namespace

class TestTemperature : public QObject
{
    Q_OBJECT

private slots:
    void celsiusToUnit_data();
    void celsiusToUnit();
    void unitToCelsius_data();
    void unitToCelsius();
    void valueWordDecoding_data();
    void valueWordDecoding();
    void putValueWordTouchesOnlyItsTwoBytes();
    void temperatureWords_data();
    void temperatureWords();
    void typedNumber_data();
    void typedNumber();
    void wholeDegreeWordFromText_data();
    void wholeDegreeWordFromText();
};

void TestTemperature::celsiusToUnit_data()
{
    // Unit codes are 0 Celsius, 1 Fahrenheit, 2 Rankine and 3 Kelvin; any other code, negative
    // ones included, leaves the value in Celsius.
    QTest::addColumn<int>("unit");
    QTest::addColumn<float>("celsius");
    QTest::addColumn<float>("expected");

    QTest::newRow("C passes through") << 0 << 25.3f << 25.3f;
    QTest::newRow("F boiling") << 1 << 100.0f << 212.0f;
    QTest::newRow("F -40") << 1 << -40.0f << -40.0f;
    QTest::newRow("F one degree") << 1 << 1.0f << float(33.8);
    // -298 * 1.8 + 32 = -504.4 is worked out in double, and the expected value is that double
    // result rounded once to float.
    QTest::newRow("F in double precision") << 1 << -298.0f << float(-504.4);
    QTest::newRow("R zero") << 2 << 0.0f << float(273.15 * 1.8);
    QTest::newRow("K zero") << 3 << 0.0f << float(273.15);
    QTest::newRow("K -1") << 3 << -1.0f << float(272.15);
    QTest::newRow("code 4 is Celsius") << 4 << 25.3f << 25.3f;
    QTest::newRow("code 255 is Celsius") << 255 << -17.5f << -17.5f;
    QTest::newRow("code -1 is Celsius") << -1 << 6353.5f << 6353.5f;
}

void TestTemperature::celsiusToUnit()
{
    QFETCH(int, unit);
    QFETCH(float, celsius);
    QFETCH(float, expected);
    QCOMPARE(exact(CelsiusToUnit(unit, celsius)), exact(expected));
}

void TestTemperature::unitToCelsius_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("expected");

    QTest::newRow("C passes through") << 0 << -0.5f << -0.5f;
    QTest::newRow("F 212") << 1 << 212.0f << 100.0f;
    QTest::newRow("F 32") << 1 << 32.0f << 0.0f;
    QTest::newRow("F 98.6") << 1 << 98.6f << 37.0f;
    // -32 / 1.8 is -17.777..., which has no exact float, so the expected value is the double
    // quotient rounded to float.
    QTest::newRow("F 0") << 1 << 0.0f << float(-32 / 1.8);
    QTest::newRow("F in double precision") << 1 << -299.0f << float(-331 / 1.8);
    QTest::newRow("R 0") << 2 << 0.0f << float(-273.15);
    // The input is widened from its float first: 671.67f is not exactly 671.67, so the expected
    // value divides that widened value by 1.8 and then subtracts 273.15 in double.
    QTest::newRow("R 671.67") << 2 << 671.67f << float(double(671.67f) / 1.8 - 273.15);
    QTest::newRow("K 0") << 3 << 0.0f << float(-273.15);
    // 373.15f lies slightly below 373.15, so the Celsius result lands just under 100; the word
    // tests later round that back to 2100.
    QTest::newRow("K 373.15 lies below 100") << 3 << 373.15f << float(double(373.15f) - 273.15);
    QTest::newRow("code 4 is Celsius") << 4 << 98.6f << 98.6f;
    QTest::newRow("code 255 is Celsius") << 255 << 212.0f << 212.0f;
}

void TestTemperature::unitToCelsius()
{
    QFETCH(int, unit);
    QFETCH(float, value);
    QFETCH(float, expected);
    QCOMPARE(exact(::unitToCelsius(unit, value)), exact(expected));
}

void TestTemperature::valueWordDecoding_data()
{
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("word");

    // Words are big-endian, with the high byte first, so 0x08 followed by 0x34 gives 0x0834 =
    // 2100, and 0x80 followed by 0x01 must give 32769 and not a negative number.
    QTest::newRow("zero") << 0x00 << 0x00 << 0;
    QTest::newRow("high byte first") << 0x08 << 0x34 << 2100;
    QTest::newRow("low byte only") << 0x00 << 0xFF << 255;
    QTest::newRow("top bit set stays unsigned") << 0x80 << 0x01 << 32769;
    QTest::newRow("all ones") << 0xFF << 0xFF << 65535;
}

void TestTemperature::valueWordDecoding()
{
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(int, word);

    const quint8 bytes[2] = {quint8(high), quint8(low)};
    QCOMPARE(int(valueWord(bytes)), word);

    // Both bytes start as 0x5A, so any byte that putValueWord failed to write shows up as 0x5A
    // instead of matching by chance.
    quint8 encoded[2] = {0x5A, 0x5A};
    putValueWord(encoded, quint16(word));
    QCOMPARE(int(encoded[0]), high);
    QCOMPARE(int(encoded[1]), low);
}

void TestTemperature::putValueWordTouchesOnlyItsTwoBytes()
{
    // 0x07CF = 1999 is written at offset 1, and the 0xAA guards on both sides catch any write
    // before or after its two bytes.
    quint8 buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    putValueWord(buffer + 1, 0x07CF);
    QCOMPARE(int(buffer[0]), 0xAA);
    QCOMPARE(int(buffer[1]), 0x07);
    QCOMPARE(int(buffer[2]), 0xCF);
    QCOMPARE(int(buffer[3]), 0xAA);
}

void TestTemperature::temperatureWords_data()
{
    QTest::addColumn<bool>("tenths");
    QTest::addColumn<int>("word");
    QTest::addColumn<float>("celsius");

    // A whole-degree word is Celsius plus 2000, and a tenth-degree word is tenths of a degree
    // Celsius plus 2000: 2253 gives (2253 - 2000) / 10 = 25.3, and 65535 gives 63535 or 6353.5 at
    // the top of the range.
    QTest::newRow("whole 0") << false << 0 << -2000.0f;
    QTest::newRow("whole 2000") << false << 2000 << 0.0f;
    QTest::newRow("whole 1999") << false << 1999 << -1.0f;
    QTest::newRow("whole 65535") << false << 65535 << 63535.0f;
    QTest::newRow("tenth 2253") << true << 2253 << 25.3f;
    QTest::newRow("tenth 2000") << true << 2000 << 0.0f;
    QTest::newRow("tenth 0") << true << 0 << -200.0f;
    QTest::newRow("tenth 1999") << true << 1999 << -0.1f;
    QTest::newRow("tenth 65535") << true << 65535 << 6353.5f;
}

void TestTemperature::temperatureWords()
{
    QFETCH(bool, tenths);
    QFETCH(int, word);
    QFETCH(float, celsius);
    const float actual = tenths ? tenthDegreeCelsius(quint16(word)) : wholeDegreeCelsius(quint16(word));
    QCOMPARE(exact(actual), exact(celsius));
}

void TestTemperature::typedNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");

    // Parsing is all or nothing: surrounding blanks are allowed, but a decimal comma, trailing
    // letters, a value outside float range or NaN gives 0, while inf and -inf come through as
    // infinities.
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("plain") << "12.5" << 12.5f;
    QTest::newRow("negative") << "-0.5" << -0.5f;
    QTest::newRow("exponent") << "1e3" << 1000.0f;
    QTest::newRow("surrounding blanks") << " 25 " << 25.0f;
    QTest::newRow("letters") << "abc" << 0.0f;
    QTest::newRow("blanks only") << "   " << 0.0f;
    QTest::newRow("decimal comma") << "1,5" << 0.0f;
    QTest::newRow("trailing letters") << "12abc" << 0.0f;
    QTest::newRow("beyond float range") << "1e39" << 0.0f;
    QTest::newRow("below float range") << "-1e39" << 0.0f;
    QTest::newRow("nan") << "nan" << 0.0f;
    QTest::newRow("NaN") << "NaN" << 0.0f;
    QTest::newRow("inf") << "inf" << inf;
    QTest::newRow("-inf") << "-inf" << -inf;
}

void TestTemperature::typedNumber()
{
    QFETCH(QString, text);
    QFETCH(float, expected);
    QCOMPARE(exact(::typedNumber(text)), exact(expected));
}

void TestTemperature::wholeDegreeWordFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("word");

    // Text is read in the given unit, converted to Celsius, offset by 2000 and rounded to a whole
    // word: 98.6 F is 37 C, giving 2037; 0 F is -17.78 C, giving 1982.22 and so 1982; 0 K is
    // -273.15 C, giving 1726.85 and so 1727.
    QTest::newRow("0 C") << "0" << 0 << 2000;
    QTest::newRow("212 F") << "212" << 1 << 2100;
    QTest::newRow("98.6 F") << "98.6" << 1 << 2037;
    QTest::newRow("0 F rounded down") << "0" << 1 << 1982;
    QTest::newRow("0 K rounded up") << "0" << 3 << 1727;
    QTest::newRow("373.15 K just below 100 C") << "373.15" << 3 << 2100;
    QTest::newRow("273.15 K just below 0 C") << "273.15" << 3 << 2000;
    QTest::newRow("274.1 K") << "274.1" << 3 << 2001;
    QTest::newRow("33.8 F") << "33.8" << 1 << 2001;
    QTest::newRow("0 R") << "0" << 2 << 1727;
    QTest::newRow("491.67 R") << "491.67" << 2 << 2000;
    QTest::newRow("671.67 R just below 100 C") << "671.67" << 2 << 2100;
    // Halves round upward here because rounding comes after the 2000 offset: -0.5 becomes 1999.5
    // and rounds to 2000, while 0.5 becomes 2000.5 and rounds to 2001.
    QTest::newRow("-0.5 C half away from zero") << "-0.5" << 0 << 2000;
    QTest::newRow("0.5 C half away from zero") << "0.5" << 0 << 2001;
    QTest::newRow("-0.6 C") << "-0.6" << 0 << 1999;
    QTest::newRow("25.4 C") << "25.4" << 0 << 2025;
    QTest::newRow("25.7 C") << "25.7" << 0 << 2026;
    QTest::newRow("99.9 C") << "99.9" << 0 << 2100;
    QTest::newRow("code 4 is Celsius") << "25" << 4 << 2025;
    QTest::newRow("code 255 is Celsius") << "25" << 255 << 2025;
    QTest::newRow("-2000 C") << "-2000" << 0 << 0x0000;
    QTest::newRow("-2000.9 C") << "-2000.9" << 0 << 0x0000;
    QTest::newRow("-1999.6 C") << "-1999.6" << 0 << 0x0000;
    QTest::newRow("-1999.5 C") << "-1999.5" << 0 << 0x0001;
    QTest::newRow("63535 C") << "63535" << 0 << 0xFFFF;
    // At the top, 63534.5 becomes 65534.5 and rounds to 65535, while 63534.4 becomes 65534.4 and
    // stays at 65534 = 0xFFFE; below the bottom, -1999.6 gives 0.4 and so 0.
    QTest::newRow("63534.5 C") << "63534.5" << 0 << 0xFFFF;
    QTest::newRow("63534.4 C") << "63534.4" << 0 << 0xFFFE;
    QTest::newRow("63535.9 C") << "63535.9" << 0 << 0xFFFF;
    // Values past either end clamp to 0x0000 or 0xFFFF instead of wrapping, and infinities clamp
    // the same way.
    QTest::newRow("-2001 C clamps low") << "-2001" << 0 << 0x0000;
    QTest::newRow("63536 C clamps high") << "63536" << 0 << 0xFFFF;
    QTest::newRow("huge C clamps high") << "1e20" << 0 << 0xFFFF;
    QTest::newRow("huge negative K clamps low") << "-1e20" << 3 << 0x0000;
    // Text that fails to parse counts as 0 in its unit, so the word depends on the unit: 0 C gives
    // 2000, 0 F gives 1982 and 0 K gives 1727.
    QTest::newRow("letters C") << "abc" << 0 << 2000;
    QTest::newRow("letters F") << "abc" << 1 << 1982;
    QTest::newRow("blanks only K") << " " << 3 << 1727;
    QTest::newRow("beyond float range C") << "1e39" << 0 << 2000;
    QTest::newRow("nan F") << "nan" << 1 << 1982;
    QTest::newRow("inf C") << "inf" << 0 << 0xFFFF;
    QTest::newRow("-inf C") << "-inf" << 0 << 0x0000;
    QTest::newRow("inf F") << "inf" << 1 << 0xFFFF;
    QTest::newRow("-inf R") << "-inf" << 2 << 0x0000;
}

void TestTemperature::wholeDegreeWordFromText()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(int, word);
    QCOMPARE(int(::wholeDegreeWordFromText(text, unit)), word);
}

QTEST_APPLESS_MAIN(TestTemperature)
#include "tst_temperature.moc"
