/*
 * Drives the Hart_serial link against a FakeTransmitter whose device the link opens by a COM name.
 * It checks port setup, when frames are written, resent and read, and the order of the ValueUpdate
 * and SendStatus signals. Bench owns one link and one transmitter and records every signal as a
 * line in log. After each open it stops the link's two timers, so tests step send and receive
 * ticks by hand and assert exact tick counts. A request goes out on the first send tick after
 * SendCommand, is resent every 40 send ticks, and is given up 40 ticks after the third write; a
 * reply is read 40 receive ticks after its first bytes arrive. The last tests leave the timers
 * running to check the same paths in real time.
 */
#include "fake_transmitter.h"
#include "hart_frame.h"
#include "hart_serial.h"

#include <QSerialPort>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

HartRequest requestFor(int command)
{
    HartRequest request;
    request.command = command;
    return request;
}

// The exact bytes the link should write for a request with no data set; written frames are
// compared against these.
QByteArray frameOf(int command)
{
    return HartFrame::buildRequest(requestFor(command));
}

// CPU time used by the whole process, in seconds, from the POSIX per-process clock. Measured
// across a wait, it shows whether the link spins.
double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Collects the toolkit's messages while it lives.
class MessageLog
{
public:
    // Puts collect in place of the current handler and keeps that handler to restore on
    // destruction.
    MessageLog() { previous = qInstallMessageHandler(&MessageLog::collect); }
    ~MessageLog() { qInstallMessageHandler(previous); }
    QString text() const { return messages.join(QLatin1Char('\n')); }
    bool isEmpty() const { return messages.isEmpty(); }

private:
    // collect is static because a message handler is a plain function pointer; the list it fills
    // is shared by every MessageLog.
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message) { messages << message; }
    static inline QStringList messages;
    QtMessageHandler previous = nullptr;
};

// Seven data bytes as in a command 1 reply, and twelve as in a command 2 reply.
const QByteArray MonitoringData = hex("00 0834 2ee0 0bb8");
const QByteArray ConfigurationData = hex("000000 01 00 02 07d0 0834 0802");
// What the link reports for a reply carrying ConfigurationData.
const QStringList ConfigurationReadLog = {"value 2 00000001000207d008340802", "status 2"};

// One link and one transmitter on COM3. The link's timers are stopped after
// every open so that a test drives both ticks by hand.
class Bench
{
public:
    // The link is held by unique_ptr so that a test can destroy it while the transmitter and the
    // log stay alive.
    Bench()
        : transmitter(directory.path(), 3)
        , link(std::make_unique<Hart_serial>())
    {
        // Logs the command and the first 12 data bytes as hex, so rows can write a record and the
        // bytes after it as one string.
        QObject::connect(link.get(), &Hart_serial::ValueUpdate, [this](HartValue value) {
            QByteArray bytes(reinterpret_cast<const char *>(value.data), 12);
            log << QStringLiteral("value %1 %2").arg(value.command).arg(QString::fromLatin1(bytes.toHex()));
            lastValue = value;
        });
        QObject::connect(link.get(), &Hart_serial::SendStatus,
                         [this](int status) { log << QStringLiteral("status %1").arg(status); });
    }

    bool open(const QString &name = QStringLiteral("COM3"))
    {
        // The timers are stopped right after OpenSerial starts them. No event loop runs in
        // between, so no timer can fire first.
        const bool opened = link->OpenSerial(name);
        freeze();
        return opened;
    }

    void freeze()
    {
        for (QTimer *timer : timers())
            timer->stop();
    }

    // The link's QTimer children; a fresh link has exactly two.
    QList<QTimer *> timers() const { return link->findChildren<QTimer *>(); }

    bool timersRunning() const
    {
        const QList<QTimer *> all = timers();
        return std::any_of(all.begin(), all.end(), [](QTimer *timer) { return timer->isActive(); });
    }

    void request(int command)
    {
        // SendCommand only takes the request; the frame is written on a later send tick.
        link->SendCommand(requestFor(command));
    }

    // Opens COM3 and writes the first frame of a request.
    bool writeFirstFrame(int command)
    {
        if (!open())
            return false;
        request(command);
        ticks();
        return true;
    }

    // ticks steps the send side count times, and receiveTicks steps the receive side.
    void ticks(int count = 1) { runSendTicks(*link, count); }
    void receiveTicks(int count) { runReceiveTicks(*link, count); }

    // Bytes from the transmitter, delivered to the link's port.
    bool deliver(const QByteArray &bytes)
    {
        auto *port = link->findChild<QSerialPort *>();
        // The spy is set up before the bytes go out so that a quick readyRead is not missed; false
        // means nothing arrived within 2 s.
        QSignalSpy arrived(port, &QSerialPort::readyRead);
        transmitter.sendBytes(bytes);
        return arrived.wait(2000);
    }

    // The frames written so far, once the event loop has flushed them.
    QList<QByteArray> frames(int expected)
    {
        // With an expected count it waits up to 2 s for that many requests; with 0 it lets 30 ms
        // of events run, enough to show nothing extra was written.
        if (expected > 0)
            transmitter.waitForRequests(expected, 2000);
        else
            QTest::qWait(30);
        return transmitter.requests();
    }

    PortDirectory directory;
    // Declared after directory, whose path it uses, because members are initialised in declaration
    // order.
    FakeTransmitter transmitter;
    std::unique_ptr<Hart_serial> link;
    QStringList log;
    // Holds the most recent ValueUpdate for checks on its command.
    HartValue lastValue;
};

} // namespace

class TestHartSerial : public QObject
{
    Q_OBJECT

private slots:
    void freshLinkIsIdle();
    void openSetsLineAndStartsTimers();
    void openReopensUnderNewName();
    void openFailureLeavesPortClosed();
    void testSerialProbesWithoutTouchingTimers();
    void firstWriteOnFirstTick();
    void silentTransmitterIsGivenUp_data();
    void silentTransmitterIsGivenUp();
    void failedCheckEndsTheTryAtNextTick();
    void commandsThatAreNeverFramed_data();
    void commandsThatAreNeverFramed();
    void laterRequestBeforeTickReplacesEarlier();
    void stopDuringReArmCountdown();
    void stopWhenIdleReportsIdleAgain();
    void replySignalsInOrder_data();
    void replySignalsInOrder();
    void monitoringReArmsOnFourthTick();
    void writeAcknowledgementReadsBack();
    void replyToAnotherCommandIsNotTheAnswer_data();
    void replyToAnotherCommandIsNotTheAnswer();
    void answerBehindAnotherCommandsFrame_data();
    void answerBehindAnotherCommandsFrame();
    void bytesBehindAnotherCommandsFrameEndWithTheTry();
    void lateReplyToStoppedMonitoringIsDropped_data();
    void lateReplyToStoppedMonitoringIsDropped();
    void garbledReadBeforeReArmedFrameSendsNothing_data();
    void garbledReadBeforeReArmedFrameSendsNothing();
    void readWaitsFortyTicksFromFirstBytes();
    void shortReadIsDropped();
    void misplacedDelimiterIsReadAgain();
    void delimiterWithoutLongFrameBitKeepsTryRunning();
    void destroyingTheLinkReleasesThePort();
    void vanishedDeviceClosesPortWithoutSpinning();
    void readDueOnLostDeviceTouchesNoPort();
    void deviceLostBeforeSendTickWritesNothing();
    void realTimeConfigurationRead();
    void realTimeMonitoringAndWriteReadBack();
};

void TestHartSerial::freshLinkIsIdle()
{
    Bench bench;
    QVERIFY(bench.transmitter.isValid());
    QVERIFY(!bench.link->IsOpen());
    QVERIFY(!bench.link->inFlight);
    // Both timers exist from construction, but neither runs, and 20 ms of event loop brings no
    // signal.
    QCOMPARE(bench.timers().size(), 2);
    QVERIFY(!bench.timersRunning());
    QTest::qWait(20);
    QVERIFY(bench.log.isEmpty());
}

void TestHartSerial::openSetsLineAndStartsTimers()
{
    Bench bench;
    // Called directly rather than through Bench::open, so the timers are still seen running.
    QVERIFY(bench.link->OpenSerial(QStringLiteral("COM3")));
    QVERIFY(bench.link->IsOpen());
    QList<int> intervals;
    for (QTimer *timer : bench.timers()) {
        QVERIFY(timer->isActive());
        intervals << timer->interval();
    }
    std::sort(intervals.begin(), intervals.end());
    // Sorted because findChildren gives no order to rely on; one timer runs at 5 ms and the other
    // at 250 ms.
    QCOMPARE(intervals, QList<int>({5, 250}));

    auto *port = bench.link->findChild<QSerialPort *>();
    // 9600 baud, 8 data bits, no parity, one stop bit, no flow control, opened for reading and
    // writing.
    QCOMPARE(port->baudRate(), 9600);
    QCOMPARE(port->dataBits(), QSerialPort::Data8);
    QCOMPARE(port->parity(), QSerialPort::NoParity);
    QCOMPARE(port->stopBits(), QSerialPort::OneStop);
    QCOMPARE(port->flowControl(), QSerialPort::NoFlowControl);
    QCOMPARE(port->openMode(), QIODevice::ReadWrite);
}

void TestHartSerial::openReopensUnderNewName()
{
    Bench bench;
    FakeTransmitter second(bench.directory.path(), 12);
    QVERIFY(bench.open());
    // A name with the Windows device prefix is accepted. Reopening moves the link to COM12 and
    // restarts the timers, so they are frozen again.
    QVERIFY(bench.link->OpenSerial(QStringLiteral("\\\\.\\COM12")));
    QVERIFY(bench.timersRunning());
    bench.freeze();

    bench.request(2);
    bench.ticks();
    QVERIFY(second.waitForRequests(1));
    QCOMPARE(second.requests().first(), frameOf(2));
    // Once the link has moved, nothing reaches the first transmitter.
    QVERIFY(bench.transmitter.requests().isEmpty());

    // COM3 was released by the reopen.
    QSerialPort other(bench.transmitter.linkPath());
    // Opening COM3 here succeeds only because the link no longer holds it.
    QVERIFY(other.open(QIODevice::ReadWrite));
}

void TestHartSerial::openFailureLeavesPortClosed()
{
    Bench bench;
    // Three rejected names: a device that does not exist, a name carrying a path, and an empty
    // name. None opens, starts a timer or emits a signal.
    QVERIFY(!bench.link->OpenSerial(QStringLiteral("COM4")));
    QVERIFY(!bench.link->OpenSerial(QStringLiteral("COM3/../COM3")));
    QVERIFY(!bench.link->OpenSerial(QString()));
    QVERIFY(!bench.link->IsOpen());
    QVERIFY(!bench.timersRunning());
    QVERIFY(bench.log.isEmpty());
}

void TestHartSerial::testSerialProbesWithoutTouchingTimers()
{
    Bench bench;
    // TestSerial reports whether the port can be opened, but leaves the link closed and its timers
    // stopped.
    QVERIFY(bench.link->TestSerial(QStringLiteral("COM3")));
    QVERIFY(!bench.link->IsOpen());
    QVERIFY(!bench.link->TestSerial(QStringLiteral("COM5")));
    QVERIFY(!bench.timersRunning());

    // The probe leaves the device free for others.
    QSerialPort other(bench.transmitter.linkPath());
    QVERIFY(other.open(QIODevice::ReadWrite));
    // While another holder keeps COM3 open the probe fails, and no probe writes any bytes.
    QVERIFY(!bench.link->TestSerial(QStringLiteral("COM3")));
    QVERIFY(bench.frames(0).isEmpty());
}

void TestHartSerial::firstWriteOnFirstTick()
{
    Bench bench;
    QVERIFY(bench.open());
    bench.request(2);
    // Until the first send tick nothing is written and inFlight stays false.
    QVERIFY(bench.frames(0).isEmpty());
    QVERIFY(!bench.link->inFlight);
    bench.ticks();
    // The first tick both writes the frame and marks the request as in flight.
    QVERIFY(bench.link->inFlight);
    QCOMPARE(bench.frames(1), QList<QByteArray>({frameOf(2)}));
}

void TestHartSerial::silentTransmitterIsGivenUp_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("giveUpStatus");
    // The give-up status is 10 for a read or write and 1 for monitoring; in each case it follows a
    // status 2.
    QTest::newRow("configuration read") << 2 << 10;
    QTest::newRow("monitoring") << 1 << 1;
    QTest::newRow("direction write") << 13 << 10;
}

void TestHartSerial::silentTransmitterIsGivenUp()
{
    QFETCH(int, command);
    QFETCH(int, giveUpStatus);

    Bench bench;
    QVERIFY(bench.open());
    bench.request(command);
    bench.ticks();                               // write 1
    QCOMPARE(bench.frames(1).size(), 1);
    // Writes fall on ticks 1, 41 and 81, and in the 39 ticks after each write nothing more goes
    // out.
    bench.ticks(39);
    QCOMPARE(bench.frames(0).size(), 1);
    bench.ticks();                               // 40 ticks later: write 2
    QCOMPARE(bench.frames(2).size(), 2);
    bench.ticks(40);                             // write 3
    QCOMPARE(bench.frames(3).size(), 3);
    bench.ticks(39);
    QVERIFY(bench.log.isEmpty());
    QVERIFY(bench.link->IsOpen());

    // Tick 121, 40 after the third write, gives up. The port is closed, inFlight is cleared and
    // the timers stop.
    bench.ticks();                               // 40 ticks after the third write
    QCOMPARE(bench.log, QStringList({"status 2", QStringLiteral("status %1").arg(giveUpStatus)}));
    QVERIFY(!bench.link->IsOpen());
    QVERIFY(!bench.link->inFlight);
    QVERIFY(!bench.timersRunning());
    for (const QByteArray &frame : bench.frames(0))
        QCOMPARE(frame, frameOf(command));

    // Once the request is given up, 200 more ticks write and emit nothing.
    bench.ticks(200);
    QCOMPARE(bench.frames(0).size(), 3);
    QCOMPARE(bench.log.size(), 2);
}

void TestHartSerial::failedCheckEndsTheTryAtNextTick()
{
    Bench bench;
    QVERIFY(bench.writeFirstFrame(3));
    QCOMPARE(bench.frames(1).size(), 1);

    // A refused acknowledgement is a failed check. The next send tick resends instead of waiting
    // out 40 ticks, and no signal comes yet.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        QVERIFY(bench.deliver(FakeTransmitter::replyFrame(3, hex("00"))));  // not acknowledged
        bench.receiveTicks(40);
        QVERIFY(bench.log.isEmpty());
        bench.ticks();
        QCOMPARE(bench.frames(attempt).size(), attempt);
    }

    // A bad reply to the third try gives up at once.
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(3, hex("00"))));
    bench.receiveTicks(40);
    bench.ticks();
    // The same two statuses as a silent transmitter, with three frames written in all.
    QCOMPARE(bench.log, QStringList({"status 2", "status 10"}));
    QCOMPARE(bench.frames(0).size(), 3);
}

void TestHartSerial::commandsThatAreNeverFramed_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("0") << 0;
    QTest::newRow("7") << 7;
    QTest::newRow("10") << 10;
    QTest::newRow("14") << 14;
    QTest::newRow("300") << 300;
}

// Commands that build no frame end on the first tick with a single status 2, and the port closes
// without a write.
void TestHartSerial::commandsThatAreNeverFramed()
{
    QFETCH(int, command);
    Bench bench;
    QVERIFY(bench.open());
    bench.request(command);
    bench.ticks();
    QCOMPARE(bench.log, QStringList({"status 2"}));
    QVERIFY(!bench.link->IsOpen());
    QVERIFY(!bench.link->inFlight);
    QVERIFY(!bench.timersRunning());
    QVERIFY(bench.frames(0).isEmpty());
}

void TestHartSerial::laterRequestBeforeTickReplacesEarlier()
{
    Bench bench;
    QVERIFY(bench.open());
    bench.request(2);
    bench.request(12);
    // Three ticks pass, yet only the command 12 frame is written. The second SendCommand replaced
    // the first before any tick, and after a write the next one waits 40 ticks.
    bench.ticks(3);
    QCOMPARE(bench.frames(1), QList<QByteArray>({frameOf(12)}));
}

void TestHartSerial::stopDuringReArmCountdown()
{
    Bench bench;
    QVERIFY(bench.writeFirstFrame(1));
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(1, MonitoringData)));
    bench.receiveTicks(40);
    // After the reply, two of the four send ticks before the re-armed write have passed when
    // StopCommand arrives. Status 2 comes at once, and ten more ticks resend nothing.
    bench.ticks(2);
    bench.link->StopCommand();
    QCOMPARE(bench.log.last(), QStringLiteral("status 2"));
    bench.ticks(10);
    QCOMPARE(bench.frames(0).size(), 1);

    // The link can be reopened after a stop; clearWritten drops the old monitoring frame so the
    // new one is counted alone.
    QVERIFY(bench.open());
    bench.transmitter.clearWritten();
    bench.request(2);
    bench.ticks();
    QCOMPARE(bench.frames(1), QList<QByteArray>({frameOf(2)}));
}

void TestHartSerial::stopWhenIdleReportsIdleAgain()
{
    Bench bench;
    // Stopping an idle link still emits status 2 each time and opens nothing.
    bench.link->StopCommand();
    bench.link->StopCommand();
    QCOMPARE(bench.log, QStringList({"status 2", "status 2"}));
    QVERIFY(!bench.link->IsOpen());
    QVERIFY(!bench.timersRunning());
}

void TestHartSerial::replySignalsInOrder_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("ends");

    QTest::newRow("1") << 1 << FakeTransmitter::replyFrame(1, MonitoringData)
                       << QStringList({"value 1 000834 2ee00bb8" "0000000000", "status 3"}) << false;
    QTest::newRow("2") << 2 << FakeTransmitter::replyFrame(2, ConfigurationData)
                       << QStringList({"value 2 0000000100020" "7d008340802", "status 2"}) << true;
    QTest::newRow("4") << 4 << FakeTransmitter::replyFrame(4, hex("01 0a0b0c0d"))
                       << QStringList({"value 4 0a0b0c0d" "0000000000000000", "status 2"}) << true;
    QTest::newRow("5") << 5 << FakeTransmitter::replyFrame(5, hex("07d72710"))
                       << QStringList({"status 2", "value 5 07d72710" "0000000000000000"}) << true;
    QTest::newRow("11") << 11 << FakeTransmitter::replyFrame(11, hex("0fa04e20"))
                        << QStringList({"status 2", "value 11 0fa04e20" "0000000000000000"}) << true;
    QTest::newRow("12") << 12 << FakeTransmitter::replyFrame(12, hex("01"))
                        << QStringList({"status 2", "value 12 01" "0000000000000000000000"}) << true;
    QTest::newRow("13") << 13 << FakeTransmitter::replyFrame(13, hex("01"))
                        << QStringList({"status 2", "value 13 " "000000000000000000000000"}) << true;
    // Command 3's accepted acknowledgement emits nothing and leaves the link open for its
    // read-back.
    QTest::newRow("3") << 3 << FakeTransmitter::replyFrame(3, hex("01")) << QStringList() << false;
}

void TestHartSerial::replySignalsInOrder()
{
    QFETCH(int, request);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, log);
    QFETCH(bool, ends);

    Bench bench;
    QVERIFY(bench.open());
    bench.request(request);
    bench.ticks();
    QVERIFY(bench.deliver(reply));
    bench.receiveTicks(40);
    // Rows write the record's bytes in groups; compare without blanks.
    const auto squeezed = [](QStringList lines) {
        for (QString &line : lines)
            line.remove(QLatin1Char(' '));
        return lines;
    };
    QCOMPARE(squeezed(bench.log), squeezed(log));
    // A link that has ended has closed its port and cleared inFlight; a link still working has
    // done neither.
    QCOMPARE(bench.link->IsOpen(), !ends);
    QCOMPARE(bench.link->inFlight, !ends);
}

void TestHartSerial::monitoringReArmsOnFourthTick()
{
    Bench bench;
    QVERIFY(bench.writeFirstFrame(1));
    for (int cycle = 1; cycle <= 2; ++cycle) {
        QVERIFY(bench.deliver(FakeTransmitter::replyFrame(1, MonitoringData)));
        bench.receiveTicks(40);
        // The reply is read on the 40th receive tick. The next three send ticks write nothing, and
        // the fourth sends the monitoring frame again.
        bench.ticks(3);
        QCOMPARE(bench.frames(0).size(), cycle);
        bench.ticks();
        QCOMPARE(bench.frames(cycle + 1).size(), cycle + 1);
    }
    QCOMPARE(bench.log, QStringList({"value 1 0008342ee00bb80000000000", "status 3",
                                     "value 1 0008342ee00bb80000000000", "status 3"}));

    // The re-armed frame starts a fresh count of tries.
    bench.ticks(119);
    QCOMPARE(bench.frames(0).size(), 5);
    QCOMPARE(bench.log.size(), 4);
    bench.ticks();
    QCOMPARE(bench.log.mid(4), QStringList({"status 2", "status 1"}));
}

void TestHartSerial::writeAcknowledgementReadsBack()
{
    Bench bench;
    QVERIFY(bench.open());
    HartRequest write = requestFor(3);
    write.data[3] = 1;
    bench.link->SendCommand(write);
    bench.ticks();
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(3, hex("01"))));
    bench.receiveTicks(40);
    QVERIFY(bench.log.isEmpty());
    // An accepted command 3 acknowledgement signals nothing; four send ticks later the link writes
    // a command 2 frame to read the configuration back.
    bench.ticks(3);
    QCOMPARE(bench.frames(0).size(), 1);
    bench.ticks();
    QCOMPARE(bench.frames(2).at(1), frameOf(2));

    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(2, ConfigurationData)));
    bench.receiveTicks(40);
    // The read-back ends the request exactly like a plain command 2 read, closing the port.
    QCOMPARE(bench.log, ConfigurationReadLog);
    QVERIFY(!bench.link->IsOpen());
}

void TestHartSerial::replyToAnotherCommandIsNotTheAnswer_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<QByteArray>("answer");

    // Each row pairs a request with a valid frame of a different command, followed by the true
    // answer.
    const QByteArray configuration = FakeTransmitter::replyFrame(2, ConfigurationData);
    QTest::newRow("monitoring reply to a read")
        << 2 << FakeTransmitter::replyFrame(1, MonitoringData) << configuration;
    QTest::newRow("command 7 to a read") << 2 << FakeTransmitter::replyFrame(7, hex("0102")) << configuration;
    QTest::newRow("command 0 to a direction write")
        << 13 << FakeTransmitter::replyFrame(0, QByteArray()) << FakeTransmitter::replyFrame(13, hex("01"));
    QTest::newRow("read-back reply to a configuration write")
        << 3 << configuration << FakeTransmitter::replyFrame(3, hex("01"));
}

void TestHartSerial::replyToAnotherCommandIsNotTheAnswer()
{
    QFETCH(int, request);
    QFETCH(QByteArray, other);
    QFETCH(QByteArray, answer);

    Bench bench;
    QVERIFY(bench.writeFirstFrame(request));
    QVERIFY(bench.deliver(other));
    bench.receiveTicks(40);
    // The stray frame changes nothing: no signal, the port is still open and the request is still
    // in flight.
    QVERIFY(bench.log.isEmpty());
    QVERIFY(bench.link->IsOpen());
    QVERIFY(bench.link->inFlight);

    // No failed check either: the try runs its full 40 ticks.
    bench.ticks(39);
    QCOMPARE(bench.frames(0).size(), 1);
    bench.ticks();
    QCOMPARE(bench.frames(2), QList<QByteArray>({frameOf(request), frameOf(request)}));

    QVERIFY(bench.deliver(answer));
    bench.receiveTicks(40);
    // For command 3 the accepted acknowledgement leads to the command 2 read-back on the fourth
    // tick. The other requests end with their value and status 2.
    if (request == 3) {
        bench.ticks(4);
        QCOMPARE(bench.frames(3).last(), frameOf(2));
        QVERIFY(bench.log.isEmpty());
    } else {
        QCOMPARE(bench.lastValue.command, request);
        QVERIFY(bench.log.contains(QStringLiteral("status 2")));
        QVERIFY(!bench.link->IsOpen());
    }
}

void TestHartSerial::answerBehindAnotherCommandsFrame_data()
{
    QTest::addColumn<QByteArray>("behind");
    QTest::addColumn<QByteArray>("later");
    QTest::addColumn<int>("reads");

    const QByteArray answer = FakeTransmitter::replyFrame(2, ConfigurationData);
    const QByteArray monitoring = FakeTransmitter::replyFrame(1, MonitoringData);
    // reads is how many 40-tick reads the answer takes. The first read consumes the leading stray
    // frame, and each further frame needs one more read.
    QTest::newRow("whole answer behind") << answer << QByteArray() << 2;
    // Only six bytes of the answer follow the stray frame; the rest arrive before the second read.
    QTest::newRow("answer still arriving") << answer.left(6) << answer.mid(6) << 2;
    QTest::newRow("a second stray frame, then the answer") << monitoring + answer << QByteArray() << 3;
}

// A late monitoring reply and, in the same read, what follows it.
void TestHartSerial::answerBehindAnotherCommandsFrame()
{
    QFETCH(QByteArray, behind);
    QFETCH(QByteArray, later);
    QFETCH(int, reads);

    Bench bench;
    QVERIFY(bench.writeFirstFrame(2));
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(1, MonitoringData) + behind));
    bench.receiveTicks(40);
    if (!later.isEmpty())
        QVERIFY(bench.deliver(later));
    // Each further read falls 40 receive ticks after the one before, with nothing signalled on the
    // 39th.
    for (int read = 2; read <= reads; ++read) {
        QVERIFY(bench.log.isEmpty());
        bench.receiveTicks(39);
        QVERIFY(bench.log.isEmpty());
        bench.receiveTicks(1);
    }
    QCOMPARE(bench.log, ConfigurationReadLog);
    // Only the first frame was ever written, so the stray frames caused no resend.
    QCOMPARE(bench.frames(0).size(), 1);
}

void TestHartSerial::bytesBehindAnotherCommandsFrameEndWithTheTry()
{
    const QByteArray answer = FakeTransmitter::replyFrame(2, ConfigurationData);
    Bench bench;
    QVERIFY(bench.writeFirstFrame(2));
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(1, MonitoringData) + answer.left(6)));
    bench.receiveTicks(40);
    // The 40 send ticks end the try and resend; the six bytes kept from before are dropped along
    // with it.
    bench.ticks(40);
    QCOMPARE(bench.frames(2).size(), 2);

    // The resent frame's answer cannot start with bytes kept from before it.
    QVERIFY(bench.deliver(answer.mid(6)));
    bench.receiveTicks(40);
    // The tail alone is no frame, so nothing is reported until the full answer arrives.
    QVERIFY(bench.log.isEmpty());
    QVERIFY(bench.deliver(answer));
    bench.receiveTicks(40);
    QCOMPARE(bench.log, ConfigurationReadLog);
}

void TestHartSerial::lateReplyToStoppedMonitoringIsDropped_data()
{
    QTest::addColumn<int>("receiveTicksBeforeWrite");
    // With 40 receive ticks the late bytes are read before the new frame goes out; with 10 they
    // are still unread at the send tick.
    QTest::newRow("read while the new request waits for its tick") << 40;
    QTest::newRow("bytes still unread when the new frame goes out") << 10;
}

void TestHartSerial::lateReplyToStoppedMonitoringIsDropped()
{
    QFETCH(int, receiveTicksBeforeWrite);

    Bench bench;
    QVERIFY(bench.writeFirstFrame(1));
    QCOMPARE(bench.frames(1).size(), 1);
    bench.link->StopCommand();
    QVERIFY(bench.open());
    bench.request(2);
    // Cleared so that the status 2 from the stop does not count.
    bench.log.clear();

    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(1, MonitoringData)));
    bench.receiveTicks(receiveTicksBeforeWrite);
    // The late monitoring reply reports nothing, whether it was read yet or not.
    QVERIFY(bench.log.isEmpty());
    bench.ticks();
    // The stopped monitoring frame comes first, then the new read.
    QCOMPARE(bench.frames(2), QList<QByteArray>({frameOf(1), frameOf(2)}));

    // The answer follows at once; only it is read.
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(2, ConfigurationData)));
    bench.receiveTicks(40);
    QCOMPARE(bench.log, ConfigurationReadLog);
    // Monitoring is not re-armed afterwards: ten more ticks write nothing.
    bench.ticks(10);
    QCOMPARE(bench.frames(0).size(), 2);
}

void TestHartSerial::garbledReadBeforeReArmedFrameSendsNothing_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("reArmed");

    // reArmed is the frame expected after the countdown: the command 2 read-back for a write, and
    // monitoring again for command 1.
    QTest::newRow("configuration write") << 3 << FakeTransmitter::replyFrame(3, hex("01")) << 2;
    QTest::newRow("monitoring") << 1 << FakeTransmitter::replyFrame(1, MonitoringData) << 1;
}

void TestHartSerial::garbledReadBeforeReArmedFrameSendsNothing()
{
    QFETCH(int, request);
    QFETCH(QByteArray, reply);
    QFETCH(int, reArmed);

    Bench bench;
    QVERIFY(bench.writeFirstFrame(request));
    QVERIFY(bench.deliver(reply));
    bench.receiveTicks(40);
    // One of the four ticks before the re-armed write has now passed.
    bench.ticks();

    QByteArray garbled = FakeTransmitter::replyFrame(2, ConfigurationData);
    // The last byte is flipped so that the check fails.
    garbled[garbled.size() - 1] = char(garbled.back() ^ 0x01);
    QVERIFY(bench.deliver(garbled));
    bench.receiveTicks(40);
    // The garbled read neither brings an early frame nor stops the re-arm. After three more ticks
    // exactly the re-armed frame has gone out, and the next 39 ticks add none.
    bench.ticks(3);
    QCOMPARE(bench.frames(2), QList<QByteArray>({frameOf(request), frameOf(reArmed)}));
    bench.ticks(39);
    QCOMPARE(bench.frames(0).size(), 2);
}

void TestHartSerial::readWaitsFortyTicksFromFirstBytes()
{
    Bench bench;
    QVERIFY(bench.writeFirstFrame(2));
    const QByteArray reply = FakeTransmitter::replyFrame(2, ConfigurationData);
    // The first six bytes start the 40-tick count. The rest arrive five ticks later, and the read
    // happens at 5 + 34 + 1 = 40, not 40 ticks after the second delivery.
    QVERIFY(bench.deliver(reply.left(6)));
    bench.receiveTicks(5);
    QVERIFY(bench.deliver(reply.mid(6)));       // a second readyRead does not restart the count
    bench.receiveTicks(34);
    QVERIFY(bench.log.isEmpty());
    bench.receiveTicks(1);
    QCOMPARE(bench.log.size(), 2);
}

void TestHartSerial::shortReadIsDropped()
{
    Bench bench;
    QVERIFY(bench.writeFirstFrame(2));
    QVERIFY(bench.deliver(hex("ffffffffff8611")));   // 7 bytes
    bench.receiveTicks(40);
    // Seven bytes are too short: they are read and thrown away without a signal.
    QVERIFY(bench.log.isEmpty());

    // The dropped bytes are gone and the next reply starts a new count.
    bench.receiveTicks(100);
    // A new count starts at these bytes' arrival: nothing at 39 receive ticks and both signals at
    // 40. No resend comes, since no send tick ran.
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(2, ConfigurationData)));
    bench.receiveTicks(39);
    QVERIFY(bench.log.isEmpty());
    bench.receiveTicks(1);
    QCOMPARE(bench.log.size(), 2);
    QCOMPARE(bench.frames(0).size(), 1);
}

void TestHartSerial::misplacedDelimiterIsReadAgain()
{
    Bench bench;
    QVERIFY(bench.writeFirstFrame(2));
    // The extra argument 6 moves the delimiter out of place, so this read finds no delimiter and
    // reports nothing.
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(2, ConfigurationData, 6)));
    bench.receiveTicks(40);
    QVERIFY(bench.log.isEmpty());

    // Still gathering: the port is read again 40 ticks later.
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(2, ConfigurationData)));
    bench.receiveTicks(40);
    QCOMPARE(bench.log.size(), 2);

    // The try was never failed: no resend came.
    QCOMPARE(bench.frames(0).size(), 1);
}

void TestHartSerial::delimiterWithoutLongFrameBitKeepsTryRunning()
{
    Bench bench;
    QVERIFY(bench.writeFirstFrame(2));
    // A delimiter of 0x06 has bit 7 clear. Unlike a failed check, this does not bring the resend
    // forward: it comes only on the 40th send tick after the first write.
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(2, ConfigurationData, 5, 0x06)));
    bench.receiveTicks(40);
    bench.ticks(38);
    QCOMPARE(bench.frames(0).size(), 1);
    bench.ticks();
    QVERIFY(bench.log.isEmpty());
    bench.ticks();
    QCOMPARE(bench.frames(2).size(), 2);
}

void TestHartSerial::destroyingTheLinkReleasesThePort()
{
    Bench bench;
    QVERIFY(bench.writeFirstFrame(1));
    // Destroying the link in mid-request must close its port so that another open succeeds.
    bench.link.reset();

    QSerialPort other(bench.transmitter.linkPath());
    QVERIFY(other.open(QIODevice::ReadWrite));
}

void TestHartSerial::vanishedDeviceClosesPortWithoutSpinning()
{
    Bench bench;
    // setReply makes the transmitter answer command 1 frames by itself, and the timers are left
    // running.
    bench.transmitter.setReply(1, FakeTransmitter::replyFrame(1, MonitoringData));
    QVERIFY(bench.link->OpenSerial(QStringLiteral("COM3")));
    bench.request(1);
    QTRY_VERIFY_WITH_TIMEOUT(bench.log.contains(QStringLiteral("status 3")), 5000);

    // After closeMaster the link must close its port within 3 s, then use under a second of CPU in
    // 2 s, showing it does not retry in a tight loop.
    bench.transmitter.closeMaster();
    QTRY_VERIFY_WITH_TIMEOUT(!bench.link->IsOpen(), 3000);
    const double cpuBefore = processCpuSeconds();
    QTest::qWait(2000);
    const double cpuUsed = processCpuSeconds() - cpuBefore;
    QVERIFY2(cpuUsed < 1.0, qPrintable(QStringLiteral("%1 s of CPU in 2 s").arg(cpuUsed)));

    // The tries run out without a device and monitoring is given up.
    bench.freeze();
    bench.log.clear();
    // 120 send ticks cover the three 40-tick tries.
    bench.ticks(120);
    QCOMPARE(bench.log, QStringList({"status 2", "status 1"}));
    QVERIFY(!bench.timersRunning());
}

void TestHartSerial::readDueOnLostDeviceTouchesNoPort()
{
    Bench bench;
    QVERIFY(bench.writeFirstFrame(2));
    // Six bytes start a receive count before the device goes away.
    QVERIFY(bench.deliver(FakeTransmitter::replyFrame(2, ConfigurationData).left(6)));
    bench.transmitter.closeMaster();
    QTRY_VERIFY_WITH_TIMEOUT(!bench.link->IsOpen(), 3000);

    {
        // Any toolkit message during the 80 receive ticks fails the check, and no signal may
        // follow.
        MessageLog messages;
        bench.receiveTicks(80);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.text()));
    }
    QVERIFY(bench.log.isEmpty());
}

void TestHartSerial::deviceLostBeforeSendTickWritesNothing()
{
    Bench bench;
    QVERIFY(bench.open());
    bench.request(2);
    // The device goes away after the request is stored but before the send tick.
    bench.transmitter.closeMaster();
    {
        MessageLog messages;
        bench.ticks();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.text()));
    }
    QVERIFY(!bench.link->IsOpen());
    // The failed write closes the port but keeps the request in flight, so its count of tries goes
    // on.
    QVERIFY(bench.link->inFlight);

    // The tries run out as if the frame had gone unanswered.
    bench.ticks(119);
    QVERIFY(bench.log.isEmpty());
    bench.ticks();
    QCOMPARE(bench.log, QStringList({"status 2", "status 10"}));
}

void TestHartSerial::realTimeConfigurationRead()
{
    Bench bench;
    // The timers run freely here; the transmitter answers by itself, and the first reply ends the
    // request.
    bench.transmitter.setReply(2, FakeTransmitter::replyFrame(2, ConfigurationData));
    QVERIFY(bench.link->OpenSerial(QStringLiteral("COM3")));
    bench.request(2);
    QTRY_COMPARE_WITH_TIMEOUT(bench.log.size(), 2, 5000);
    QCOMPARE(bench.log, ConfigurationReadLog);
    QVERIFY(!bench.link->IsOpen());
    QVERIFY(!bench.timersRunning());
    // Exactly one frame is written in real time, so no resend raced the reply.
    QCOMPARE(bench.transmitter.requests(), QList<QByteArray>({frameOf(2)}));
}

void TestHartSerial::realTimeMonitoringAndWriteReadBack()
{
    Bench bench;
    bench.transmitter.setReply(1, FakeTransmitter::replyFrame(1, MonitoringData));
    QVERIFY(bench.link->OpenSerial(QStringLiteral("COM3")));
    bench.request(1);
    // Two monitoring cycles complete in real time before the stop.
    QTRY_COMPARE_WITH_TIMEOUT(bench.log.count(QStringLiteral("status 3")), 2, 8000);
    bench.link->StopCommand();
    QCOMPARE(bench.log.last(), QStringLiteral("status 2"));

    bench.log.clear();
    bench.transmitter.clearWritten();
    bench.transmitter.setReply(3, FakeTransmitter::replyFrame(3, hex("01")));
    bench.transmitter.setReply(2, FakeTransmitter::replyFrame(2, ConfigurationData));
    QVERIFY(bench.link->OpenSerial(QStringLiteral("COM3")));
    bench.request(3);
    QTRY_COMPARE_WITH_TIMEOUT(bench.log.size(), 2, 8000);
    QCOMPARE(bench.log, ConfigurationReadLog);
    // After clearWritten, the write and its read-back are the only frames.
    QCOMPARE(bench.transmitter.requests(), QList<QByteArray>({frameOf(3), frameOf(2)}));
}

// QTEST_GUILESS_MAIN gives the tests a QCoreApplication, whose event loop the serial port, the
// timers and the waits need.
QTEST_GUILESS_MAIN(TestHartSerial)
#include "tst_hart_serial.moc"
