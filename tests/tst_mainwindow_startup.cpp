/*
 * Tests how MainWindow starts and shuts down against fake transmitters linked as numbered serial
 * ports. The checks cover its idle state, its fixed layout, the port list it builds, how the saved
 * port setting is read at start and written at shut-down, and the warnings it shows. Each test
 * makes a Start, which creates the transmitters and the warning catcher before build() constructs
 * the window, so the window's port scan sees them. The test then drives the window with clicks and
 * keys and checks the status label, the link object, the traffic each transmitter received and the
 * warnings caught. init clears the settings before every test, so a saved port exists only where a
 * test writes one.
 */
#include "fake_transmitter.h"
#include "hart_frame.h"
#include "hart_serial.h"
#include "mainwindow.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace WindowText;

namespace {

// Settings key of the selected port name; tests write it before build() and read it back after
// shutDown().
const QString PortKey = QStringLiteral("SerialPort");

// Reply bodies given for command 2 here and command 1 below, used by the round-trip and monitoring
// tests.
const QByteArray ConfigurationData = QByteArray::fromHex("000000 01 00 02 07d0 0834 0802");
const QByteArray MonitoringData = QByteArray::fromHex("00 0834 2ee0 0bb8");

// Aborts the whole run through qFatal when the named child is missing, so a renamed widget stops
// the tests at once instead of dereferencing null.
template<class T>
T *widget(MainWindow &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

QString statusText(MainWindow &window)
{
    return widget<QLabel>(window, "label_Status")->text();
}

QComboBox *portList(MainWindow &window)
{
    return widget<QComboBox>(window, "comboBox_SerialPort");
}

QStringList entries(QComboBox *list)
{
    // Texts are kept in list order, so comparing them also checks the order in which the window
    // sorted the ports.
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

void click(MainWindow &window, const char *name)
{
    QTest::mouseClick(widget<QAbstractButton>(window, name), Qt::LeftButton);
}

// Builds the frame expected for a command with every other request field at its default, for
// comparing against what a transmitter received.
QByteArray frameOf(int command)
{
    HartRequest request;
    request.command = command;
    return HartFrame::buildRequest(request);
}

// Transmitters linked as the given port numbers, a warning catcher and the window.
// The window is declared last so that it goes first, while its ports still exist.
class Start
{
public:
    // One transmitter per number, in the given order, inside the temporary directory; an empty
    // list links none, which is how the no-port tests start.
    explicit Start(const QList<int> &ports = {})
    {
        for (int number : ports)
            transmitters.push_back(std::make_unique<FakeTransmitter>(directory.path(), number));
    }

    // The window is constructed only here, after the transmitters and the catcher exist, so its
    // port scan and any startup warning happen inside this call.
    MainWindow &build()
    {
        window = std::make_unique<MainWindow>();
        return *window;
    }

    // Tests read the saved port right after this call, so they expect the setting to be written
    // while the window is destroyed.
    void shutDown() { window.reset(); }

    // at() throws on a bad index instead of reading past the vector.
    FakeTransmitter &transmitter(int index = 0) { return *transmitters.at(size_t(index)); }

    // True for an empty list too; checked before build() so a failed setup is not mistaken for a
    // window fault.
    bool transmittersValid() const
    {
        return std::all_of(transmitters.begin(), transmitters.end(),
                           [](const std::unique_ptr<FakeTransmitter> &t) { return t->isValid(); });
    }

    // Declared first so it is destroyed last, after the transmitters that live in it.
    PortDirectory directory;
    std::vector<std::unique_ptr<FakeTransmitter>> transmitters;
    // Exists before build(), so a warning raised during construction is caught.
    WarningCatcher catcher;
    std::unique_ptr<MainWindow> window;
};

// Every warning box of the window looks the same apart from its text.
bool wellFormed(const QList<Warning> &warnings)
{
    for (const Warning &warning : warnings) {
        if (warning.caption != Title || warning.icon != QMessageBox::Warning
            || warning.buttons != QMessageBox::StandardButtons(QMessageBox::Ok) || !warning.okIsDefault
            || !warning.parentIsWindow) {
            // Logs the first mismatching box before failing, since the caller's QVERIFY only
            // reports false.
            qWarning() << "malformed warning box:" << warning.caption << warning.text << warning.icon
                       << warning.buttons << warning.okIsDefault << warning.parentIsWindow;
            return false;
        }
    }
    return true;
}

} // namespace

// Each private slot is a test; QTest runs initTestCase once, init before every test, and feeds
// each _data table row by row to the slot of the same name.
class TestMainWindowStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startsIdleWithWaitingStatus();
    void fixedWindowShowsEveryControl();
    void portListHoldsThePortsThatOpen_data();
    void portListHoldsThePortsThatOpen();
    void savedPortAtStartAndShutDown_data();
    void savedPortAtStartAndShutDown();
    void noPortWarnsOnce();
    void portIsSavedAtShutDownOnly();
    void emptyListKeepsThePortSavedBefore();
    void eachClickRunsItsSlotOnce_data();
    void eachClickRunsItsSlotOnce();
    void linkSignalsReachTheWindowBeforeEmitReturns();
    void readConfigurationRoundTrip();
    void closingWhileMonitoringSendsNothingMore();
};

void TestMainWindowStartup::initTestCase()
{
    // Set up once for the run; init then empties the settings before each test.
    useTemporarySettings();
}

void TestMainWindowStartup::init()
{
    clearSettings();
}

void TestMainWindowStartup::startsIdleWithWaitingStatus()
{
    // One linked port means the window finds a port and raises no warning at start.
    Start start({3});
    QVERIFY(start.transmittersValid());
    MainWindow &window = start.build();

    QVERIFY(!window.isVisible());
    QCOMPARE(statusText(window), Idle);
    QCOMPARE(window.windowTitle(), Title);
    // The trim button starts with its enter label.
    QCOMPARE(widget<QAbstractButton>(window, "pushButton_Current_In")->text(), QStringLiteral("进入校准"));

    // Exactly one link is a child of the window, so linkOf can only return the link the window
    // uses.
    QCOMPARE(window.findChildren<Hart_serial *>().size(), 1);
    Hart_serial *link = linkOf(window);
    QVERIFY(!link->IsOpen());
    QVERIFY(!link->inFlight);
    QVERIFY(!linkTimersRunning(window));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(statusText(window), Idle);

    // Not calibrating: the trim controls send nothing and open nothing.
    click(window, "pushButton_Current_Add");
    click(window, "pushButton_Current_Sub");
    click(window, "radioButton_20mA");
    click(window, "radioButton_4mA");
    QVERIFY(!link->IsOpen());
    QVERIFY(!linkTimersRunning(window));
    // The wait gives any delayed write time to reach the transmitter before its buffer is checked.
    QTest::qWait(300);
    QVERIFY(start.transmitter().written().isEmpty());
    QCOMPARE(statusText(window), Idle);
    QVERIFY(start.catcher.warnings.isEmpty());
}

void TestMainWindowStartup::fixedWindowShowsEveryControl()
{
    Start start({3});
    MainWindow &window = start.build();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Equal minimum and maximum sizes fix the window, so the resize 50 px larger each way must
    // leave it at that size.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(window.width() >= 621 && window.height() >= 454);
    window.resize(window.width() + 50, window.height() + 50);
    QCOMPARE(window.size(), window.minimumSize());

    // The platform's fonts and style must not squeeze a control out of sight.
    const QList<QWidget *> all = window.findChildren<QWidget *>();
    int controls = 0;
    for (QWidget *control : all) {
        if (!qobject_cast<QAbstractButton *>(control) && !qobject_cast<QComboBox *>(control)
            && !qobject_cast<QLineEdit *>(control))
            continue;
        if (!control->isVisibleTo(&window))
            continue;
        ++controls;
        // Height must reach the size hint; width need only reach the smaller of the hint and the
        // maximum width, so a control capped narrower than its hint still passes.
        QVERIFY2(control->height() >= control->minimumSizeHint().height(),
                 qPrintable(QStringLiteral("%1 is %2 px high").arg(control->objectName()).arg(control->height())));
        QVERIFY2(control->width() >= qMin(control->minimumSizeHint().width(), control->maximumWidth()),
                 qPrintable(QStringLiteral("%1 is %2 px wide").arg(control->objectName()).arg(control->width())));
    }
    // The loop skips hidden controls, so the total fails if any control is hidden or removed.
    QCOMPARE(controls, 13 + 2 + 11 + 5);
}

void TestMainWindowStartup::portListHoldsThePortsThatOpen_data()
{
    QTest::addColumn<QList<int>>("linked");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("3 and 12") << QList<int>{3, 12} << QStringList{"COM3", "COM12"};
    // The list is expected in port number order whatever the link order.
    QTest::newRow("linked in reverse") << QList<int>{12, 3} << QStringList{"COM3", "COM12"};
    // Numeric order, not text order: COM10 follows COM9, and 1 and 256 are both expected to be
    // found.
    QTest::newRow("ends of the probe") << QList<int>{256, 10, 9, 1} << QStringList{"COM1", "COM9", "COM10", "COM256"};
}

void TestMainWindowStartup::portListHoldsThePortsThatOpen()
{
    QFETCH(QList<int>, linked);
    QFETCH(QStringList, expected);

    Start start(linked);
    QVERIFY(start.transmittersValid());
    MainWindow &window = start.build();

    QCOMPARE(entries(portList(window)), expected);
    // The first entry is selected, and listing ports opens none of them.
    QCOMPARE(portList(window)->currentIndex(), 0);
    QVERIFY(!linkOf(window)->IsOpen());
    QVERIFY(start.catcher.warnings.isEmpty());
}

// A saved port that is not listed (the modem is unplugged) leaves the first
// entry selected, but only a port the user picks replaces the saved one.
void TestMainWindowStartup::savedPortAtStartAndShutDown_data()
{
    // saved is the setting before start (invalid means unset), current the expected selection,
    // keys those pressed on the list, stored the setting after shut-down.
    QTest::addColumn<QVariant>("saved");
    QTest::addColumn<QList<int>>("linked");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QVariant>("stored");

    const QList<int> untouched;
    QTest::newRow("saved and present") << QVariant("COM12") << QList<int>{3, 12} << "COM12" << untouched
                                       << QVariant("COM12");
    QTest::newRow("saved but absent") << QVariant("COM12") << QList<int>{3} << "COM3" << untouched << QVariant("COM12");
    QTest::newRow("nothing saved") << QVariant() << QList<int>{3, 12} << "COM3" << untouched << QVariant("COM3");
    QTest::newRow("empty saved") << QVariant("") << QList<int>{3, 12} << "COM3" << untouched << QVariant("COM3");
    // Matching is case-sensitive: com12 selects nothing, so COM3 stays current, and with no pick
    // the unmatched value is kept as stored.
    QTest::newRow("lower case") << QVariant("com12") << QList<int>{3, 12} << "COM3" << untouched << QVariant("com12");
    QTest::newRow("lower case, first entry") << QVariant("com3") << QList<int>{3, 12} << "COM3" << untouched
                                             << QVariant("com3");
    // COM1 matches neither COM12 nor COM3, so only whole names match.
    QTest::newRow("whole name only") << QVariant("COM1") << QList<int>{3, 12} << "COM3" << untouched
                                     << QVariant("COM1");
    QTest::newRow("with device prefix") << QVariant("\\\\.\\COM12") << QList<int>{3, 12} << "COM3" << untouched
                                        << QVariant("\\\\.\\COM12");
    QTest::newRow("saved but absent, picked with the keyboard")
        << QVariant("COM12") << QList<int>{3, 5} << "COM3" << QList<int>{Qt::Key_Down} << QVariant("COM5");
    // Down then Up ends on the first entry again, yet counts as a pick: COM3 replaces the
    // unmatched COM12.
    QTest::newRow("saved but absent, first entry picked back")
        << QVariant("COM12") << QList<int>{3, 5} << "COM3" << QList<int>{Qt::Key_Down, Qt::Key_Up} << QVariant("COM3");
    QTest::newRow("nothing saved, picked") << QVariant() << QList<int>{3, 5} << "COM3" << QList<int>{Qt::Key_Down}
                                           << QVariant("COM5");
    // COM5 is found and selected; Up moves to COM3, which is what shut-down stores.
    QTest::newRow("saved and present, another picked")
        << QVariant("COM5") << QList<int>{3, 5} << "COM5" << QList<int>{Qt::Key_Up} << QVariant("COM3");
}

void TestMainWindowStartup::savedPortAtStartAndShutDown()
{
    QFETCH(QVariant, saved);
    QFETCH(QList<int>, linked);
    QFETCH(QString, current);
    QFETCH(QList<int>, keys);
    QFETCH(QVariant, stored);

    // An invalid variant leaves the key unset, unlike the empty-string row, which writes an empty
    // value.
    if (saved.isValid())
        saveSetting(PortKey, saved);
    Start start(linked);
    QVERIFY(start.transmittersValid());
    MainWindow &window = start.build();

    QCOMPARE(portList(window)->currentText(), current);
    QVERIFY(start.catcher.warnings.isEmpty());
    // Reading does not write.
    QCOMPARE(savedSetting(PortKey), saved);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Arrow keys on the focused list move its current index one entry.
    for (int key : keys)
        QTest::keyClick(portList(window), Qt::Key(key));
    start.shutDown();
    QCOMPARE(savedSetting(PortKey), stored);
}

void TestMainWindowStartup::noPortWarnsOnce()
{
    // No transmitters, so the scan finds nothing and build() must raise exactly one warning.
    Start start;
    MainWindow &window = start.build();

    QCOMPARE(start.catcher.texts(), QStringList{NoPortAvailable});
    QVERIFY(wellFormed(start.catcher.warnings));
    QCOMPARE(portList(window)->count(), 0);
    // An empty combobox reports -1 for no selection.
    QCOMPARE(portList(window)->currentIndex(), -1);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Showing the window and letting events run must not repeat the warning.
    QTest::qWait(50);
    QCOMPARE(start.catcher.warnings.size(), 1);
    QCOMPARE(statusText(window), Idle);
    QVERIFY(!linkOf(window)->IsOpen());
}

void TestMainWindowStartup::portIsSavedAtShutDownOnly()
{
    {
        Start start({3, 12});
        MainWindow &window = start.build();
        QCOMPARE(portList(window)->currentText(), QStringLiteral("COM3"));
        QVERIFY(!savedSetting(PortKey).isValid());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(portList(window), Qt::Key_Down);
        QCOMPARE(portList(window)->currentText(), QStringLiteral("COM12"));
        QTest::qWait(50);
        // Even after events run, changing the selection alone writes no setting.
        QVERIFY(!savedSetting(PortKey).isValid());

        start.shutDown();
        QCOMPARE(savedSetting(PortKey), QVariant("COM12"));
    }

    // The next start selects it, and a choice that is never changed is stored again.
    Start next({3, 12});
    MainWindow &window = next.build();
    QCOMPARE(portList(window)->currentText(), QStringLiteral("COM12"));
    // Overwritten behind the window; shut-down must still write COM12, so the stored value comes
    // from the window's selection, not from what was read at start.
    saveSetting(PortKey, QStringLiteral("COM3"));
    next.shutDown();
    QCOMPARE(savedSetting(PortKey), QVariant("COM12"));
}

void TestMainWindowStartup::emptyListKeepsThePortSavedBefore()
{
    saveSetting(PortKey, QStringLiteral("COM7"));
    Start start;
    // With no ports nothing is selected, so shut-down must leave the earlier value alone.
    start.build();
    QCOMPARE(start.catcher.texts(), QStringList{NoPortAvailable});
    start.shutDown();
    QCOMPARE(savedSetting(PortKey), QVariant("COM7"));
}

void TestMainWindowStartup::eachClickRunsItsSlotOnce_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("calibrating");
    QTest::addColumn<QStringList>("expected");

    const QStringList portNotOpen{PortNotOpen};
    QTest::newRow("read configuration") << QByteArray("pushButton_ReadConfigure") << false << portNotOpen;
    // Some write buttons end in a warning other than PortNotOpen, so for them the port is not the
    // first thing that can fail.
    QTest::newRow("write configuration") << QByteArray("pushButton_WriteConfigure") << false << QStringList{BadUnit};
    QTest::newRow("start monitoring") << QByteArray("pushButton_MonitoringStart") << false << portNotOpen;
    // Stop warns nothing; it is checked below through a single SendStatus of 2 instead.
    QTest::newRow("stop monitoring") << QByteArray("pushButton_MonitoringStop") << false << QStringList();
    QTest::newRow("trim mode") << QByteArray("pushButton_Current_In") << false << portNotOpen;
    QTest::newRow("4 mA point") << QByteArray("radioButton_4mA") << true << portNotOpen;
    QTest::newRow("20 mA point") << QByteArray("radioButton_20mA") << true << portNotOpen;
    QTest::newRow("trim up") << QByteArray("pushButton_Current_Add") << true << portNotOpen;
    QTest::newRow("trim down") << QByteArray("pushButton_Current_Sub") << true << portNotOpen;
    QTest::newRow("shift read") << QByteArray("pushButton_PvRead") << false << portNotOpen;
    QTest::newRow("shift write") << QByteArray("pushButton_PvWrite") << false << QStringList{NoZero};
    QTest::newRow("range read") << QByteArray("pushButton_TmpRead") << false << portNotOpen;
    QTest::newRow("range write") << QByteArray("pushButton_TmpWrite") << false << QStringList{NoZero};
    QTest::newRow("direction read") << QByteArray("pushButton_CurrDirRead") << false << portNotOpen;
    QTest::newRow("direction write") << QByteArray("pushButton_CurrDirEdit") << false << portNotOpen;
}

// With no port selected every request ends in one warning of its own, so a
// slot bound twice (or not at all) shows up in the count.
void TestMainWindowStartup::eachClickRunsItsSlotOnce()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, calibrating);
    QFETCH(QStringList, expected);

    Start start({3});
    QVERIFY(start.transmittersValid());
    MainWindow &window = start.build();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Trim mode can be entered only while COM3 is still selected; monitoring is stopped afterwards
    // so the link is idle before the selection is cleared.
    if (calibrating) {
        // Trim mode is entered only through an open port.
        click(window, "pushButton_Current_In");
        QCOMPARE(widget<QAbstractButton>(window, "pushButton_Current_In")->text(), LeaveTrim);
        click(window, "pushButton_MonitoringStop");
    }
    // With no selection every request that needs the port ends in its own warning.
    portList(window)->setCurrentIndex(-1);
    QVERIFY(start.catcher.warnings.isEmpty());
    // Created after the setup clicks, so only signals from the button under test are counted.
    QSignalSpy statuses(linkOf(window), &Hart_serial::SendStatus);

    click(window, button.constData());
    // A short wait lets a queued second run of the slot or a late warning show up in the counts.
    QTest::qWait(30);

    QCOMPARE(start.catcher.texts(), expected);
    QVERIFY(wellFormed(start.catcher.warnings));
    if (button == "pushButton_MonitoringStop") {
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(statuses.first().first().toInt(), 2);
    } else {
        QVERIFY(statuses.isEmpty());
    }
    // A failed entry must leave the button at its enter label.
    if (button == "pushButton_Current_In")
        QCOMPARE(widget<QAbstractButton>(window, "pushButton_Current_In")->text(), EnterTrim);
}

// Every check follows an emit with no event loop turn, so the window's slots must run directly; a
// queued connection would fail here.
void TestMainWindowStartup::linkSignalsReachTheWindowBeforeEmitReturns()
{
    Start start({3});
    MainWindow &window = start.build();
    Hart_serial *link = linkOf(window);
    auto *status = widget<QLabel>(window, "label_Status");

    emit link->SendStatus(3);
    QCOMPARE(status->text(), Monitoring);

    // Set to Busy first, so a change back to Idle can only come from StopCommand.
    status->setText(Busy);
    link->StopCommand();
    QCOMPARE(status->text(), Idle);

    // A value for command 12 whose first data byte is 1 is expected to select index 1 of the
    // direction list.
    HartValue value;
    value.command = 12;
    value.data[0] = 1;
    QCOMPARE(widget<QComboBox>(window, "comboBox_CurrDir")->currentIndex(), 0);
    emit link->ValueUpdate(value);
    QCOMPARE(widget<QComboBox>(window, "comboBox_CurrDir")->currentIndex(), 1);

    // Status 10 is expected to raise one warning with exactly this text.
    emit link->SendStatus(10);
    QCOMPARE(start.catcher.texts(), QStringList{QStringLiteral("读取仪表数据有误.         ")});
    QVERIFY(wellFormed(start.catcher.warnings));
}

void TestMainWindowStartup::readConfigurationRoundTrip()
{
    Start start({3, 12});
    QVERIFY(start.transmittersValid());
    // Only the transmitter on COM12 has a reply, and COM12 is saved, so the request must go to the
    // saved port.
    start.transmitter(1).setReply(2, FakeTransmitter::replyFrame(2, ConfigurationData));
    saveSetting(PortKey, QStringLiteral("COM12"));
    MainWindow &window = start.build();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    click(window, "pushButton_ReadConfigure");
    // Busy is shown and the port opened within the click itself.
    QCOMPARE(statusText(window), Busy);
    QVERIFY(linkOf(window)->IsOpen());

    // Waits up to 5 s for the reply to be read and the window to return to Idle.
    QTRY_COMPARE_WITH_TIMEOUT(statusText(window), Idle, 5000);
    QCOMPARE(widget<QComboBox>(window, "comboBox_TempUnit")->currentText(), QStringLiteral("F"));
    QCOMPARE(widget<QComboBox>(window, "comboBox_Damp")->currentText(), QStringLiteral("2"));
    // The port is closed again after one read.
    QVERIFY(!linkOf(window)->IsOpen());
    // Exactly one command 2 frame went to COM12 and nothing at all to COM3.
    QCOMPARE(start.transmitter(1).requests(), QList<QByteArray>{frameOf(2)});
    QVERIFY(start.transmitter(0).written().isEmpty());
    QVERIFY(start.catcher.warnings.isEmpty());
}

void TestMainWindowStartup::closingWhileMonitoringSendsNothingMore()
{
    Start start({3});
    QVERIFY(start.transmittersValid());
    FakeTransmitter &transmitter = start.transmitter();
    transmitter.setReply(1, FakeTransmitter::replyFrame(1, MonitoringData));
    saveSetting(PortKey, QStringLiteral("COM3"));
    MainWindow &window = start.build();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<int> statuses;
    // Records each status emitted from here on, to show that none follow shut-down.
    connect(linkOf(window), &Hart_serial::SendStatus, this, [&](int status) { statuses << status; });
    // Found as saved, COM3 is stored again at shut-down, over this.
    saveSetting(PortKey, QStringLiteral("COM9"));

    click(window, "pushButton_MonitoringStart");
    QTRY_COMPARE_WITH_TIMEOUT(statusText(window), Monitoring, 5000);
    // The link is still mid-cycle when the window is closed.
    QVERIFY(linkOf(window)->inFlight);
    // The reply has been read, so every frame written so far has arrived.
    const QByteArray sent = transmitter.written();
    const QList<int> reported = statuses;
    QCOMPARE(transmitter.requests().size(), 1);

    // Closing and destroying the window must stop the cycle without emitting another status.
    window.close();
    start.shutDown();
    QCOMPARE(statuses, reported);

    // Monitoring would have written its next frame a second after the reply.
    QTest::qWait(1600);
    QCOMPARE(transmitter.written(), sent);
    QVERIFY(start.catcher.warnings.isEmpty());
    QCOMPARE(savedSetting(PortKey), QVariant("COM3"));
}

// Supplies main with the application object widgets need; the moc include compiles the Q_OBJECT
// class defined in this file.
QTEST_MAIN(TestMainWindowStartup)
#include "tst_mainwindow_startup.moc"
