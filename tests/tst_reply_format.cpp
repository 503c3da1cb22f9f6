/*
 * Tests how reply bytes become display texts and how texts become words and request bytes for
 * temperature configuration, monitoring and zero/gain adjustment. Small helpers build a HartValue
 * reply with words at set offsets, and flatten a HartRequest into its data bytes. Data-driven
 * slots check monitoringTexts and configurationView against replies, then the word-from-text
 * parsers and the request builders against exact request bytes. readThenWrite links the two
 * directions: every 16-bit word shown in a configuration view must parse back to the same word in
 * each unit.
 */
#include "reply_format.h"
#include "temperature.h"

#include <QtTest>

// Lets ZeroGain be used as a QTest column and with QFETCH.
Q_DECLARE_METATYPE(ZeroGain)

namespace {

// Builds a command 2 reply with unit at byte 3, damping at byte 5 and the lower, upper and split
// words at bytes 6, 8 and 10; all other bytes are left as HartValue sets them.
HartValue configurationReply(int unit, int damping, int lower, int upper, int split)
{
    HartValue value;
    value.command = 2;
    value.data[3] = quint8(unit);
    value.data[5] = quint8(damping);
    putValueWord(value.data + 6, quint16(lower));
    putValueWord(value.data + 8, quint16(upper));
    putValueWord(value.data + 10, quint16(split));
    return value;
}

QByteArray requestBytes(const HartRequest &request)
{
    // Copies the whole fixed data array, so bytes that a builder did not set are compared as well.
    return QByteArray(reinterpret_cast<const char *>(request.data), sizeof request.data);
}

// The 32 request bytes: the leading ones given in hex, the rest 0.
QByteArray padded(const char *leadingHex)
{
    QByteArray bytes = QByteArray::fromHex(leadingHex);
    // The padding count is the array size minus the given bytes, so the result is exactly as long
    // as requestBytes returns.
    bytes.append(QByteArray(int(sizeof(HartRequest::data)) - bytes.size(), '\0'));
    return bytes;
}

} // namespace

class TestReplyFormat : public QObject
{
    Q_OBJECT

private slots:
    void monitoring_data();
    void monitoring();
    void configuration_data();
    void configuration();
    void readThenWrite_data();
    void readThenWrite();
    void configurationRequest_data();
    void configurationRequest();
    void zeroGainWords_data();
    void zeroGainWords();
    void zeroGainTexts_data();
    void zeroGainTexts();
    void zeroGainRequests_data();
    void zeroGainRequests();
};

void TestReplyFormat::monitoring_data()
{
    // Each row gives the unit code, the PV, current and cold-junction words in reply order, and
    // the four texts expected.
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("pvWord");
    QTest::addColumn<int>("currentWord");
    QTest::addColumn<int>("coldWord");
    QTest::addColumn<QString>("pv");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("cold");

    // The rows show the PV word as whole Celsius degrees offset by 2000 and the cold-junction word
    // in tenths with the same offset. For example, 2025 shows 25.0 and 2253 shows 25. In F, 2100
    // becomes 100 °C and shows 212.0.
    QTest::newRow("C mid scale") << 0 << 2025 << 12000 << 2253 << "25.0" << "12.00" << "50.00" << "25";
    QTest::newRow("F") << 1 << 2100 << 12000 << 3000 << "212.0" << "12.00" << "50.00" << "212";
    QTest::newRow("R") << 2 << 2000 << 12000 << 2000 << "491.7" << "12.00" << "50.00" << "492";
    QTest::newRow("K single precision") << 3 << 2000 << 12000 << 2000 << "273.1" << "12.00" << "50.00" << "273";
    QTest::newRow("unknown unit 7 is Celsius") << 7 << 2025 << 12000 << 2253 << "25.0" << "12.00" << "50.00" << "25";
    // The PV and cold-junction texts are not clamped: word 0 shows -2000.0 and -200, and 65535
    // shows 63535.0 and 6354.
    QTest::newRow("lowest words") << 0 << 0 << 0 << 0 << "-2000.0" << "0.00" << "0.00" << "-200";
    QTest::newRow("highest words") << 0 << 65535 << 65535 << 65535 << "63535.0" << "65.54" << "100.00" << "6354";
    // The current is the word in microamps, rounded to two decimals rather than clamped: 3999
    // shows 4.00, 20001 shows 20.00 and 65535 shows 65.54. Only the percent is held between 0 and
    // 100.
    QTest::newRow("below 4 mA") << 0 << 2000 << 3999 << 2000 << "0.0" << "4.00" << "0.00" << "0";
    QTest::newRow("4 mA") << 0 << 2000 << 4000 << 2000 << "0.0" << "4.00" << "0.00" << "0";
    QTest::newRow("20 mA") << 0 << 2000 << 20000 << 2000 << "0.0" << "20.00" << "100.00" << "0";
    QTest::newRow("above 20 mA") << 0 << 2000 << 20001 << 2000 << "0.0" << "20.00" << "100.00" << "0";
    // The percent is (mA − 4) / 16 × 100: 12.345 mA gives 52.156, shown as 52.16.
    QTest::newRow("12.345 mA") << 0 << 2000 << 12345 << 2000 << "0.0" << "12.35" << "52.16" << "0";
    // 4052 gives 0.325 %, shown as 0.33, whereas the shown 4.05 mA would give 0.31; the percent
    // therefore comes from the unrounded current.
    QTest::newRow("percent from the float current") << 0 << 2000 << 4052 << 2000 << "0.0" << "4.05" << "0.33" << "0";
    // Cold word 1999 is -0.1 degrees, which rounds to zero and keeps its sign as "-0".
    QTest::newRow("4.001 mA") << 0 << 2000 << 4001 << 1999 << "0.0" << "4.00" << "0.01" << "-0";
}

void TestReplyFormat::monitoring()
{
    QFETCH(int, unit);
    QFETCH(int, pvWord);
    QFETCH(int, currentWord);
    QFETCH(int, coldWord);

    HartValue value;
    value.command = 1;
    value.data[0] = quint8(unit);
    putValueWord(value.data + 1, quint16(pvWord));
    putValueWord(value.data + 3, quint16(currentWord));
    putValueWord(value.data + 5, quint16(coldWord));
    // Byte 7 is set to a marker so that a formatter reading past the three words would change a
    // text.
    value.data[7] = 0xEE; // beyond the reply, must not matter

    const MonitoringTexts texts = monitoringTexts(value);
    QTEST(texts.primaryVariable, "pv");
    QTEST(texts.loopCurrent, "current");
    QTEST(texts.outputPercent, "percent");
    QTEST(texts.coldJunction, "cold");
}

void TestReplyFormat::configuration_data()
{
    // unitIndex is the unit code plus one for codes 0 to 3 and 0 for other codes. dampingIndex is
    // the damping value, capped at 4.
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("damping");
    QTest::addColumn<int>("lowerWord");
    QTest::addColumn<int>("upperWord");
    QTest::addColumn<int>("splitWord");
    QTest::addColumn<int>("unitIndex");
    QTest::addColumn<int>("dampingIndex");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("split");

    // Limit words are whole Celsius degrees offset by 2000, shown in the reply's unit. For
    // example, in F, 2050 is 50 °C and shows 122.0.
    QTest::newRow("F read-back") << 1 << 2 << 2000 << 2100 << 2050 << 2 << 2 << "32.0" << "212.0" << "122.0";
    QTest::newRow("C") << 0 << 0 << 1950 << 2600 << 2300 << 1 << 0 << "-50.0" << "600.0" << "300.0";
    QTest::newRow("R") << 2 << 1 << 1726 << 2000 << 2100 << 3 << 1 << "-1.5" << "491.7" << "671.7";
    QTest::newRow("K") << 3 << 4 << 1726 << 2001 << 1999 << 4 << 4 << "-0.9" << "274.1" << "272.1";
    // The limit texts are not clamped, so words 0 and 65535 show far outside any sensor range.
    QTest::newRow("F one degree") << 1 << 3 << 2001 << 0 << 65535 << 2 << 3 << "33.8" << "-3568.0" << "114395.0";
    // Unknown unit codes give an empty unit entry (index 0) but format the limits as Celsius.
    QTest::newRow("unit 4 empty entry, Celsius") << 4 << 2 << 2000 << 2100 << 2050 << 0 << 2 << "0.0" << "100.0" << "50.0";
    QTest::newRow("unit 255 empty entry, Celsius") << 255 << 2 << 0 << 65535 << 1999 << 0 << 2 << "-2000.0" << "63535.0" << "-1.0";
    QTest::newRow("damping 5 shows 4") << 0 << 5 << 2000 << 2000 << 2000 << 1 << 4 << "0.0" << "0.0" << "0.0";
    QTest::newRow("damping 9 shows 4") << 0 << 9 << 2000 << 2000 << 2000 << 1 << 4 << "0.0" << "0.0" << "0.0";
    QTest::newRow("damping 255 shows 4") << 0 << 255 << 2000 << 2000 << 2000 << 1 << 4 << "0.0" << "0.0" << "0.0";
}

void TestReplyFormat::configuration()
{
    QFETCH(int, unit);
    QFETCH(int, damping);
    QFETCH(int, lowerWord);
    QFETCH(int, upperWord);
    QFETCH(int, splitWord);

    const ConfigurationView view =
        configurationView(configurationReply(unit, damping, lowerWord, upperWord, splitWord));
    QTEST(view.unitIndex, "unitIndex");
    QTEST(view.dampingIndex, "dampingIndex");
    QTEST(view.lowerLimit, "lower");
    QTEST(view.upperLimit, "upper");
    QTEST(view.splitPoint, "split");
}

// Every word, shown from a reply and written straight back, is the same word.
void TestReplyFormat::readThenWrite_data()
{
    QTest::addColumn<int>("unit");

    QTest::newRow("C") << 0;
    QTest::newRow("F") << 1;
    QTest::newRow("R") << 2;
    QTest::newRow("K") << 3;
}

void TestReplyFormat::readThenWrite()
{
    QFETCH(int, unit);

    // Covers all 65536 words in each unit. The upper word is the complement and the split word has
    // its top bit flipped, so every reply holds three different words.
    for (int word = 0; word <= 0xFFFF; ++word) {
        const int upper = 0xFFFF - word;
        const int split = word ^ 0x8000;
        const ConfigurationView view = configurationView(configurationReply(unit, 0, word, upper, split));
        // unitIndex minus one gives back the unit code, which holds for the four units listed in
        // the data.
        const int written = view.unitIndex - 1;
        const QList<int> back{wholeDegreeWordFromText(view.lowerLimit, written),
                              wholeDegreeWordFromText(view.upperLimit, written),
                              wholeDegreeWordFromText(view.splitPoint, written)};
        // Fails on the first word that does not come back, naming the three words, their texts and
        // the words parsed back.
        if (back != QList<int>{word, upper, split})
            QFAIL(qPrintable(QStringLiteral("words %1 %2 %3 shown as %4 %5 %6 come back as %7 %8 %9")
                                 .arg(word).arg(upper).arg(split)
                                 .arg(view.lowerLimit, view.upperLimit, view.splitPoint)
                                 .arg(back.at(0)).arg(back.at(1)).arg(back.at(2))));
    }
}

void TestReplyFormat::configurationRequest_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("damping");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("split");
    QTest::addColumn<QByteArray>("bytes");

    // The rows show unit at byte 3, damping at byte 5 and the three words from byte 6. For
    // example, 32 °F is 0 °C, word 2000, and 212 °F is 100 °C, word 2100.
    QTest::newRow("F 32 212 122") << 1 << 2 << "32" << "212" << "122"
                                  << padded("00000001000207D0083408020000");
    QTest::newRow("C -50 600 300") << 0 << 0 << "-50" << "600" << "300"
                                   << padded("0000000000" "00" "079E0A2808FC0000");
    // 0 K is -273.15 °C, so 2000 − 273.15 = 1726.85 rounds to word 1727; 273.15 and 373.15 K give
    // exactly 2000 and 2100.
    QTest::newRow("K 273.15 and 0 rounded") << 3 << 4 << "273.15" << "373.15" << "0"
                                            << padded("0000000300" "04" "07D0083406BF0000");
    // Text that does not parse, including blanks and nan, counts as 0 degrees, which is word 2000
    // in Celsius.
    QTest::newRow("letters count as 0") << 0 << 1 << "abc" << " " << "nan"
                                        << padded("0000000000" "01" "07D007D007D00000");
    // Words clamp to 0 to 65535: -2001 °C would be -1 and 63536 would be 65536, and -inf clamps to
    // 0.
    QTest::newRow("clamped words") << 0 << 3 << "-2001" << "63536" << "-inf"
                                   << padded("0000000000" "03" "0000FFFF00000000");
    // Only the low byte of damping is written: 0x102 becomes 2.
    QTest::newRow("damping low 8 bits") << 2 << 0x102 << "0" << "0" << "0"
                                        << padded("0000000200" "02" "06BF06BF06BF0000");
}

void TestReplyFormat::configurationRequest()
{
    QFETCH(int, unit);
    QFETCH(int, damping);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, split);
    QFETCH(QByteArray, bytes);

    const HartRequest request = configurationWriteRequest(
        unit, damping, wholeDegreeWordFromText(lower, unit), wholeDegreeWordFromText(upper, unit),
        wholeDegreeWordFromText(split, unit));
    QCOMPARE(request.command, 3);
    QCOMPARE(requestBytes(request).toHex(' '), bytes.toHex(' '));
}

void TestReplyFormat::zeroGainWords_data()
{
    QTest::addColumn<ZeroGain>("member");
    QTest::addColumn<bool>("gain");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("word");

    const ZeroGain pv = ZeroGain::PrimaryShift;
    const ZeroGain out = ZeroGain::OutputRange;

    // PrimaryShift zero word is 2000 plus ten times the degrees, clamped to 0–34000, that is -200
    // to 3200 degrees. Text that does not parse, nan and values beyond float range give 2000.
    QTest::newRow("pv zero 0.7 rounded to float") << pv << false << "0.7" << 2007;
    QTest::newRow("pv zero 0") << pv << false << "0" << 2000;
    QTest::newRow("pv zero -200 lower bound") << pv << false << "-200" << 0;
    QTest::newRow("pv zero -250 below") << pv << false << "-250" << 0;
    QTest::newRow("pv zero 3200 upper bound") << pv << false << "3200" << 34000;
    QTest::newRow("pv zero 5000 above") << pv << false << "5000" << 34000;
    // -0.05 gives 1999, so the fractional result is not rounded to nearest: 2000 − 0.5 lands on
    // 1999.
    QTest::newRow("pv zero -0.05 toward zero") << pv << false << "-0.05" << 1999;
    QTest::newRow("pv zero letters") << pv << false << "abc" << 2000;
    QTest::newRow("pv zero blanks only") << pv << false << "  " << 2000;
    QTest::newRow("pv zero nan") << pv << false << "nan" << 2000;
    QTest::newRow("pv zero beyond float range") << pv << false << "1e39" << 2000;
    QTest::newRow("pv zero inf") << pv << false << "inf" << 34000;
    QTest::newRow("pv zero -inf") << pv << false << "-inf" << 0;

    // PrimaryShift gain word is the value × 10000, truncated and clamped to 0–20000. 0.7 gives
    // 6999 because its float falls just under 0.7.
    QTest::newRow("pv gain 1") << pv << true << "1" << 10000;
    QTest::newRow("pv gain 0.7 truncated") << pv << true << "0.7" << 6999;
    QTest::newRow("pv gain 0.9999") << pv << true << "0.9999" << 9998;
    QTest::newRow("pv gain 2 upper bound") << pv << true << "2" << 20000;
    QTest::newRow("pv gain 2.5 above") << pv << true << "2.5" << 20000;
    QTest::newRow("pv gain -1 below") << pv << true << "-1" << 0;
    QTest::newRow("pv gain 0.00005") << pv << true << "0.00005" << 0;
    QTest::newRow("pv gain letters") << pv << true << "abc" << 0;
    QTest::newRow("pv gain nan") << pv << true << "NaN" << 0;
    QTest::newRow("pv gain inf") << pv << true << "inf" << 20000;
    QTest::newRow("pv gain -inf") << pv << true << "-inf" << 0;

    // For OutputRange, the zero and gain words follow the same rule: milliamps × 1000, truncated
    // and clamped to 4000–20000. Text that does not parse and nan give the lower bound.
    for (bool gain : {false, true}) {
        const char *name = gain ? "gain" : "zero";
        auto row = [name](const char *what) -> QTestData & { return QTest::addRow("out %s %s", name, what); };
        row("4") << out << gain << "4" << 4000;
        row("4.1 truncated") << out << gain << "4.1" << 4099;
        row("12.3") << out << gain << "12.3" << 12300;
        row("20 upper bound") << out << gain << "20" << 20000;
        row("25 above") << out << gain << "25" << 20000;
        row("3 below") << out << gain << "3" << 4000;
        row("-5 below") << out << gain << "-5" << 4000;
        row("letters") << out << gain << "abc" << 4000;
        row("blanks only") << out << gain << " " << 4000;
        row("nan") << out << gain << "nan" << 4000;
        row("inf") << out << gain << "inf" << 20000;
        row("-inf") << out << gain << "-inf" << 4000;
    }
}

void TestReplyFormat::zeroGainWords()
{
    QFETCH(ZeroGain, member);
    QFETCH(bool, gain);
    QFETCH(QString, text);
    QFETCH(int, word);

    const quint16 actual = gain ? gainWordFromText(member, text) : zeroWordFromText(member, text);
    QCOMPARE(int(actual), word);
}

void TestReplyFormat::zeroGainTexts_data()
{
    QTest::addColumn<ZeroGain>("member");
    QTest::addColumn<bool>("gain");
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("text");

    const ZeroGain pv = ZeroGain::PrimaryShift;
    const ZeroGain out = ZeroGain::OutputRange;

    // The reverse direction is not clamped. PrimaryShift zero shows (word − 2000) / 10 to one
    // decimal, and gain shows word / 10000 to four decimals.
    QTest::newRow("pv zero 2007") << pv << false << 2007 << "0.7";
    QTest::newRow("pv zero 2000") << pv << false << 2000 << "0.0";
    QTest::newRow("pv zero 2100") << pv << false << 2100 << "10.0";
    QTest::newRow("pv zero 0") << pv << false << 0 << "-200.0";
    QTest::newRow("pv zero 65535 unbounded") << pv << false << 65535 << "6353.5";
    QTest::newRow("pv gain 6999") << pv << true << 6999 << "0.6999";
    QTest::newRow("pv gain 10000") << pv << true << 10000 << "1.0000";
    QTest::newRow("pv gain 0") << pv << true << 0 << "0.0000";
    QTest::newRow("pv gain 65535 unbounded") << pv << true << 65535 << "6.5535";
    // OutputRange zero and gain both show word / 1000 to three decimals, so 0 and 65535 appear
    // even though the parsers never produce them.
    for (bool gain : {false, true}) {
        const char *name = gain ? "gain" : "zero";
        auto row = [name](const char *what) -> QTestData & { return QTest::addRow("out %s %s", name, what); };
        row("4099") << out << gain << 4099 << "4.099";
        row("4000") << out << gain << 4000 << "4.000";
        row("0 unbounded") << out << gain << 0 << "0.000";
        row("65535 unbounded") << out << gain << 65535 << "65.535";
    }
}

void TestReplyFormat::zeroGainTexts()
{
    QFETCH(ZeroGain, member);
    QFETCH(bool, gain);
    QFETCH(int, word);
    QFETCH(QString, text);

    const QString actual = gain ? gainTextFromWord(member, quint16(word)) : zeroTextFromWord(member, quint16(word));
    QCOMPARE(actual, text);
}

void TestReplyFormat::zeroGainRequests_data()
{
    QTest::addColumn<ZeroGain>("member");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("zero");
    QTest::addColumn<QString>("gain");
    QTest::addColumn<QByteArray>("written");

    // PrimaryShift uses command 5 and OutputRange uses command 11. The written bytes put the zero
    // word and then the gain word after a leading byte; for example, 0.7 and 1 give 2007 and
    // 10000.
    QTest::newRow("primary shift") << ZeroGain::PrimaryShift << 5 << "0.7" << "1" << padded("0107D72710");
    QTest::newRow("primary shift bounds") << ZeroGain::PrimaryShift << 5 << "3200" << "-1" << padded("0184D00000");
    QTest::newRow("output range") << ZeroGain::OutputRange << 11 << "4" << "20" << padded("010FA04E20");
    // Unparsed zero text falls back to the 4 mA lower bound here, while 12.3 gives 12300.
    QTest::newRow("output range letters") << ZeroGain::OutputRange << 11 << "abc" << "12.3" << padded("010FA0300C");
}

void TestReplyFormat::zeroGainRequests()
{
    QFETCH(ZeroGain, member);
    QFETCH(int, command);
    QFETCH(QString, zero);
    QFETCH(QString, gain);
    QFETCH(QByteArray, written);

    QCOMPARE(zeroGainCommand(member), command);

    const HartRequest read = zeroGainReadRequest(member);
    QCOMPARE(read.command, command);
    // The read request carries no data: all of its bytes compare equal to an empty padded array.
    QCOMPARE(requestBytes(read).toHex(' '), padded("").toHex(' '));

    const HartRequest write =
        zeroGainWriteRequest(member, zeroWordFromText(member, zero), gainWordFromText(member, gain));
    QCOMPARE(write.command, command);
    QCOMPARE(requestBytes(write).toHex(' '), written.toHex(' '));
}

// APPLESS_MAIN creates no application object, since these conversions need no event loop.
QTEST_APPLESS_MAIN(TestReplyFormat)
#include "tst_reply_format.moc"
