/*
 * Test fixture that stands in for a HART device on a pseudo-terminal. The link opens the slave
 * side through a COMn symlink in the folder that HART_PORT_DIR names, while the fixture reads and
 * writes the master side. Incoming bytes are kept whole in m_written and are also cut into request
 * frames by splitFrames; each frame is recorded, answered from queued or per-command replies, then
 * announced. Replies leave through a buffered writer that hands off to a write notifier whenever
 * the master would block. PortDirectory points HART_PORT_DIR at a temporary folder for its
 * lifetime, and the tick helpers drive the link's timer slots by hand.
 */
#include "fake_transmitter.h"

#include "hart_serial.h"

#include <QDebug>
#include <QFile>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char PortDirVariable[] = "HART_PORT_DIR";
// Five 0xFF preambles and the 0x82 delimiter, the same opening that buildRequest writes.
const QByteArray RequestHeader = QByteArray(5, char(0xFF)) + char(0x82);
// Index 11 is the command and 12 the count. The overhead of 14 is the 13 bytes up to and including
// the count, plus the check byte.
constexpr int RequestCountIndex = 12;
constexpr int RequestOverhead = 14;
constexpr quint8 Address[] = { 0x11, 0xC8, 0x4C, 0x80, 0x12 };

// ORs in the given status flags and always adds close-on-exec; the result is true only if all four
// fcntl calls succeed.
bool setFlags(int fd, int statusFlags)
{
    const int status = ::fcntl(fd, F_GETFL);
    const int descriptor = ::fcntl(fd, F_GETFD);
    return status >= 0 && descriptor >= 0
        && ::fcntl(fd, F_SETFL, status | statusFlags) == 0
        && ::fcntl(fd, F_SETFD, descriptor | FD_CLOEXEC) == 0;
}

// Resets fd to -1, so a second call does nothing.
void closeDescriptor(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// Calls the slots directly, so tests advance the link without real timers.
void runSendTicks(Hart_serial &link, int count)
{
    for (int i = 0; i < count; ++i)
        link.onTimerTimeout();
}

void runReceiveTicks(Hart_serial &link, int count)
{
    for (int i = 0; i < count; ++i)
        link.onTimerTimeout1();
}

// Records whether the variable was set at all, so the destructor can tell an empty value from an
// absent one.
PortDirectory::PortDirectory()
    : m_oldValue(qgetenv(PortDirVariable))
    , m_hadValue(qEnvironmentVariableIsSet(PortDirVariable))
{
    if (!m_dir.isValid())
        qWarning("PortDirectory: no temporary folder: %s", qPrintable(m_dir.errorString()));
    qputenv(PortDirVariable, QFile::encodeName(m_dir.path()));
}

PortDirectory::~PortDirectory()
{
    if (m_hadValue)
        qputenv(PortDirVariable, m_oldValue);
    else
        qunsetenv(PortDirVariable);
}

QString PortDirectory::path() const
{
    return m_dir.path();
}

FakeTransmitter::FakeTransmitter(const QString &portDir, int portNumber, QObject *parent)
    : QObject(parent)
    , m_linkPath(portDir + QStringLiteral("/COM%1").arg(portNumber))
{
    // Closes both descriptors, which leaves isValid false.
    const auto fail = [this](const char *step) {
        qWarning("FakeTransmitter: %s failed: %s", step, std::strerror(errno));
        closeDescriptor(m_slave);
        closeDescriptor(m_master);
    };

    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) {
        fail("posix_openpt");
        return;
    }
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        fail("grantpt/unlockpt");
        return;
    }
    const char *slaveName = ::ptsname(m_master);
    if (!slaveName) {
        fail("ptsname");
        return;
    }
    m_devicePath = QFile::decodeName(slaveName);

    // Held open for the fixture's lifetime: the master never sees the last
    // slave close, however often the link closes and reopens its port.
    m_slave = ::open(slaveName, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slave < 0) {
        fail("open slave");
        return;
    }
    // Raw mode stops the line discipline from translating or echoing bytes such as 0xFF and
    // carriage returns.
    termios raw{};
    if (::tcgetattr(m_slave, &raw) != 0) {
        fail("tcgetattr");
        return;
    }
    ::cfmakeraw(&raw);
    if (::tcsetattr(m_slave, TCSANOW, &raw) != 0) {
        fail("tcsetattr");
        return;
    }
    // The master becomes non-blocking so the read and write loops stop at EAGAIN; the slave only
    // gains close-on-exec.
    if (!setFlags(m_master, O_NONBLOCK) || !setFlags(m_slave, 0)) {
        fail("fcntl");
        return;
    }

    // m_linked is set only after this succeeds, so the destructor removes only a link it created.
    if (::symlink(slaveName, QFile::encodeName(m_linkPath).constData()) != 0) {
        fail("symlink");
        return;
    }
    m_linked = true;

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &FakeTransmitter::onMasterReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // Stays off until flushOutput meets a full master.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &FakeTransmitter::onMasterWritable);
}

FakeTransmitter::~FakeTransmitter()
{
    // The notifiers go before the descriptor they watch is closed.
    stopWatching();
    closeDescriptor(m_master);
    closeDescriptor(m_slave);
    if (m_linked)
        ::unlink(QFile::encodeName(m_linkPath).constData());
}

bool FakeTransmitter::isValid() const
{
    return m_master >= 0 && m_linked;
}

QString FakeTransmitter::linkPath() const
{
    return m_linkPath;
}

QString FakeTransmitter::devicePath() const
{
    return m_devicePath;
}

QByteArray FakeTransmitter::written() const
{
    return m_written;
}

QList<QByteArray> FakeTransmitter::requests() const
{
    return m_requests;
}

// Also drops any partial frame held in m_pending.
void FakeTransmitter::clearWritten()
{
    m_written.clear();
    m_pending.clear();
    m_requests.clear();
}

bool FakeTransmitter::waitForRequests(int count, int timeoutMs)
{
    // qWaitFor keeps processing events, so the notifiers fire while it waits.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

bool FakeTransmitter::waitForBytes(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_written.size() >= count; }, timeoutMs);
}

void FakeTransmitter::sendBytes(const QByteArray &bytes)
{
    // Once closeMaster has run, bytes sent are silently dropped.
    if (m_master < 0)
        return;
    m_output.append(bytes);
    flushOutput();
}

void FakeTransmitter::setReply(int command, const QByteArray &bytes, int delayMs)
{
    // Replaces any earlier reply for the same command.
    m_replies.insert(command, {bytes, delayMs});
}

void FakeTransmitter::queueReply(const QByteArray &bytes)
{
    m_queued.append(bytes);
}

void FakeTransmitter::clearReplies()
{
    m_queued.clear();
    m_replies.clear();
}

void FakeTransmitter::closeMaster()
{
    stopWatching();
    m_output.clear();
    closeDescriptor(m_master);
}

// Negative preambles count as 0. Example: command 1 with 7 data bytes carries a count byte of 9,
// and the check covers everything from the delimiter through the data.
QByteArray FakeTransmitter::replyFrame(int command, const QByteArray &data, int preambles,
                                       quint8 delimiter, quint8 status0, quint8 status1)
{
    QByteArray frame(qMax(preambles, 0), char(0xFF));
    const int start = frame.size();
    frame.append(char(delimiter));
    frame.append(reinterpret_cast<const char *>(Address), sizeof(Address));
    frame.append(char(command));
    frame.append(char(2 + data.size()));
    frame.append(char(status0));
    frame.append(char(status1));
    frame.append(data);
    quint8 check = 0;
    for (int i = start; i < frame.size(); ++i)
        check ^= quint8(frame.at(i));
    frame.append(char(check));
    return frame;
}

void FakeTransmitter::onMasterReadable()
{
    char chunk[512];
    // Reads until EAGAIN, so one activation takes everything available.
    for (;;) {
        const ssize_t got = ::read(m_master, chunk, sizeof(chunk));
        if (got > 0) {
            m_written.append(chunk, int(got));
            m_pending.append(chunk, int(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // EIO or end of file: the notifier would fire for ever.
        qWarning("FakeTransmitter: reading the master failed: %s", got < 0 ? std::strerror(errno) : "end of file");
        m_readNotifier->setEnabled(false);
        break;
    }
    splitFrames();
}

void FakeTransmitter::onMasterWritable()
{
    flushOutput();
}

void FakeTransmitter::splitFrames()
{
    for (;;) {
        const int start = m_pending.indexOf(RequestHeader);
        if (start < 0) {
            // Keep a tail that may still grow into a header.
            m_pending = m_pending.right(RequestHeader.size() - 1);
            return;
        }
        // Bytes before a header are discarded.
        m_pending.remove(0, start);
        if (m_pending.size() <= RequestCountIndex)
            return;
        // Example: a count byte of 14 gives a frame of 28 bytes.
        const int length = RequestOverhead + quint8(m_pending.at(RequestCountIndex));
        if (m_pending.size() < length)
            return;
        const QByteArray frame = m_pending.left(length);
        m_pending.remove(0, length);
        m_requests.append(frame);
        answer(frame);
        emit requestReceived(frame);
    }
}

void FakeTransmitter::answer(const QByteArray &frame)
{
    const int command = quint8(frame.at(RequestCountIndex - 1));
    // Queued replies go out first, each used once and in order, whatever command was asked;
    // per-command replies are used only when the queue is empty.
    if (!m_queued.isEmpty()) {
        sendBytes(m_queued.takeFirst());
        return;
    }
    const auto reply = m_replies.constFind(command);
    if (reply == m_replies.constEnd())
        return;
    if (reply->delayMs > 0)
        QTimer::singleShot(reply->delayMs, this, [this, bytes = reply->bytes] { sendBytes(bytes); });
    else
        sendBytes(reply->bytes);
}

void FakeTransmitter::flushOutput()
{
    while (!m_output.isEmpty()) {
        const ssize_t put = ::write(m_master, m_output.constData(), size_t(m_output.size()));
        if (put > 0) {
            // A partial write removes only the bytes actually written.
            m_output.remove(0, int(put));
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        qWarning("FakeTransmitter: writing the master failed: %s", std::strerror(errno));
        // Any other failure discards the pending output, which ends the loop.
        m_output.clear();
    }
    // The notifier is null after stopWatching, for example once closeMaster has run.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void FakeTransmitter::stopWatching()
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
}
