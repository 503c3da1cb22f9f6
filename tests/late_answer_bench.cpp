// Times a configuration read pressed during monitoring, against a transmitter
// on a pty that answers each frame 300 to 700 ms late, as behind a HART modem.
//
//   late_answer_bench [runs] [seed]
//
// Prints one line per run (press to the answer shown) and a summary.

#include "fake_transmitter.h"
#include "mainwindow.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

const QByteArray MonitoringData = hex("00 07e9 2ee0 08cd");
const QByteArray ConfigurationData = hex("000000 00 00 01 07d0 0834 0802");
const QString ShownUpperLimit = QStringLiteral("100.0");

} // namespace

int main(int argc, char *argv[])
{
    // Uses the offscreen platform only when the caller has not chosen one, so the bench also runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useTemporarySettings();
    QApplication app(argc, argv);
    // The first argument sets the number of runs, 29 if absent; the second seeds the generator, 1
    // if absent, so the same seed replays the same delays and press times.
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 29;
    QRandomGenerator random(argc > 2 ? QByteArray(argv[2]).toUInt() : 1);

    PortDirectory directory;
    // The transmitter's COM3 link goes into the temporary folder that PortDirectory has put in
    // HART_PORT_DIR.
    FakeTransmitter transmitter(directory.path(), 3);
    WarningCatcher catcher;
    MainWindow window;
    window.show();
    auto *status = window.findChild<QLabel *>(QStringLiteral("label_Status"));
    auto *upperLimit = window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Usp"));
    auto *start = window.findChild<QAbstractButton *>(QStringLiteral("pushButton_MonitoringStart"));
    auto *read = window.findChild<QAbstractButton *>(QStringLiteral("pushButton_ReadConfigure"));

    QList<qint64> times;
    for (int run = 1; run <= runs; ++run) {
        // bounded's upper end is exclusive, so each reply delay falls in 300 to 700 ms and the
        // press comes 0 to 1499 ms after monitoring starts.
        const int monitoringDelay = random.bounded(300, 701);
        const int readDelay = random.bounded(300, 701);
        const int pressAfter = random.bounded(0, 1500);
        transmitter.setReply(1, FakeTransmitter::replyFrame(1, MonitoringData), monitoringDelay);
        transmitter.setReply(2, FakeTransmitter::replyFrame(2, ConfigurationData), readDelay);
        // With the field cleared, the wait below can end only once this run's configuration reply
        // has been shown, not a leftover from the previous run.
        upperLimit->clear();

        start->click();
        if (!QTest::qWaitFor([&] { return status->text() == WindowText::Monitoring; }, 10000)) {
            std::fprintf(stderr, "run %d: monitoring did not start\n", run);
            return 1;
        }
        QTest::qWait(pressAfter);

        // Only the time from the press to the shown upper limit is measured; monitoring start-up
        // is not included.
        QElapsedTimer clock;
        clock.start();
        read->click();
        if (!QTest::qWaitFor([&] { return upperLimit->text() == ShownUpperLimit; }, 40000)) {
            std::fprintf(stderr, "run %d: no answer shown\n", run);
            return 1;
        }
        times << clock.elapsed();
        std::printf("run %2d  monitoring reply %3d ms  read reply %3d ms  pressed %4d ms in  shown after %5lld ms\n",
                    run, monitoringDelay, readDelay, pressAfter, times.last());
        std::fflush(stdout);
    }

    // After sorting, the middle element is the median: with 29 runs, index 14 is the 15th
    // smallest, and the last element is the slowest.
    std::sort(times.begin(), times.end());
    const auto slow = std::count_if(times.begin(), times.end(), [](qint64 ms) { return ms > 2000; });
    std::fflush(stderr);
    std::printf("%d runs: median %lld ms, slowest %lld ms, %lld over 2 s; %d warnings\n", runs,
                times.at(times.size() / 2), times.last(), qint64(slow), int(catcher.warnings.size()));
    return 0;
}
