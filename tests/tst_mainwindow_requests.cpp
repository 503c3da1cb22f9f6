/*
 * Drives the real main window against a fake transmitter on a temporary serial port and checks the
 * request frames each button writes, how replies land in the widgets, and how the status label and
 * warnings behave. Bench builds the port directory, the transmitter, the warning catcher and the
 * window in declaration order, and finds widgets by object name. Most tests stop the link's timers
 * right after a click and step its send and receive ticks by hand, so every frame can be counted.
 * BoxWatcher and the SendStatus connection take snapshots of the status label when a box appears
 * and after each status. The realTime tests instead let the timers run and wait on wall-clock
 * time.
 */
#include "fake_transmitter.h"
#include "hart_serial.h"
#include "mainwindow.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPort>
#include <QtTest>

#include <memory>

using namespace WindowText;

namespace {


// The part of a request frame from its command byte through its last data byte.
QByteArray commandAndData(const QByteArray &frame)
{
    // Skips the first 11 bytes and drops the final byte. For a 21-byte trim frame this is mid(11,
    // 9), bytes 11 to 19, such as "04 07 55 00 00 00 00 00 00". The result is compared as hex text
    // so a mismatch prints readable bytes.
    return frame.mid(11, frame.size() - 12);
}

// Records the status label whenever a message box comes up.
class BoxWatcher : public QObject
{
public:
    // Keeps a pointer to the status label and reads its text at each box; the label belongs to the
    // window, which must outlive the watcher.
    explicit BoxWatcher(QLabel *label)
        : status(label)
    {
        // An application-wide filter also sees boxes created after construction, whatever their
        // parent.
        qApp->installEventFilter(this);
    }
    // Removing the filter here keeps qApp from calling into a destroyed watcher in later tests.
    ~BoxWatcher() override { qApp->removeEventFilter(this); }

    // One entry per message box shown, holding the status label text at the moment the box
    // appeared; giveUpWarnsAfterIdle uses it to prove the label was already Idle before the
    // warning.
    QStringList labelAtBox;

protected:
    // Only a Show event on a QMessageBox is recorded; every other event passes through untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(watched))
            labelAtBox << status->text();
        // Returning false leaves the event to its normal handling, so the box still appears and
        // the catcher still sees it.
        return false;
    }

private:
    QLabel *status;
};

// The real window on a transmitter linked as COM3. Tick-driven tests stop the
// link's timers after each click and run its ticks by hand.
class Bench
{
public:
    // Members are built in declaration order, not init-list order: directory exists before the
    // transmitter uses its path, and the window exists before watcher(label()) looks up its label.
    // Reordering the fields would break both.
    Bench()
        : transmitter(std::make_unique<FakeTransmitter>(directory.path(), 3))
        , watcher(label())
    {
        // The window is shown so that clicks and message-box Show events behave as in normal use.
        window.show();
        // Qt calls slots in the order they were connected, so this lambda runs after slots
        // connected while the window was built. The label it records is therefore the one left
        // after the window handled the status.
        QObject::connect(linkOf(window), &Hart_serial::SendStatus, [this](int) {
            labelAtStatus << label()->text();
        });
    }

    QLabel *label() { return window.findChild<QLabel *>(QStringLiteral("label_Status")); }
    Hart_serial *link() { return linkOf(window); }
    // The port is looked up each time rather than cached, so a tick always uses the link's current
    // port child.
    QSerialPort *port() { return link()->findChild<QSerialPort *>(); }

    // Checks that a test can start: the transmitter still exists and is valid, and the window
    // picked COM3. The null check matters because portThatDoesNotOpen resets the transmitter.
    bool ready()
    {
        const auto *ports = window.findChild<QComboBox *>(QStringLiteral("comboBox_SerialPort"));
        return transmitter && transmitter->isValid() && ports->currentText() == QLatin1String("COM3");
    }

    // Entries given as "objectName=value": line edits take the text, lists
    // select the entry with that text.
    bool fill(const QStringList &entries)
    {
        for (const QString &entry : entries) {
            // The name is the text before the first '=' and the value is everything after it, so
            // "lineEdit_Lsp=-50" sets "-50". An empty value selects an empty list entry if the
            // list has one.
            const QString name = entry.section(QLatin1Char('='), 0, 0);
            const QString value = entry.section(QLatin1Char('='), 1);
            // Line edits are tried before lists. An unknown name, or a list text findText cannot
            // match, returns false at once, so QVERIFY(fill(...)) fails before any click happens.
            if (auto *edit = window.findChild<QLineEdit *>(name)) {
                edit->setText(value);
            } else if (auto *list = window.findChild<QComboBox *>(name)) {
                const int index = list->findText(value);
                if (index < 0)
                    return false;
                list->setCurrentIndex(index);
            } else {
                return false;
            }
        }
        return true;
    }

    // Reads a widget's text the same way fill sets it. Push buttons are included, so the trim mode
    // button's caption can be compared.
    QString shown(const QString &name)
    {
        if (auto *edit = window.findChild<QLineEdit *>(name))
            return edit->text();
        if (auto *list = window.findChild<QComboBox *>(name))
            return list->currentText();
        if (auto *button = window.findChild<QAbstractButton *>(name))
            return button->text();
        // A missing widget yields a placeholder that cannot equal any expected value, so the
        // comparison fails and names the widget.
        return QStringLiteral("<no widget %1>").arg(name);
    }

    void press(const QString &name)
    {
        auto *button = window.findChild<QAbstractButton *>(name);
        // The message names the object that was not found; no click happens then.
        QVERIFY2(button, qPrintable(name));
        button->click();
    }

    // A click whose request is then written by one hand-driven tick.
    void pressAndTick(const QString &name)
    {
        press(name);
        // The click may start the link's timers; stopping them leaves the tick below as the only
        // thing that writes the request, exactly once.
        stopLinkTimers(window);
        tick();
    }

    // One 250 ms tick; a frame it writes is pushed onto the line at once.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // One call runs the link's send step, which writes a frame when one is due.
            runSendTicks(*link());
            // Flushing the port here lets the fake transmitter receive the frame before frames()
            // or waitForRequests polls for it.
            if (port()->isOpen() && port()->bytesToWrite() > 0)
                port()->waitForBytesWritten(1000);
        }
    }

    void receiveTicks(int count) { runReceiveTicks(*link(), count); }

    // The transmitter answers the frame that the next tick writes; the answer
    // is then decoded by 40 ticks of the receive timer.
    bool answerNextFrame(const QByteArray &answer)
    {
        // The count before the tick lets the wait below confirm that the tick really produced one
        // more request.
        const int before = transmitter->requests().size();
        transmitter->queueReply(answer);
        tick();
        // Both waits must succeed within 3 s: the transmitter saw the request, and the port holds
        // at least as many bytes as the queued answer. Decoding only starts once the whole answer
        // is readable.
        if (!transmitter->waitForRequests(before + 1)
            || !QTest::qWaitFor([&] { return port()->bytesAvailable() >= answer.size(); }, 3000))
            return false;
        receiveTicks(40);
        return true;
    }

    // With expected above zero it first waits for that many requests. The extra 50 ms then lets
    // stray frames arrive, so an unwanted extra frame shows up in the count. With zero it only
    // waits, to prove nothing more came.
    QList<QByteArray> frames(int expected)
    {
        if (expected > 0)
            transmitter->waitForRequests(expected);
        QTest::qWait(50);
        return transmitter->requests();
    }

    bool warningsAreWellFormed() const
    {
        // Every warning caught must have the window's title, the warning icon, a single default OK
        // button and the window as parent; with no warnings the result is true.
        for (const Warning &warning : catcher.warnings) {
            if (warning.caption != Title || warning.icon != QMessageBox::Warning
                || warning.buttons != QMessageBox::Ok || !warning.okIsDefault || !warning.parentIsWindow)
                return false;
        }
        return true;
    }

    // Must be declared before transmitter, whose constructor takes this directory's path.
    PortDirectory directory;
    // Held by pointer so a test can destroy it mid-test to make COM3 disappear.
    std::unique_ptr<FakeTransmitter> transmitter;
    // Declared before the window, so it is built before the window and destroyed after it.
    WarningCatcher catcher;
    // Declared before watcher, whose constructor looks up this window's status label.
    MainWindow window;
    BoxWatcher watcher;
    QStringList labelAtStatus;   // the label right after each status of the link
};

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which reads them with QFETCH.
class TestMainWindowRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonSendsRequest_data();
    void buttonSendsRequest();
    void stopEndsMonitoringWithoutFrame();
    void trimRequests_data();
    void trimRequests();
    void trimModeChangesOnlyWhenSent();
    void replyShownInWidgets_data();
    void replyShownInWidgets();
    void readThenWriteSendsTheWordsRead_data();
    void readThenWriteSendsTheWordsRead();
    void checkedEntriesStopWrite_data();
    void checkedEntriesStopWrite();
    void portThatDoesNotOpen_data();
    void portThatDoesNotOpen();
    void giveUpWarnsAfterIdle_data();
    void giveUpWarnsAfterIdle();
    void statusCodes_data();
    void statusCodes();
    void realTimeMonitoringUntilStopped();
    void realTimeWriteReadsBack();
    void realTimeRequestEndsMonitoring_data();
    void realTimeRequestEndsMonitoring();
};

void TestMainWindowRequests::initTestCase()
{
    // Runs once before every test, so no test reads or leaves settings from another run.
    useTemporarySettings();
}

void TestMainWindowRequests::buttonSendsRequest_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("sent");

    // Expected bytes are the command and data only, as commandAndData returns them.
    QTest::newRow("read configuration") << QStringList() << "pushButton_ReadConfigure" << hex("02 00");
    QTest::newRow("start monitoring") << QStringList() << "pushButton_MonitoringStart" << hex("01 00");
    // The limit words follow the same rule in both configuration rows. 32, 212 and 122 °F are 0,
    // 100 and 50 °C and go out as 07d0, 0834 and 0802 (2000, 2100, 2050). The C row's -50, 600 and
    // 300 go out as 079e, 0a28 and 08fc (1950, 2600, 2300).
    QTest::newRow("write configuration F")
        << QStringList({"comboBox_TempUnit=F", "comboBox_Damp=2", "lineEdit_Lsp=32", "lineEdit_Usp=212", "lineEdit_Mid=122"})
        << "pushButton_WriteConfigure" << hex("03 0e 000000 01 00 02 07d0 0834 0802 0000");
    QTest::newRow("write configuration C")
        << QStringList({"comboBox_TempUnit=C", "comboBox_Damp=4", "lineEdit_Lsp=-50", "lineEdit_Usp=600", "lineEdit_Mid=300"})
        << "pushButton_WriteConfigure" << hex("03 0e 000000 00 00 04 079e 0a28 08fc 0000");
    // A read sends zeros whatever the zero and gain fields hold.
    QTest::newRow("shift read") << QStringList({"lineEdit_PvZero=5", "lineEdit_PvGain=1"})
                                << "pushButton_PvRead" << hex("05 05 0000000000");
    // Zero 0.7 goes out as 07d7 (2007) and gain 1 as 2710 (10000). The bounded row shows
    // out-of-range entries being limited: zero 5000 becomes 84d0 and gain -1 becomes 0000.
    QTest::newRow("shift write") << QStringList({"lineEdit_PvZero=0.7", "lineEdit_PvGain=1"})
                                 << "pushButton_PvWrite" << hex("05 05 01 07d7 2710");
    QTest::newRow("shift write bounded") << QStringList({"lineEdit_PvZero=5000", "lineEdit_PvGain=-1"})
                                         << "pushButton_PvWrite" << hex("05 05 01 84d0 0000");
    QTest::newRow("range read") << QStringList() << "pushButton_TmpRead" << hex("0b 05 0000000000");
    // The range fields scale by 1000: zero 4 goes out as 0fa0 (4000) and gain 20 as 4e20 (20000).
    QTest::newRow("range write") << QStringList({"lineEdit_TmpZero=4", "lineEdit_TmpGain=20"})
                                 << "pushButton_TmpWrite" << hex("0b 05 01 0fa0 4e20");
    // The direction read sends no data even when a direction is selected; only the edit button
    // sends the selection, 01 for 反向 and 00 for 正向.
    QTest::newRow("direction read") << QStringList({"comboBox_CurrDir=反向"}) << "pushButton_CurrDirRead" << hex("0c 00");
    QTest::newRow("direction reverse") << QStringList({"comboBox_CurrDir=反向"}) << "pushButton_CurrDirEdit" << hex("0d 01 01");
    QTest::newRow("direction forward") << QStringList({"comboBox_CurrDir=正向"}) << "pushButton_CurrDirEdit" << hex("0d 01 00");
}

void TestMainWindowRequests::buttonSendsRequest()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, button);
    QFETCH(QByteArray, sent);

    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.fill(entries));
    bench.press(button);
    // The label turns Busy on the click itself, before any tick writes the frame.
    QCOMPARE(bench.label()->text(), Busy);
    stopLinkTimers(bench.window);
    bench.tick();

    // Waits for one frame; the test then fails if more than one arrived.
    const QList<QByteArray> frames = bench.frames(1);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(commandAndData(frames.first()).toHex(' '), sent.toHex(' '));
    QVERIFY(bench.catcher.warnings.isEmpty());
}

void TestMainWindowRequests::stopEndsMonitoringWithoutFrame()
{
    Bench bench;
    QVERIFY(bench.ready());
    // Stop with nothing running still sets Idle and leaves the timers stopped.
    bench.press(QStringLiteral("pushButton_MonitoringStop"));
    QCOMPARE(bench.label()->text(), Idle);
    QVERIFY(!linkTimersRunning(bench.window));

    bench.pressAndTick(QStringLiteral("pushButton_MonitoringStart"));
    QCOMPARE(bench.frames(1).size(), 1);
    QCOMPARE(bench.label()->text(), Busy);

    bench.press(QStringLiteral("pushButton_MonitoringStop"));
    QCOMPARE(bench.label()->text(), Idle);
    QVERIFY(!bench.link()->IsOpen());
    QVERIFY(!linkTimersRunning(bench.window));
    // 45 ticks are more than the 40 after which an unanswered frame is written again (see
    // giveUpWarnsAfterIdle), so a frame still pending after Stop would have shown up here.
    bench.tick(45);
    QCOMPARE(bench.frames(0).size(), 1);
    // Each Stop press reports one status, after which the label reads Idle. The Start press
    // reported none, or a Busy entry would appear here.
    QCOMPARE(bench.labelAtStatus, QStringList({Idle, Idle}));
    QVERIFY(bench.catcher.warnings.isEmpty());
}

void TestMainWindowRequests::trimRequests_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<QString>("buttonText");

    const QString in = QStringLiteral("pushButton_Current_In");
    const QString up = QStringLiteral("pushButton_Current_Add");
    const QString down = QStringLiteral("pushButton_Current_Sub");
    const QString at4 = QStringLiteral("radioButton_4mA");
    const QString at20 = QStringLiteral("radioButton_20mA");

    // Choosing a point or stepping while trim mode is off sends nothing and leaves the mode button
    // showing EnterTrim.
    QTest::newRow("trim off sends nothing") << QStringList({at20, up, down, at4, up, down})
                                            << QList<QByteArray>() << EnterTrim;
    // The first data byte follows the chosen point: aa after radioButton_20mA, 55 for the default
    // or radioButton_4mA, and 00 when leaving trim.
    QTest::newRow("enter at 20 mA") << QStringList({at20, in})
                                    << QList<QByteArray>({hex("aa0000 00000000")}) << LeaveTrim;
    // Entering without a choice sends 55; choosing 20 mA then sends aa0000. Each step sets the
    // second byte to 01, with a third byte of 02 for up and 03 for down at 20 mA, and 00 and 01 at
    // 4 mA.
    QTest::newRow("20 mA chosen and stepped")
        << QStringList({in, at20, up, down})
        << QList<QByteArray>({hex("550000 00000000"), hex("aa0000 00000000"), hex("aa0102 00000000"),
                              hex("aa0103 00000000")})
        << LeaveTrim;
    QTest::newRow("4 mA stepped and chosen again")
        << QStringList({in, up, down, at4})
        << QList<QByteArray>({hex("550000 00000000"), hex("550100 00000000"), hex("550101 00000000"),
                              hex("550000 00000000")})
        << LeaveTrim;
    // The second press of the mode button leaves trim with an all-zero frame; the clicks after it
    // send nothing.
    QTest::newRow("leave, then nothing")
        << QStringList({at20, in, in, at4, up, down, at20})
        << QList<QByteArray>({hex("aa0000 00000000"), hex("000000 00000000")}) << EnterTrim;
}

void TestMainWindowRequests::trimRequests()
{
    QFETCH(QStringList, clicks);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(QString, buttonText);

    Bench bench;
    QVERIFY(bench.ready());
    QCOMPARE(bench.shown(QStringLiteral("pushButton_Current_In")), EnterTrim);
    for (const QString &click : clicks)
        bench.pressAndTick(click);

    // Waits for as many frames as the row expects and then checks that no more arrived.
    const QList<QByteArray> frames = bench.frames(sent.size());
    QStringList got;
    for (const QByteArray &frame : frames) {
        // Every trim frame is 21 bytes with bytes 11 and 12 equal to 04 07; the seven bytes from
        // 13 are what the rows list.
        QCOMPARE(frame.size(), 21);
        QCOMPARE(frame.mid(11, 2), hex("04 07"));
        got << QString::fromLatin1(frame.mid(13, 7).toHex(' '));
    }
    QStringList expected;
    for (const QByteArray &data : sent)
        expected << QString::fromLatin1(data.toHex(' '));
    QCOMPARE(got, expected);
    QCOMPARE(bench.shown(QStringLiteral("pushButton_Current_In")), buttonText);
    QVERIFY(bench.catcher.warnings.isEmpty());
}

// A click of the mode button that cannot open the port warns and leaves the
// mode and the button as they were, entering as well as leaving.
void TestMainWindowRequests::trimModeChangesOnlyWhenSent()
{
    Bench bench;
    QVERIFY(bench.ready());
    auto *ports = bench.window.findChild<QComboBox *>(QStringLiteral("comboBox_SerialPort"));
    const QString mode = QStringLiteral("pushButton_Current_In");
    const QString down = QStringLiteral("pushButton_Current_Sub");

    // Index -1 leaves no port selected, so the mode click cannot open one.
    ports->setCurrentIndex(-1);
    bench.pressAndTick(mode);
    QCOMPARE(bench.catcher.texts(), QStringList({PortNotOpen}));
    QCOMPARE(bench.shown(mode), EnterTrim);
    QCOMPARE(bench.label()->text(), Idle);
    QVERIFY(!bench.link()->IsOpen());

    // Trim mode stayed off: the step sends nothing, the mode button enters.
    ports->setCurrentIndex(0);
    bench.pressAndTick(down);
    bench.pressAndTick(mode);
    QCOMPARE(bench.shown(mode), LeaveTrim);

    ports->setCurrentIndex(-1);
    bench.pressAndTick(mode);
    // Failing to leave trim mode warns again while the button keeps LeaveTrim.
    QCOMPARE(bench.catcher.texts(), QStringList({PortNotOpen, PortNotOpen}));
    QCOMPARE(bench.shown(mode), LeaveTrim);

    // Trim mode stayed on: the step goes out, the mode button leaves.
    ports->setCurrentIndex(0);
    bench.pressAndTick(down);
    bench.pressAndTick(mode);
    QCOMPARE(bench.shown(mode), EnterTrim);

    QStringList sent;
    // Exactly three frames prove that the two failed mode clicks and the step taken while trim was
    // off wrote nothing.
    for (const QByteArray &frame : bench.frames(3))
        sent << QString::fromLatin1(commandAndData(frame).toHex(' '));
    QCOMPARE(sent, QStringList({"04 07 55 00 00 00 00 00 00", "04 07 55 01 01 00 00 00 00",
                                "04 07 00 00 00 00 00 00 00"}));
    QVERIFY(bench.warningsAreWellFormed());
}

void TestMainWindowRequests::replyShownInWidgets_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("status");

    // The first byte 00 goes with Celsius; the unit list stays empty because a monitoring reply
    // never fills it. An output of 2ee0 (12000) reads 12.00 and 50.00 %; in the next row 4e21
    // reads 20.00 and 100.00 %.
    QTest::newRow("monitoring, Celsius")
        << QStringList() << "pushButton_MonitoringStart"
        << FakeTransmitter::replyFrame(1, hex("00 07e9 2ee0 08cd"))
        << QStringList({"lineEdit_DisPv=25.0", "lineEdit_DisOut=12.00", "lineEdit_DisPer=50.00", "lineEdit_Dis_Temp=25",
                        "comboBox_TempUnit="})
        << Monitoring;
    QTest::newRow("monitoring, Fahrenheit")
        << QStringList() << "pushButton_MonitoringStart"
        << FakeTransmitter::replyFrame(1, hex("01 0834 4e21 0bb8"))
        << QStringList({"lineEdit_DisPv=212.0", "lineEdit_DisOut=20.00", "lineEdit_DisPer=100.00",
                        "lineEdit_Dis_Temp=212", "comboBox_TempUnit="})
        << Monitoring;
    // The entries are overwritten by the reply: damping 4 becomes 2 and the invalid "x" becomes
    // 32.0.
    QTest::newRow("configuration, Fahrenheit")
        << QStringList({"comboBox_Damp=4", "lineEdit_Lsp=x"}) << "pushButton_ReadConfigure"
        << FakeTransmitter::replyFrame(2, hex("000000 01 00 02 07d0 0834 0802"))
        << QStringList({"comboBox_SensorType=T3R", "comboBox_TempUnit=F", "comboBox_Damp=2", "lineEdit_Lsp=32.0",
                        "lineEdit_Usp=212.0", "lineEdit_Mid=122.0"})
        << Idle;
    // Unit byte 04 leaves the unit list empty, and the limits are then shown as Celsius: 07d0
    // reads 0.0. Damping byte 09 leaves the list on 4.
    QTest::newRow("configuration, unknown unit and damping")
        << QStringList({"comboBox_TempUnit=K"}) << "pushButton_ReadConfigure"
        << FakeTransmitter::replyFrame(2, hex("000000 04 00 09 07d0 0834 0802"))
        << QStringList({"comboBox_SensorType=T3R", "comboBox_TempUnit=", "comboBox_Damp=4", "lineEdit_Lsp=0.0",
                        "lineEdit_Usp=100.0", "lineEdit_Mid=50.0"})
        << Idle;
    // Word 07d7 (2007) reads 0.7 and 1b57 (6999) reads 0.6999. The range fields stay empty, so a
    // shift reply touches only the shift fields; the range row checks the reverse.
    QTest::newRow("shift")
        << QStringList() << "pushButton_PvRead" << FakeTransmitter::replyFrame(5, hex("07d7 1b57"))
        << QStringList({"lineEdit_PvZero=0.7", "lineEdit_PvGain=0.6999", "lineEdit_TmpZero=", "lineEdit_TmpGain="})
        << Idle;
    QTest::newRow("range")
        << QStringList() << "pushButton_TmpRead" << FakeTransmitter::replyFrame(11, hex("1003 4e20"))
        << QStringList({"lineEdit_TmpZero=4.099", "lineEdit_TmpGain=20.000", "lineEdit_PvZero=", "lineEdit_PvGain="})
        << Idle;
    // After a write, the fields show what the reply carries, not what was entered: 0fa0 and ffff
    // read 4.000 and 65.535 in place of 12 and 15.
    QTest::newRow("range after write")
        << QStringList({"lineEdit_TmpZero=12", "lineEdit_TmpGain=15"}) << "pushButton_TmpWrite"
        << FakeTransmitter::replyFrame(11, hex("0fa0 ffff"))
        << QStringList({"lineEdit_TmpZero=4.000", "lineEdit_TmpGain=65.535"}) << Idle;
    // Only 00 shows 正向; the loop below checks that 01, 02 and ff all show 反向.
    QTest::newRow("direction 0")
        << QStringList({"comboBox_CurrDir=反向"}) << "pushButton_CurrDirRead"
        << FakeTransmitter::replyFrame(12, hex("00")) << QStringList({"comboBox_CurrDir=正向"}) << Idle;
    for (const char *code : {"01", "02", "ff"}) {
        QTest::addRow("direction %s", code)
            << QStringList() << "pushButton_CurrDirRead" << FakeTransmitter::replyFrame(12, hex(code))
            << QStringList({"comboBox_CurrDir=反向"}) << Idle;
    }
    QTest::newRow("direction written")
        << QStringList({"comboBox_CurrDir=反向"}) << "pushButton_CurrDirEdit"
        << FakeTransmitter::replyFrame(13, hex("01")) << QStringList({"comboBox_CurrDir=反向"}) << Idle;
}

void TestMainWindowRequests::replyShownInWidgets()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, button);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, expected);
    QFETCH(QString, status);

    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.fill(entries));
    bench.press(button);
    // Stopped before answerNextFrame, so its single tick is what writes the request that the
    // queued answer replies to.
    stopLinkTimers(bench.window);
    QVERIFY(bench.answerNextFrame(answer));

    for (const QString &entry : expected)
        QCOMPARE(bench.shown(entry.section(QLatin1Char('='), 0, 0)), entry.section(QLatin1Char('='), 1));
    QCOMPARE(bench.label()->text(), status);
    // Only a monitoring reply keeps the link open; every other reply leaves it closed.
    QCOMPARE(bench.link()->IsOpen(), status == Monitoring);
    QVERIFY(bench.catcher.warnings.isEmpty());
}

void TestMainWindowRequests::readThenWriteSendsTheWordsRead_data()
{
    QTest::addColumn<QByteArray>("configuration");
    QTest::addColumn<QStringList>("shown");

    // 07d1 is 1 °C, shown as 274.1 K, which is 0.95 °C when read back. Writing it unchanged must
    // send 07d1 again, not 07d0. Fahrenheit 24.8 likewise has to give 07cc (1996, -4 °C) again.
    QTest::newRow("Kelvin") << hex("000000 03 00 01 07d1 0834 07d0")
                            << QStringList({"274.1", "373.1", "273.1"});
    QTest::newRow("Fahrenheit") << hex("000000 01 00 04 07cc 07d1 0834")
                                << QStringList({"24.8", "33.8", "212.0"});
}

// The limits are shown with one decimal; writing them back unchanged must not move them.
void TestMainWindowRequests::readThenWriteSendsTheWordsRead()
{
    QFETCH(QByteArray, configuration);
    QFETCH(QStringList, shown);

    Bench bench;
    QVERIFY(bench.ready());
    bench.press(QStringLiteral("pushButton_ReadConfigure"));
    stopLinkTimers(bench.window);
    QVERIFY(bench.answerNextFrame(FakeTransmitter::replyFrame(2, configuration)));
    QCOMPARE(QStringList({bench.shown(QStringLiteral("lineEdit_Lsp")), bench.shown(QStringLiteral("lineEdit_Usp")),
                          bench.shown(QStringLiteral("lineEdit_Mid"))}),
             shown);

    bench.pressAndTick(QStringLiteral("pushButton_WriteConfigure"));
    // Frame 0 is the read request; frame 1 is the write, whose data must equal the read
    // configuration followed by 0000.
    const QList<QByteArray> frames = bench.frames(2);
    QCOMPARE(frames.size(), 2);
    QCOMPARE(commandAndData(frames.at(1)).toHex(' '), (hex("03 0e") + configuration + hex("0000")).toHex(' '));
    QVERIFY(bench.catcher.warnings.isEmpty());
}

void TestMainWindowRequests::checkedEntriesStopWrite_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("warning");

    const QString configuration = QStringLiteral("pushButton_WriteConfigure");
    // Checks run in a fixed order: unit, then lower limit, then upper limit. A row lacking several
    // values reports only the first missing one.
    QTest::newRow("no unit") << QStringList() << configuration << BadUnit;
    QTest::newRow("no unit, values filled")
        << QStringList({"comboBox_TempUnit=", "lineEdit_Lsp=0", "lineEdit_Usp=100", "lineEdit_Mid=50"})
        << configuration << BadUnit;
    QTest::newRow("no lower limit") << QStringList({"comboBox_TempUnit=C"}) << configuration << NoLower;
    QTest::newRow("no lower limit, others filled")
        << QStringList({"comboBox_TempUnit=K", "lineEdit_Usp=100", "lineEdit_Mid=50"}) << configuration << NoLower;
    QTest::newRow("no upper limit") << QStringList({"comboBox_TempUnit=C", "lineEdit_Lsp=0", "lineEdit_Mid=50"})
                                    << configuration << NoUpper;
    // A missing split point stops the write with no warning at all; the test still expects no
    // frame and an Idle label.
    QTest::newRow("no split point") << QStringList({"comboBox_TempUnit=C", "lineEdit_Lsp=0", "lineEdit_Usp=100"})
                                    << configuration << QString();

    const struct { const char *name; const char *button; const char *zero; const char *gain; } members[] = {
        {"shift", "pushButton_PvWrite", "lineEdit_PvZero", "lineEdit_PvGain"},
        {"range", "pushButton_TmpWrite", "lineEdit_TmpZero", "lineEdit_TmpGain"},
    };
    for (const auto &member : members) {
        const QString zero = QLatin1String(member.zero);
        const QString gain = QLatin1String(member.gain);
        // Zero is checked before gain, so both empty reports NoZero.
        QTest::addRow("%s, both empty", member.name) << QStringList() << member.button << NoZero;
        QTest::addRow("%s, no zero", member.name) << QStringList({gain + "=1"}) << member.button << NoZero;
        QTest::addRow("%s, no gain", member.name) << QStringList({zero + "=5"}) << member.button << NoGain;
    }
}

void TestMainWindowRequests::checkedEntriesStopWrite()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, button);
    QFETCH(QString, warning);

    Bench bench;
    QVERIFY(bench.ready());
    QVERIFY(bench.fill(entries));
    bench.press(button);

    // At most one warning per press, and none for the missing split point.
    QCOMPARE(bench.catcher.texts(), warning.isEmpty() ? QStringList() : QStringList({warning}));
    QVERIFY(bench.warningsAreWellFormed());
    QCOMPARE(bench.label()->text(), Idle);
    QVERIFY(!bench.link()->IsOpen());
    QVERIFY(!linkTimersRunning(bench.window));
    // Even a manual tick writes nothing, which shows the refused write queued no request.
    bench.tick();
    QVERIFY(bench.frames(0).isEmpty());
    // The refused write leaves every entry as it was filled.
    for (const QString &entry : entries)
        QCOMPARE(bench.shown(entry.section(QLatin1Char('='), 0, 0)), entry.section(QLatin1Char('='), 1));
}

void TestMainWindowRequests::portThatDoesNotOpen_data()
{
    QTest::addColumn<bool>("deviceGone");
    QTest::addColumn<bool>("monitoringFirst");

    QTest::newRow("device gone") << true << false;
    QTest::newRow("nothing selected") << false << false;
    QTest::newRow("nothing selected while monitoring") << false << true;
}

void TestMainWindowRequests::portThatDoesNotOpen()
{
    QFETCH(bool, deviceGone);
    QFETCH(bool, monitoringFirst);

    Bench bench;
    QVERIFY(bench.ready());
    // Starts monitoring so the test can show that the failed open also ends it.
    if (monitoringFirst) {
        bench.pressAndTick(QStringLiteral("pushButton_MonitoringStart"));
        QCOMPARE(bench.frames(1).size(), 1);
        QCOMPARE(bench.label()->text(), Busy);
    }
    if (deviceGone)
        bench.transmitter.reset();
    else
        bench.window.findChild<QComboBox *>(QStringLiteral("comboBox_SerialPort"))->setCurrentIndex(-1);

    bench.press(QStringLiteral("pushButton_ReadConfigure"));
    QCOMPARE(bench.catcher.texts(), QStringList({PortNotOpen}));
    QVERIFY(bench.warningsAreWellFormed());
    QCOMPARE(bench.label()->text(), Idle);
    // Only an active monitoring is ended with a status, and that status leaves the label Idle;
    // otherwise no status is reported.
    QCOMPARE(bench.labelAtStatus, monitoringFirst ? QStringList({Idle}) : QStringList());
    QVERIFY(!bench.link()->IsOpen());
    // Nothing may stay marked as awaiting an answer, or a later tick could resend it.
    QVERIFY(!bench.link()->inFlight);
    QVERIFY(!linkTimersRunning(bench.window));

    // Neither the old request nor the new one remains.
    bench.tick(45);
    // With the device gone there is nobody to count frames. Otherwise only the monitoring frame
    // written before the failure may exist.
    if (bench.transmitter)
        QCOMPARE(bench.frames(0).size(), monitoringFirst ? 1 : 0);
    // Still exactly one warning after 45 ticks, so no timeout warning follows the open failure.
    QCOMPARE(bench.catcher.warnings.size(), 1);
}

void TestMainWindowRequests::giveUpWarnsAfterIdle_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("warning");

    QTest::newRow("monitoring") << "pushButton_MonitoringStart" << MonitoringTimedOut;
    QTest::newRow("read configuration") << "pushButton_ReadConfigure" << ReadingFailed;
    QTest::newRow("direction read") << "pushButton_CurrDirRead" << ReadingFailed;
}

void TestMainWindowRequests::giveUpWarnsAfterIdle()
{
    QFETCH(QString, button);
    QFETCH(QString, warning);

    Bench bench;
    QVERIFY(bench.ready());
    bench.press(button);
    stopLinkTimers(bench.window);

    for (int write = 1; write <= 3; ++write) {
        // The first tick writes the request; each further 40 ticks without an answer write it
        // again, giving three writes after 1 + 40 + 40 ticks.
        bench.tick(write == 1 ? 1 : 40);
        QCOMPARE(bench.frames(write).size(), write);
    }
    // 39 more ticks keep it waiting; the 40th tick after the third write gives up.
    bench.tick(39);
    QVERIFY(bench.catcher.warnings.isEmpty());
    QCOMPARE(bench.label()->text(), Busy);

    bench.tick();
    QCOMPARE(bench.catcher.texts(), QStringList({warning}));
    QVERIFY(bench.warningsAreWellFormed());
    // The label already read Idle when the warning box appeared.
    QCOMPARE(bench.watcher.labelAtBox, QStringList({Idle}));
    QCOMPARE(bench.label()->text(), Idle);
    QVERIFY(!bench.link()->IsOpen());
    QVERIFY(!linkTimersRunning(bench.window));

    const QList<QByteArray> frames = bench.frames(0);
    QCOMPARE(frames.size(), 3);
    // The resends are byte-for-byte copies of the first request.
    QCOMPARE(frames.at(1), frames.at(0));
    QCOMPARE(frames.at(2), frames.at(0));
}

void TestMainWindowRequests::statusCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("label");

    // Codes 2 and 3 set Idle and Monitoring without a warning. Codes 0, 1, 10 and every other
    // tried code warn and leave the label as it was. -1 does nothing at all.
    QTest::newRow("-1") << -1 << QString() << Monitoring;
    QTest::newRow("0") << 0 << UnknownError << Monitoring;
    QTest::newRow("1") << 1 << MonitoringTimedOut << Monitoring;
    QTest::newRow("2") << 2 << QString() << Idle;
    QTest::newRow("3") << 3 << QString() << Monitoring;
    QTest::newRow("4") << 4 << UnknownError << Monitoring;
    QTest::newRow("9") << 9 << UnknownError << Monitoring;
    QTest::newRow("10") << 10 << ReadingFailed << Monitoring;
    QTest::newRow("11") << 11 << UnknownError << Monitoring;
    QTest::newRow("1000") << 1000 << UnknownError << Monitoring;
}

void TestMainWindowRequests::statusCodes()
{
    QFETCH(int, code);
    QFETCH(QString, warning);
    QFETCH(QString, label);

    Bench bench;
    QVERIFY(bench.ready());
    // StatusDisplay is called by name, so invokeMethod returns false and the test fails if it is
    // renamed or not invokable. Code 3 first puts the label in Monitoring, so a code that changes
    // nothing shows as Monitoring.
    QVERIFY(QMetaObject::invokeMethod(&bench.window, "StatusDisplay", Qt::DirectConnection, Q_ARG(int, 3)));
    QCOMPARE(bench.label()->text(), Monitoring);
    QVERIFY(QMetaObject::invokeMethod(&bench.window, "StatusDisplay", Qt::DirectConnection, Q_ARG(int, code)));

    QCOMPARE(bench.catcher.texts(), warning.isEmpty() ? QStringList() : QStringList({warning}));
    QVERIFY(bench.warningsAreWellFormed());
    QCOMPARE(bench.label()->text(), label);
}

void TestMainWindowRequests::realTimeMonitoringUntilStopped()
{
    Bench bench;
    QVERIFY(bench.ready());
    // The queued reply answers the first request and the per-command reply answers the ones after
    // it, so the widgets change from 25.0 to 30.0 only once monitoring repeats.
    bench.transmitter->queueReply(FakeTransmitter::replyFrame(1, hex("00 07e9 2ee0 08cd")));
    bench.transmitter->setReply(1, FakeTransmitter::replyFrame(1, hex("00 07ee 4e20 07d0")));
    int monitoringReplies = 0;
    // Counts monitoring replies by status 3, the code StatusDisplay shows as Monitoring.
    QObject::connect(bench.link(), &Hart_serial::SendStatus, [&](int status) {
        if (status == 3)
            ++monitoringReplies;
    });

    bench.press(QStringLiteral("pushButton_MonitoringStart"));
    QCOMPARE(bench.label()->text(), Busy);
    // Real timers run here, so the test waits on wall-clock time of up to 5 s instead of stepping
    // ticks.
    QTRY_COMPARE_WITH_TIMEOUT(bench.shown(QStringLiteral("lineEdit_DisPv")), QStringLiteral("25.0"), 5000);
    QCOMPARE(bench.shown(QStringLiteral("lineEdit_DisPer")), QStringLiteral("50.00"));
    QCOMPARE(bench.label()->text(), Monitoring);

    QTRY_COMPARE_WITH_TIMEOUT(bench.shown(QStringLiteral("lineEdit_DisPv")), QStringLiteral("30.0"), 5000);
    QCOMPARE(bench.shown(QStringLiteral("lineEdit_DisOut")), QStringLiteral("20.00"));
    QCOMPARE(bench.shown(QStringLiteral("lineEdit_DisPer")), QStringLiteral("100.00"));
    QCOMPARE(bench.shown(QStringLiteral("lineEdit_Dis_Temp")), QStringLiteral("0"));

    // Stop while the next frame is still counted down.
    const int seen = monitoringReplies;
    QTRY_VERIFY_WITH_TIMEOUT(monitoringReplies > seen, 5000);
    bench.press(QStringLiteral("pushButton_MonitoringStop"));
    QCOMPARE(bench.label()->text(), Idle);
    const int written = bench.transmitter->requests().size();
    // At least three requests: the first, the one answered with 30.0, and the one whose reply was
    // just counted.
    QVERIFY(written >= 3);
    // The wait is longer than the countdown between monitoring frames, so a frame left scheduled
    // would have been written by now.
    QTest::qWait(1300);
    QCOMPARE(bench.transmitter->requests().size(), written);
    QVERIFY(!linkTimersRunning(bench.window));
    // Stopping leaves the last values in the widgets.
    QCOMPARE(bench.shown(QStringLiteral("lineEdit_DisPv")), QStringLiteral("30.0"));
    QVERIFY(bench.catcher.warnings.isEmpty());
}

void TestMainWindowRequests::realTimeWriteReadsBack()
{
    Bench bench;
    QVERIFY(bench.ready());
    // Command 3 answers the write and command 2 answers the read-back, whose content differs from
    // what was entered.
    bench.transmitter->setReply(3, FakeTransmitter::replyFrame(3, hex("01")));
    bench.transmitter->setReply(2, FakeTransmitter::replyFrame(2, hex("000000 00 00 03 079e 0a28 08fc")));
    QVERIFY(bench.fill({"comboBox_TempUnit=F", "comboBox_Damp=2", "lineEdit_Lsp=32", "lineEdit_Usp=212",
                        "lineEdit_Mid=122"}));

    bench.press(QStringLiteral("pushButton_WriteConfigure"));
    QCOMPARE(bench.label()->text(), Busy);
    // The read-back runs without a second click; Idle comes only after it is answered.
    QTRY_COMPARE_WITH_TIMEOUT(bench.label()->text(), Idle, 5000);

    // The widgets show the read-back values (C, damping 3, -50.0, 600.0, 300.0), not the entered
    // ones.
    QCOMPARE(bench.shown(QStringLiteral("comboBox_TempUnit")), QStringLiteral("C"));
    QCOMPARE(bench.shown(QStringLiteral("comboBox_Damp")), QStringLiteral("3"));
    QCOMPARE(bench.shown(QStringLiteral("lineEdit_Lsp")), QStringLiteral("-50.0"));
    QCOMPARE(bench.shown(QStringLiteral("lineEdit_Usp")), QStringLiteral("600.0"));
    QCOMPARE(bench.shown(QStringLiteral("lineEdit_Mid")), QStringLiteral("300.0"));
    const QList<QByteArray> frames = bench.transmitter->requests();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(commandAndData(frames.at(0)).toHex(' '), hex("03 0e 000000 01 00 02 07d0 0834 0802 0000").toHex(' '));
    QCOMPARE(commandAndData(frames.at(1)).toHex(' '), hex("02 00").toHex(' '));
    // The whole write and read-back report a single status.
    QCOMPARE(bench.labelAtStatus, QStringList({Idle}));
    QVERIFY(!bench.link()->IsOpen());
    QVERIFY(bench.catcher.warnings.isEmpty());
}

void TestMainWindowRequests::realTimeRequestEndsMonitoring_data()
{
    // Reply delays in milliseconds for the monitoring and the read answers, applied by setReply's
    // third argument.
    QTest::addColumn<int>("monitoringReplyDelayMs");
    QTest::addColumn<int>("readReplyDelayMs");
    QTest::newRow("during the countdown to the next frame") << 0 << 0;
    // Behind a HART modem a reply comes hundreds of milliseconds after its
    // frame: the monitoring reply arrives after the read's frame went out.
    QTest::newRow("between a frame and its late answer") << 300 << 600;
    // The late monitoring reply comes first and the read's answer follows
    // within one gathering of the reply bytes.
    QTest::newRow("answer right behind a late monitoring reply") << 400 << 200;
}

void TestMainWindowRequests::realTimeRequestEndsMonitoring()
{
    QFETCH(int, monitoringReplyDelayMs);
    QFETCH(int, readReplyDelayMs);

    Bench bench;
    QVERIFY(bench.ready());
    // Each command has its own reply and delay, so the order in which answers reach the port can
    // be arranged.
    bench.transmitter->setReply(1, FakeTransmitter::replyFrame(1, hex("00 07e9 2ee0 08cd")), monitoringReplyDelayMs);
    bench.transmitter->setReply(2, FakeTransmitter::replyFrame(2, hex("000000 00 00 01 07d0 0834 0802")),
                                readReplyDelayMs);

    bench.press(QStringLiteral("pushButton_MonitoringStart"));
    // Right after a monitoring reply: the next frame is four ticks away.
    QTRY_COMPARE_WITH_TIMEOUT(bench.labelAtStatus, QStringList({Monitoring}), 5000);
    // With delayed replies the next monitoring frame is awaited, so the read is pressed while that
    // frame is still unanswered.
    if (monitoringReplyDelayMs > 0)
        QVERIFY(bench.transmitter->waitForRequests(2, 3000));
    // Requests written before the read press are left out of the frame check below.
    const int before = bench.transmitter->requests().size();
    bench.labelAtStatus.clear();

    bench.press(QStringLiteral("pushButton_ReadConfigure"));
    // The click ends monitoring at once with one status leaving Idle, before any byte of the read
    // is written.
    QCOMPARE(bench.labelAtStatus, QStringList({Idle}));
    QCOMPARE(bench.label()->text(), Busy);
    // Usp 100.0 comes from the read reply's 0834, so it proves the read answer was decoded even
    // when a late monitoring reply came first.
    QTRY_COMPARE_WITH_TIMEOUT(bench.shown(QStringLiteral("lineEdit_Usp")), QStringLiteral("100.0"), 5000);
    QCOMPARE(bench.label()->text(), Idle);

    QTest::qWait(1300);
    // The finished read adds a second Idle status; a late monitoring reply must not report
    // Monitoring again.
    QCOMPARE(bench.labelAtStatus, QStringList({Idle, Idle}));
    const QList<QByteArray> frames = bench.transmitter->requests().mid(before);
    // After the read press only the read request went out; monitoring did not resume.
    QCOMPARE(frames.size(), 1);
    QCOMPARE(commandAndData(frames.first()).toHex(' '), hex("02 00").toHex(' '));
    QVERIFY(!linkTimersRunning(bench.window));
    QVERIFY(bench.catcher.warnings.isEmpty());
}

// Creates the application object and runs every test slot. The moc include that follows is needed
// because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(TestMainWindowRequests)
#include "tst_mainwindow_requests.moc"
