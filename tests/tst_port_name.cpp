/*
 * Tests the mapping from COM-style port names to system device paths, and a fake transmitter that
 * serves a mapped name. mapsWindowNames runs systemPortName over a table of names, with
 * HART_PORT_DIR set or unset by ScopedEnv for the length of each row. The remaining tests create a
 * PortDirectory, which points that variable at a fresh directory, and then a FakeTransmitter that
 * links COMn in it to a device. A QSerialPort is opened through systemPortName("COMn") the same
 * way the link opens it. Through that port the tests check the bytes the transmitter records, how
 * it splits requests, the replies it sends back, and what happens when its master side closes.
 */
#include "fake_transmitter.h"
#include "serial_port_name.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

namespace {

// When this variable is set, systemPortName maps names into its directory rather than /dev; the
// rows below show COM1 to COM256 all accepted there.
const char PortDirVariable[] = "HART_PORT_DIR";
// The Windows device-namespace prefix; the rows show that a name maps the same way with or without
// it.
const QString Prefix = QStringLiteral("\\\\.\\");

// Sets or unsets an environment variable for one scope.
class ScopedEnv
{
public:
    // The old value and whether the variable existed are both taken before the change, so the
    // destructor can restore either state.
    ScopedEnv(const char *name, const QByteArray &value, bool set)
        : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Runs when the scope ends, so a failing QCOMPARE in a data row cannot leave the variable
    // changed for later rows or tests.
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every use here passes
    // PortDirVariable, a static array.
    const char *m_name;
    QByteArray m_old;
    // Needed because qgetenv returns an empty array both for an unset variable and for one set to
    // empty; fixtureLinksAndCleansUp checks that the unset case stays unset.
    bool m_wasSet;
};

// Complete request frames as a master would send them; the transmitter tests check that it cuts a
// byte stream back into exactly these frames, whatever noise or splitting surrounds them.
const QByteArray Command1 = hex("FFFFFFFFFF 82 11C84C8012 01 00 84");
const QByteArray Command2 = hex("FFFFFFFFFF 82 11C84C8012 02 00 87");
const QByteArray Command4 = hex("FFFFFFFFFF 82 11C84C8012 04 07 55000000000000 D3");
const QByteArray Command13 = hex("FFFFFFFFFF 82 11C84C8012 0D 01 01 88");

// A port opened like the link opens it: read-write, 9600 8N1, no flow control.
bool openLikeTheLink(QSerialPort &port, const QString &name)
{
    // The && chain stops at the first failing step, so port.errorString() describes that step;
    // callers print it through QVERIFY2.
    port.setPortName(name);
    return port.open(QIODevice::ReadWrite)
        && port.setBaudRate(QSerialPort::Baud9600)
        && port.setDataBits(QSerialPort::Data8)
        && port.setParity(QSerialPort::NoParity)
        && port.setStopBits(QSerialPort::OneStop)
        && port.setFlowControl(QSerialPort::NoFlowControl);
}

// Reads from the port until `count` bytes have come (or the wait ends).
QByteArray readFromPort(QSerialPort &port, int count)
{
    // Bytes gather across polls, because readAll returns only what has arrived so far and a reply
    // may come in several chunks.
    QByteArray got;
    // qWaitFor spins the event loop between polls, which QSerialPort needs to fill its buffer; the
    // wait gives up after 3000 ms.
    const bool complete = QTest::qWaitFor([&] {
        got += port.readAll();
        return got.size() >= count;
    }, 3000);
    // A short read is still returned, so the caller's QCOMPARE shows which bytes did arrive; the
    // result may also be longer than count.
    if (!complete)
        qWarning("readFromPort: %d of %d bytes", got.size(), count);
    return got;
}

// Writes to the port and waits until the transmitter has every byte.
bool writePiece(QSerialPort &port, FakeTransmitter &transmitter, const QByteArray &bytes)
{
    // The target is the transmitter's running total, taken before writing, so it stays correct
    // across several writes until clearWritten resets it.
    const int expected = transmitter.written().size() + bytes.size();
    return port.write(bytes) == bytes.size() && transmitter.waitForBytes(expected);
}

} // namespace

class TestPortName : public QObject
{
    Q_OBJECT

private slots:
    void mapsWindowNames_data();
    void mapsWindowNames();

    void replyFrameLayout_data();
    void replyFrameLayout();
    void fixtureLinksAndCleansUp();
    void exchangesBytesBothWays();
    void splitsRequestsArrivingInPieces();
    void answersWithQueuedAndStandingReplies();
    void closeMasterMakesThePortFail();
};

// Each row gives whether the variable is set, its value, the input name and the expected path,
// where an empty string means the name is rejected.
void TestPortName::mapsWindowNames_data()
{
    QTest::addColumn<bool>("dirSet");
    QTest::addColumn<QByteArray>("dir");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Rows with the variable unset. These show three bands of 32 numbers: COM1–32 map to ttyS0–31,
    // COM33–64 to ttyUSB0–31 and COM65–96 to ttyACM0–31. For example, COM64 is 31 past the start
    // of its band and gives ttyUSB31.
    const auto plain = [](const char *tag, const QString &name, const char *expected) {
        QTest::newRow(tag) << false << QByteArray() << name << QString::fromLatin1(expected);
    };
    plain("COM1", "COM1", "/dev/ttyS0");
    plain("COM9", "COM9", "/dev/ttyS8");
    plain("prefixed COM10", Prefix + "COM10", "/dev/ttyS9");
    plain("COM10 without prefix", "COM10", "/dev/ttyS9");
    plain("prefixed COM3", Prefix + "COM3", "/dev/ttyS2");
    plain("prefixed COM12", Prefix + "COM12", "/dev/ttyS11");
    plain("COM32", Prefix + "COM32", "/dev/ttyS31");
    plain("COM33", Prefix + "COM33", "/dev/ttyUSB0");
    plain("COM64", Prefix + "COM64", "/dev/ttyUSB31");
    plain("COM65", Prefix + "COM65", "/dev/ttyACM0");
    plain("COM96", Prefix + "COM96", "/dev/ttyACM31");
    // From here on, each row is a name that must be rejected: out of range, wrong case, padded,
    // signed, non-ASCII digits, containing path parts, or a doubled or slashed prefix.
    plain("COM97", Prefix + "COM97", "");
    plain("COM256", Prefix + "COM256", "");
    plain("empty", "", "");
    plain("prefix alone", Prefix, "");
    plain("COM alone", "COM", "");
    plain("COM0", "COM0", "");
    plain("COM257", Prefix + "COM257", "");
    // 4294967299 is 2^32 + 3, so a parser that kept only 32 bits would accept it as COM3.
    plain("wraps to COM3 in 32 bits", "COM4294967299", "");
    plain("lower case", "com3", "");
    plain("mixed case", "Com3", "");
    plain("prefixed lower case", Prefix + "com12", "");
    plain("leading zero", "COM03", "");
    plain("plus sign", "COM+3", "");
    plain("minus sign", "COM-3", "");
    plain("inner blank", "COM 3", "");
    plain("leading blank", " COM3", "");
    plain("trailing blank", "COM3 ", "");
    plain("trailing letter", "COM3x", "");
    plain("arabic-indic digit", QString::fromUtf8("COM\u0663"), "");
    plain("fullwidth digit", QString::fromUtf8("COM\uFF13"), "");
    plain("parent then name", "../COM3", "");
    plain("name then parent", "COM3/../x", "");
    plain("device path", "/dev/ttyS0", "");
    plain("prefix twice", Prefix + Prefix + "COM12", "");
    plain("slashed prefix", "//./COM12", "");

    // The blank checks that the directory is joined into the path as it stands.
    const QByteArray dir("/srv/hart ports");
    const auto inDir = [&](const char *tag, const QString &name, const char *expected) {
        QTest::newRow(tag) << true << dir << name << QString::fromLatin1(expected);
    };
    // With a directory set there are no bands: every number from 1 to 256 maps to dir/COMn, while
    // 0, 257 and the malformed names are still rejected.
    inDir("dir: COM3", "COM3", "/srv/hart ports/COM3");
    inDir("dir: prefixed COM200", Prefix + "COM200", "/srv/hart ports/COM200");
    inDir("dir: COM97", Prefix + "COM97", "/srv/hart ports/COM97");
    inDir("dir: COM256", Prefix + "COM256", "/srv/hart ports/COM256");
    inDir("dir: COM257", Prefix + "COM257", "");
    inDir("dir: COM0", "COM0", "");
    inDir("dir: lower case", "com3", "");
    inDir("dir: leading zero", "COM03", "");
    inDir("dir: parent then name", "../COM3", "");
    inDir("dir: name then parent", "COM3/../x", "");
    inDir("dir: empty", "", "");

    // A trailing slash does not produce a doubled separator.
    QTest::newRow("dir with trailing slash") << true << QByteArray("/srv/ports/") << QString("COM3")
                                             << QString("/srv/ports/COM3");
    // A relative directory is resolved against the current working directory.
    QTest::newRow("relative dir") << true << QByteArray("ports") << QString("COM3")
                                  << QDir::currentPath() + "/ports/COM3";
    // An empty value acts like an unset one: COM3 maps back into /dev and COM200 is rejected.
    QTest::newRow("empty dir: COM3") << true << QByteArray("") << QString("COM3") << QString("/dev/ttyS2");
    QTest::newRow("empty dir: COM200") << true << QByteArray("") << QString(Prefix + "COM200") << QString();
}

void TestPortName::mapsWindowNames()
{
    QFETCH(bool, dirSet);
    QFETCH(QByteArray, dir);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    const ScopedEnv env(PortDirVariable, dir, dirSet);
    QCOMPARE(systemPortName(name), expected);
}

void TestPortName::replyFrameLayout_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");

    // Each row pins the exact bytes that replyFrame builds for one set of arguments, which the
    // later tests use as expected replies.
    QTest::newRow("defaults") << FakeTransmitter::replyFrame(12, hex("01"))
                              << hex("FFFFFFFFFF 86 11C84C8012 0C 03 0000 01 8F");
    QTest::newRow("status bytes, two preambles")
        << FakeTransmitter::replyFrame(1, QByteArray(), 2, 0x86, 0x40, 0x02)
        << hex("FFFF 86 11C84C8012 01 02 4002 C0");
    QTest::newRow("delimiter without long-frame bit")
        << FakeTransmitter::replyFrame(12, hex("01"), 0, 0x06)
        << hex("06 11C84C8012 0C 03 0000 01 0F");
}

void TestPortName::replyFrameLayout()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing space-separated hex makes a failure print bytes that can be read.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

void TestPortName::fixtureLinksAndCleansUp()
{
    // A prior value is set so the test can check that PortDirectory restores it rather than
    // unsetting it.
    const ScopedEnv env(PortDirVariable, "/previous", true);
    QString dirPath;
    QString link;
    {
        PortDirectory dir;
        dirPath = dir.path();
        QVERIFY(QFileInfo(dirPath).isDir());
        QCOMPARE(qgetenv(PortDirVariable), QFile::encodeName(dirPath));
        {
            // The number 7 becomes the link name COM7 in the directory; the link must resolve both
            // through systemPortName and as a symlink to the device under /dev.
            FakeTransmitter transmitter(dir.path(), 7);
            QVERIFY(transmitter.isValid());
            link = transmitter.linkPath();
            QCOMPARE(link, dirPath + "/COM7");
            QCOMPARE(systemPortName("COM7"), link);
            QCOMPARE(QFileInfo(link).symLinkTarget(), transmitter.devicePath());
            QVERIFY(transmitter.devicePath().startsWith("/dev/"));

            // ignoreMessage also makes the test fail if the warning never appears, so this checks
            // that the second transmitter reports its clash as well as returning invalid.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("symlink failed"));
            FakeTransmitter twin(dir.path(), 7);
            QVERIFY(!twin.isValid());
        }
        // Destroying the transmitter removes its link while the directory is still alive.
        QVERIFY(!QFileInfo(link).isSymLink());
    }
    // Destroying PortDirectory removes the directory and restores the variable to its earlier
    // value.
    QVERIFY(!QFileInfo::exists(dirPath));
    QCOMPARE(qgetenv(PortDirVariable), QByteArray("/previous"));

    {
        // Same check for a variable that was unset before: the fixture must leave it unset, not
        // set it to empty.
        const ScopedEnv unset(PortDirVariable, QByteArray(), false);
        { PortDirectory dir; }
        QVERIFY(!qEnvironmentVariableIsSet(PortDirVariable));
    }
}

void TestPortName::exchangesBytesBothWays()
{
    PortDirectory dir;
    FakeTransmitter transmitter(dir.path(), 3);
    QVERIFY(transmitter.isValid());

    // Every byte value, so that no line discipline may translate or swallow any.
    QByteArray allValues;
    // 256 bytes from 0 to 255, so the comparisons below detect any byte that is dropped, changed
    // or added.
    for (int value = 0; value < 256; ++value)
        allValues.append(char(value));

    // The link closes and reopens its port for every request, with the
    // event loop running while the port is closed.
    for (int round = 0; round < 2; ++round) {
        QTest::qWait(100);
        QSerialPort port;
        // The port is opened through the mapped name, so the mapping and the link are exercised
        // together.
        QVERIFY2(openLikeTheLink(port, systemPortName("COM3")), qPrintable(port.errorString()));

        QVERIFY(writePiece(port, transmitter, Command2));
        QCOMPARE(transmitter.requests(), QList<QByteArray>{ Command2 });
        // The 256 raw bytes form no request frame, yet written() still records them after
        // Command2, as the next check shows.
        QVERIFY(writePiece(port, transmitter, allValues));
        QCOMPARE(transmitter.written(), Command2 + allValues);

        transmitter.sendBytes(allValues);
        QCOMPARE(readFromPort(port, allValues.size()).toHex(' '), allValues.toHex(' '));
        // clearWritten also empties the request list, so the second round starts counting from
        // zero.
        transmitter.clearWritten();
        QVERIFY(transmitter.written().isEmpty());
        QVERIFY(transmitter.requests().isEmpty());
    }
}

void TestPortName::splitsRequestsArrivingInPieces()
{
    PortDirectory dir;
    FakeTransmitter transmitter(dir.path(), 3);
    QVERIFY(transmitter.isValid());
    QSerialPort port;
    QVERIFY2(openLikeTheLink(port, systemPortName("COM3")), qPrintable(port.errorString()));
    // The spy records each requestReceived emission with the frame as its first argument, which is
    // checked against requests() below.
    QSignalSpy received(&transmitter, &FakeTransmitter::requestReceived);

    // Noise before the first frame; the second frame's byte count arrives
    // in a piece of its own; the third frame follows two extra preambles.
    const QByteArray noise = hex("0012FF");
    // Cuts chosen so that frames end inside pieces, between pieces and after junk bytes that are
    // not part of any frame.
    const QList<QByteArray> pieces = {
        noise + Command4.left(3), Command4.mid(3, 9), Command4.mid(12),
        Command13.left(12), Command13.mid(12, 1), Command13.mid(13) + hex("FFFF") + Command1.left(7),
        Command1.mid(7),
    };
    // Request count expected after each piece. Command4 completes in the third piece, giving 1.
    // Command13 completes in the sixth, giving 2, even though that piece also carries the FFFF
    // bytes and the start of Command1. The last piece then gives 3.
    const QList<int> framesAfter = { 0, 0, 1, 1, 1, 2, 3 };
    for (int i = 0; i < pieces.size(); ++i) {
        QVERIFY(writePiece(port, transmitter, pieces.at(i)));
        QCOMPARE(transmitter.requests().size(), framesAfter.at(i));
    }

    const QList<QByteArray> expected = { Command4, Command13, Command1 };
    // The noise and the extra preambles do not appear in the recognised frames.
    QCOMPARE(transmitter.requests(), expected);
    QCOMPARE(received.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(received.at(i).at(0).toByteArray(), expected.at(i));
    // join() with no separator rebuilds the whole stream, so written() must contain the junk bytes
    // too.
    QCOMPARE(transmitter.written(), pieces.join());
}

void TestPortName::answersWithQueuedAndStandingReplies()
{
    PortDirectory dir;
    FakeTransmitter transmitter(dir.path(), 3);
    QVERIFY(transmitter.isValid());
    QSerialPort port;
    QVERIFY2(openLikeTheLink(port, systemPortName("COM3")), qPrintable(port.errorString()));

    // Standing reply for command 2, built with 12 data bytes.
    const QByteArray standing = FakeTransmitter::replyFrame(2, QByteArray(12, '\x21'));
    const QByteArray first = FakeTransmitter::replyFrame(1, hex("01020304050607"));
    // Queued replies need not be frames; these raw bytes are expected on the line unchanged.
    const QByteArray second = hex("0102030405060708");
    const QByteArray marker = hex("A5A5");
    transmitter.setReply(2, standing);
    transmitter.queueReply(first);
    transmitter.queueReply(second);

    // Each frame's answer (or silence) comes before the next one's on the line.
    const struct { QByteArray request; QByteArray answer; } steps[] = {
        { Command2, first },    // queued answers go first, whatever the command
        { Command1, second },
        { Command2, standing }, // then the standing one, every time
        { Command1, {} },       // no answer for a command without one
        { Command2, standing },
    };
    // All answers are read back at once, so the comparison checks their order as well as their
    // content.
    QByteArray answers;
    for (const auto &step : steps) {
        QVERIFY(writePiece(port, transmitter, step.request));
        answers += step.answer;
    }
    QCOMPARE(readFromPort(port, answers.size()).toHex(' '), answers.toHex(' '));

    // clearReplies drops the standing reply too, so the Command2 below gets no answer and only the
    // marker arrives.
    transmitter.clearReplies();
    QVERIFY(writePiece(port, transmitter, Command2));
    transmitter.sendBytes(marker);
    QCOMPARE(readFromPort(port, marker.size()).toHex(' '), marker.toHex(' '));
    // Six requests: the five steps plus the one sent after clearReplies, which does not clear the
    // request list.
    QCOMPARE(transmitter.requests().size(), 6);
}

void TestPortName::closeMasterMakesThePortFail()
{
    PortDirectory dir;
    FakeTransmitter transmitter(dir.path(), 3);
    QVERIFY(transmitter.isValid());
    QSerialPort port;
    QVERIFY2(openLikeTheLink(port, systemPortName("COM3")), qPrintable(port.errorString()));
    // Errors are collected by a lambda, since which error closing the master side produces is not
    // fixed; either ResourceError or ReadError passes below.
    QList<QSerialPort::SerialPortError> errors;
    connect(&port, &QSerialPort::errorOccurred, this, [&](QSerialPort::SerialPortError error) {
        errors.append(error);
    });

    transmitter.closeMaster();
    QVERIFY(QTest::qWaitFor([&] {
        return errors.contains(QSerialPort::ResourceError) || errors.contains(QSerialPort::ReadError);
    }, 3000));

    // The device is gone: the name no longer opens.
    port.close();
    QSerialPort again;
    again.setPortName(systemPortName("COM3"));
    // The same mapped name no longer opens once the master side is closed.
    QVERIFY(!again.open(QIODevice::ReadWrite));
}

// GUILESS_MAIN gives the test a QCoreApplication, whose event loop the serial port, qWait and
// qWaitFor rely on.
QTEST_GUILESS_MAIN(TestPortName)
#include "tst_port_name.moc"
