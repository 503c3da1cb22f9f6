/*
 * Checks the HART frame helpers: the XOR check byte, building request frames, judging a read
 * buffer with scanReply, and copying a reply's data into a HartValue record. Request rows spell
 * out the whole expected frame: five 0xff preambles, delimiter 0x82, five address bytes, command,
 * byte count, data and check byte. So a framed request is 14 bytes plus its data. Reply rows are
 * built with FakeTransmitter::replyFrame and then changed one byte or one lead at a time, so each
 * row isolates a single reason for its verdict. The record checks pre-fill the target with 0xcc so
 * that exactly the bytes fillReplyValue writes show up.
 */
#include "fake_transmitter.h"
#include "hart_frame.h"
#include "hart_serial.h"

#include <QtTest>

namespace {

// Sets the command and copies the listed values into data[0], data[1] and so on in order; later
// data bytes are not touched here.
HartRequest requestWith(int command, std::initializer_list<int> data = {})
{
    HartRequest request;
    request.command = command;
    int i = 0;
    for (int byte : data)
        request.data[i++] = quint8(byte);
    return request;
}

// A reply frame behind the given lead bytes in place of the usual five preambles.
QByteArray reply(int command, const QByteArray &data, const QByteArray &lead = hex("ffffffffff"))
{
    // replyFrame is given 0 as its third argument, so the lead alone decides where the delimiter
    // falls. The default lead puts it at index 5; hex("ffff") puts it at index 2.
    return lead + FakeTransmitter::replyFrame(command, data, 0);
}

} // namespace

// Each slot with a _data twin runs once per row that twin adds; the other slots run once.
class TestHartFrame : public QObject
{
    Q_OBJECT

private slots:
    void checkSum_data();
    void checkSum();
    void requestFrame_data();
    void requestFrame();
    void onlyTheCommandsBytesTravel();
    void checkByteSkipsPreambles();
    void replyVerdict_data();
    void replyVerdict();
    void acceptedFrameEnd_data();
    void acceptedFrameEnd();
    void replyRecord_data();
    void replyRecord();
    void replyRecordNeedsItsBytes_data();
    void replyRecordNeedsItsBytes();
    void replyRecordKeepsUnnamedBytes();
};

void TestHartFrame::checkSum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("expected");
    // Rows cover zero and negative lengths, which give 0. In the last row the length, not the
    // array size, bounds the sum: 0x0f ^ 0xf0 = 0xff, and the trailing 0xff is left out.
    QTest::newRow("empty") << QByteArray() << 0 << 0;
    QTest::newRow("negative length") << hex("ff") << -1 << 0;
    QTest::newRow("one byte") << hex("5a") << 1 << 0x5a;
    // Worked XOR: 82^11=93, ^c8=5b, ^4c=17, ^80=97, ^12=85, ^01=84, ^00=84. This is also the check
    // byte that ends the command 1 request frame below.
    QTest::newRow("command 1 body") << hex("8211c84c80120100") << 8 << 0x84;
    QTest::newRow("prefix only") << hex("0f f0 ff") << 2 << 0xff;
}

void TestHartFrame::checkSum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QFETCH(int, expected);
    // CheckSum takes a raw byte pointer, so the QByteArray's storage is reinterpreted; the result
    // is widened to int to match the column.
    QCOMPARE(int(Hart_serial::CheckSum(reinterpret_cast<const quint8 *>(bytes.constData()), length)),
             expected);
}

void TestHartFrame::requestFrame_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("frame");

    // Every framed request shares these eleven bytes: five preambles, the delimiter and five
    // address bytes. Rows append the command, byte count, data and check byte.
    const QByteArray head = hex("ffffffffff 82 11c84c8012");
    const QByteArray none;
    // Commands 1, 2 and 12 carry no data and a byte count of 0, so their check bytes differ only
    // by the command: 0x84 ^ 0x01 ^ 0x02 = 0x87, and 0x85 ^ 0x0c = 0x89.
    QTest::newRow("1") << 1 << none << head + hex("01 00 84");
    QTest::newRow("2") << 2 << none << head + hex("02 00 87");
    QTest::newRow("12") << 12 << none << head + hex("0c 00 89");
    QTest::newRow("13 forward") << 13 << hex("01") << head + hex("0d 01 01 88");
    QTest::newRow("5 read") << 5 << hex("0000000000") << head + hex("05 05 0000000000 85");
    QTest::newRow("4 enter 4mA") << 4 << hex("55000000000000") << head + hex("04 07 55000000000000 d3");
    QTest::newRow("11 write") << 11 << hex("010fa04e20")
                              << head + hex("0b 05 010fa04e20") + QByteArray(1, char(0x4b));
    QTest::newRow("3 write") << 3 << hex("00000001000207d0083408020000")
                             << head + hex("03 0e 00000001000207d0083408020000")
                                    + QByteArray(1, char(0x6a));
    // The framed rows cover commands 1 to 5 and 11 to 13. These rows require an empty frame for 0,
    // negative numbers, 6, 10, 14 and 257; 257 cut to a byte would read as 1.
    QTest::newRow("0 never framed") << 0 << none << QByteArray();
    QTest::newRow("negative never framed") << -1 << none << QByteArray();
    QTest::newRow("6 never framed") << 6 << none << QByteArray();
    QTest::newRow("10 never framed") << 10 << none << QByteArray();
    QTest::newRow("14 never framed") << 14 << none << QByteArray();
    QTest::newRow("257 never framed") << 257 << none << QByteArray();
}

void TestHartFrame::requestFrame()
{
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, frame);

    // Row data is copied over the start of request.data; the frame must carry only the first
    // requestByteCount(command) of those bytes.
    HartRequest request = requestWith(command);
    std::copy(data.begin(), data.end(), request.data);
    const QByteArray built = HartFrame::buildRequest(request);
    // An empty expected frame marks a command that is never framed, so it has no check byte or
    // length to verify.
    if (!frame.isEmpty()) {
        // The check byte is the XOR from the delimiter through the last data byte.
        const auto *bytes = reinterpret_cast<const quint8 *>(frame.constData());
        // Offset 5 skips the preambles, and size - 6 also leaves out the check byte. For command 1
        // that is 14 - 6 = 8 bytes, the same input as the checkSum row.
        QCOMPARE(char(Hart_serial::CheckSum(bytes + 5, frame.size() - 6)), frame.back());
        // 14 = 5 preambles + delimiter + 5 address bytes + command + byte count + check byte.
        QCOMPARE(built.size(), 14 + HartFrame::requestByteCount(command));
    }
    // Compared as spaced hex so that a mismatch prints byte by byte.
    QCOMPARE(built.toHex(' '), frame.toHex(' '));
}

void TestHartFrame::onlyTheCommandsBytesTravel()
{
    // Command 13 sends one data byte, so none of the 0xee bytes filled behind it may reach the
    // frame.
    HartRequest request = requestWith(13, {1});
    std::fill(request.data + 1, request.data + 32, quint8(0xee));
    QCOMPARE(HartFrame::buildRequest(request), hex("ffffffffff 82 11c84c8012 0d 01 01 88"));

    HartRequest write = requestWith(3);
    std::fill(write.data, write.data + 32, quint8(0x11));
    const QByteArray frame = HartFrame::buildRequest(write);
    // Command 3 carries 14 bytes, so its frame is 14 + 14 = 28. The data sits at indices 13 to 26,
    // between the byte count and the check byte.
    QCOMPARE(frame.size(), 28);
    QCOMPARE(frame.mid(13, 14), QByteArray(14, char(0x11)));

    HartRequest monitor = requestWith(1, {9, 9, 9});
    // Command 1 sends no data, so the three 9s are dropped and the frame stays at the 14-byte
    // minimum.
    QCOMPARE(HartFrame::buildRequest(monitor).size(), 14);
}

void TestHartFrame::checkByteSkipsPreambles()
{
    QByteArray frame = HartFrame::buildRequest(requestWith(2));
    const char checkByte = frame.back();
    // Two preambles are overwritten; the sum taken from index 5 must still equal the built check
    // byte, so no preamble feeds it.
    frame[0] = char(0x00);
    frame[4] = char(0x12);
    const auto *bytes = reinterpret_cast<const quint8 *>(frame.constData());
    QCOMPARE(char(Hart_serial::CheckSum(bytes + 5, frame.size() - 6)), checkByte);
}

void TestHartFrame::replyVerdict_data()
{
    using V = HartFrame::ReplyVerdict;
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("command");

    // Seven data bytes for command 1. reply() turns them into a 21-byte frame: 5 lead + delimiter
    // + 5 address + command + count + 7 data + check.
    const QByteArray monitoring = hex("00 0974 0fa0 0897");
    const QByteArray good = reply(1, monitoring);

    // The delimiter is accepted at index 3, 4 or 5; indices 2 and 6 are both rejected as
    // NoDelimiter.
    QTest::newRow("delimiter at 5") << good << int(V::Accepted) << 1;
    QTest::newRow("delimiter at 4") << reply(1, monitoring, hex("ffffffff")) << int(V::Accepted) << 1;
    // Zero bytes at indices 0 and 1 are accepted ahead of a delimiter at index 3.
    QTest::newRow("delimiter at 3, first two bytes noise")
        << reply(1, monitoring, hex("0000ff")) << int(V::Accepted) << 1;
    QTest::newRow("delimiter at 2") << reply(1, monitoring, hex("ffff")) << int(V::NoDelimiter) << -1;
    QTest::newRow("delimiter at 6") << reply(1, monitoring, hex("ffffffffffff"))
                                    << int(V::NoDelimiter) << -1;
    // Twenty preambles hold no delimiter at all.
    QTest::newRow("only preambles") << QByteArray(20, char(0xff)) << int(V::NoDelimiter) << -1;
    // A 00 at index 2 is rejected even though the delimiter sits at the usual index 5.
    QTest::newRow("non-preamble at 2") << reply(1, monitoring, hex("ff ff 00 ff ff"))
                                       << int(V::NoDelimiter) << -1;
    QByteArray shortFrame = good;
    // Index 5 is the delimiter. 0x06 has bit 7 clear, while 0x82 has it set.
    shortFrame[5] = char(0x06);
    QTest::newRow("delimiter bit 7 clear") << shortFrame << int(V::NotLongFrame) << -1;
    // Seven bytes is too few to judge; an empty read gets the same verdict.
    QTest::newRow("seven bytes") << good.left(7) << int(V::TooShort) << -1;
    QTest::newRow("empty") << QByteArray() << int(V::TooShort) << -1;

    QByteArray badCheck = good;
    // Flipping the lowest bit of the last byte breaks only the XOR.
    badCheck[badCheck.size() - 1] = char(badCheck.back() ^ 0x01);
    QTest::newRow("wrong check byte") << badCheck << int(V::FailedCheck) << -1;
    QByteArray badAddress = reply(1, monitoring);
    // Index 7 is the second address byte, 0xc8. XORing the check byte with 0xc8 ^ 0xc9 keeps the
    // sum right, so the rejection comes from the address compare alone.
    badAddress[7] = char(0xc9);
    badAddress[badAddress.size() - 1] = char(badAddress.back() ^ 0xc8 ^ 0xc9);
    QTest::newRow("wrong address, good check byte") << badAddress << int(V::FailedCheck) << -1;
    // Without its last byte the frame runs past the read. This is FailedCheck, not TooShort, since
    // 20 bytes remain.
    QTest::newRow("frame runs past the read") << good.left(good.size() - 1) << int(V::FailedCheck) << -1;
    // Twelve bytes end at the command byte, so the byte count lies outside the read.
    QTest::newRow("byte count past the read") << good.left(12) << int(V::FailedCheck) << -1;
    // Bytes behind a complete frame leave the verdict unchanged.
    QTest::newRow("trailing bytes ignored") << good + hex("deadbeef") << int(V::Accepted) << 1;
    // 21 frame bytes plus 179 filler bytes make 200; only the frame has to fall inside the first
    // 128.
    QTest::newRow("frame within the first 128 bytes of 200")
        << good + QByteArray(200 - good.size(), char(0x33)) << int(V::Accepted) << 1;
    // 5 lead + 9 framing bytes + 140 data bytes make 154, which puts the check byte at index 153,
    // past the 128 stored bytes.
    QTest::newRow("check byte beyond 128 stored bytes")
        << reply(7, QByteArray(140, char(0x01))) << int(V::FailedCheck) << -1;

    // From here each command's data is checked. Command 1 needs 7 bytes and 2 needs 12; 5 takes
    // exactly 4 and 11 takes 4; 12 takes one byte of any value. Commands 3, 4 and 13 need a first
    // byte of 01, and 3 fails with two bytes. Commands 0, 7 and 255 pass with the counts shown.
    QTest::newRow("1 with 6 data bytes") << reply(1, monitoring.left(6)) << int(V::FailedCheck) << -1;
    QTest::newRow("2 with 12 data bytes") << reply(2, QByteArray(12, 0)) << int(V::Accepted) << 2;
    QTest::newRow("2 with 11 data bytes") << reply(2, QByteArray(11, 0)) << int(V::FailedCheck) << -1;
    QTest::newRow("3 acknowledged") << reply(3, hex("01")) << int(V::Accepted) << 3;
    QTest::newRow("3 refused") << reply(3, hex("00")) << int(V::FailedCheck) << -1;
    QTest::newRow("3 with two data bytes") << reply(3, hex("0100")) << int(V::FailedCheck) << -1;
    QTest::newRow("4 acknowledged") << reply(4, hex("01 0a0b0c0d")) << int(V::Accepted) << 4;
    QTest::newRow("4 refused") << reply(4, hex("00 0a0b0c0d")) << int(V::FailedCheck) << -1;
    QTest::newRow("5 with 4 data bytes") << reply(5, hex("07d72710")) << int(V::Accepted) << 5;
    QTest::newRow("5 with 5 data bytes") << reply(5, hex("07d7271000")) << int(V::FailedCheck) << -1;
    QTest::newRow("11 with 4 data bytes") << reply(11, hex("0fa04e20")) << int(V::Accepted) << 11;
    QTest::newRow("11 with 3 data bytes") << reply(11, hex("0fa04e")) << int(V::FailedCheck) << -1;
    QTest::newRow("12 any direction byte") << reply(12, hex("07")) << int(V::Accepted) << 12;
    QTest::newRow("12 with no data byte") << reply(12, QByteArray()) << int(V::FailedCheck) << -1;
    QTest::newRow("13 acknowledged") << reply(13, hex("01")) << int(V::Accepted) << 13;
    QTest::newRow("13 refused") << reply(13, hex("02")) << int(V::FailedCheck) << -1;
    QTest::newRow("7 any count") << reply(7, hex("010203")) << int(V::Accepted) << 7;
    QTest::newRow("0 no data") << reply(0, QByteArray()) << int(V::Accepted) << 0;
    QTest::newRow("255 any count") << reply(255, hex("01")) << int(V::Accepted) << 255;
}

void TestHartFrame::replyVerdict()
{
    QFETCH(QByteArray, read);
    QFETCH(int, verdict);
    QFETCH(int, command);

    const HartFrame::ReplyScan scan = HartFrame::scanReply(read);
    QCOMPARE(int(scan.verdict), verdict);
    // The command means something only when the reply is Accepted, so rejected rows carry -1 and
    // it is not compared.
    if (scan.verdict == HartFrame::ReplyVerdict::Accepted)
        QCOMPARE(scan.command, command);
}

void TestHartFrame::acceptedFrameEnd_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("behind");

    const QByteArray monitoring = reply(1, hex("00 0974 0fa0 0897"));
    const QByteArray configuration = reply(2, QByteArray(12, 0));
    QTest::newRow("frame alone") << monitoring << QByteArray();
    QTest::newRow("another frame behind") << monitoring << configuration;
    QTest::newRow("part of a frame behind") << monitoring << configuration.left(6);
    // With a three-byte lead the frame is 19 bytes, so frameEnd is 19, not the 21 that a five-byte
    // lead gives.
    QTest::newRow("noise lead, delimiter at 3") << reply(1, hex("00 0974 0fa0 0897"), hex("0000ff")) << hex("ffff");
    // 5 + 9 + 110 = 124 bytes keeps the check byte inside the first 128; the 60 filler bytes run
    // past that limit.
    QTest::newRow("longest frame, filler beyond 128 bytes")
        << reply(7, QByteArray(110, char(0x01))) << QByteArray(60, char(0x33));
}

void TestHartFrame::acceptedFrameEnd()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, behind);

    const HartFrame::ReplyScan scan = HartFrame::scanReply(frame + behind);
    QCOMPARE(int(scan.verdict), int(HartFrame::ReplyVerdict::Accepted));
    // frameEnd is the index just past the check byte, counted from the start of the read with its
    // lead, so it equals frame.size() whatever follows.
    QCOMPARE(scan.frameEnd, frame.size());
}

void TestHartFrame::replyRecord_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("hasRecord");
    QTest::addColumn<QByteArray>("recordBytes");

    // recordBytes is what must appear at the start of value.data after the reply's data field is
    // copied in.
    QTest::newRow("1") << 1 << hex("01 0834 2ee0 0bb8") << true << hex("01 0834 2ee0 0bb8");
    QTest::newRow("2") << 2 << hex("000000 01 00 02 07d0 0834 0802") << true
                       << hex("000000 01 00 02 07d0 0834 0802");
    // The leading 01 acknowledgement is dropped, so the four bytes land at data[0] to data[3].
    QTest::newRow("4 drops its acknowledgement") << 4 << hex("01 0a0b0c0d") << true << hex("0a0b0c0d");
    QTest::newRow("5") << 5 << hex("07d72710") << true << hex("07d72710");
    QTest::newRow("11") << 11 << hex("0fa04e20") << true << hex("0fa04e20");
    QTest::newRow("12") << 12 << hex("01") << true << hex("01");
    // Command 13 still returns true and sets value.command, but writes no data byte.
    QTest::newRow("13 writes no byte") << 13 << hex("01") << true << QByteArray();
    // For these commands fillReplyValue returns false, and value keeps command 99 and all its 0xcc
    // bytes.
    QTest::newRow("3 has no record") << 3 << hex("01") << false << QByteArray();
    QTest::newRow("7 has no record") << 7 << hex("0102") << false << QByteArray();
    QTest::newRow("0 has no record") << 0 << QByteArray() << false << QByteArray();
}

void TestHartFrame::replyRecord()
{
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(bool, hasRecord);
    QFETCH(QByteArray, recordBytes);

    // Bytes that the command does not fill keep what an earlier reply left.
    HartValue value;
    // 99 and 0xcc are markers: any byte fillReplyValue writes or skips shows against them.
    value.command = 99;
    std::fill(value.data, value.data + 64, quint8(0xcc));

    // The reply is built and scanned first, so fillReplyValue gets exactly the data field a real
    // read would give.
    QCOMPARE(HartFrame::fillReplyValue(value, command, HartFrame::scanReply(reply(command, data)).data),
             hasRecord);
    QCOMPARE(value.command, hasRecord ? command : 99);
    const QByteArray record(reinterpret_cast<const char *>(value.data), 64);
    QCOMPARE(record.left(recordBytes.size()).toHex(' '), recordBytes.toHex(' '));
    // Everything after the record must still be 0xcc; for command 1 that is 64 - 7 = 57 bytes.
    QCOMPARE(record.mid(recordBytes.size()), QByteArray(64 - recordBytes.size(), char(0xcc)));
}

void TestHartFrame::replyRecordNeedsItsBytes_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");

    // Each row falls short of its command's record: 6 of 7 bytes, none of 12, the 01 plus 3 of 4
    // bytes, and none of 1.
    QTest::newRow("1 with 6 bytes") << 1 << hex("01 0834 2ee0 0b");
    QTest::newRow("2 with none") << 2 << QByteArray();
    QTest::newRow("4 without its last byte") << 4 << hex("01 0a0b0c");
    QTest::newRow("12 with none") << 12 << QByteArray();
}

void TestHartFrame::replyRecordNeedsItsBytes()
{
    QFETCH(int, command);
    QFETCH(QByteArray, data);

    HartValue value;
    value.command = 99;
    std::fill(value.data, value.data + 64, quint8(0xcc));
    // A refused fill must leave both the command and all 64 bytes as they were.
    QVERIFY(!HartFrame::fillReplyValue(value, command, data));
    QCOMPARE(value.command, 99);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(value.data), 64), QByteArray(64, char(0xcc)));
}

void TestHartFrame::replyRecordKeepsUnnamedBytes()
{
    HartValue value;
    // Command 2 fills 12 bytes. Command 12 then overwrites only data[0], so 0x01 becomes 0xff and
    // bytes 1 to 11 remain from the first reply.
    HartFrame::fillReplyValue(value, 2, hex("0102030405060708090a0b0c"));
    HartFrame::fillReplyValue(value, 12, hex("ff"));
    QCOMPARE(value.command, 12);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(value.data), 12).toHex(),
             QByteArray("ff02030405060708090a0b0c"));
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestHartFrame)
#include "tst_hart_frame.moc"
