#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

class Hart_serial;
class QSocketNotifier;

// Bytes given as hex digits; blanks between them are ignored.
QByteArray hex(const char *digits);

// The link's 250 ms and 5 ms ticks, run by hand.
void runSendTicks(Hart_serial &link, int count = 1);
void runReceiveTicks(Hart_serial &link, int count);

// Sets HART_PORT_DIR to a fresh temporary folder for its lifetime (restores the old value after).
class PortDirectory
{
public:
    PortDirectory();
    ~PortDirectory();
    PortDirectory(const PortDirectory &) = delete;
    PortDirectory &operator=(const PortDirectory &) = delete;

    QString path() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldValue;
    bool m_hadValue = false;
};

// A transmitter on a pseudo-terminal: the slave end is linked as COMn in a folder, the link opens it
// like a serial device. Records every byte the link writes and answers with scripted reply bytes.
// Replies are chosen, and written unless delayed, before requestReceived is emitted for the frame
// they answer.
class FakeTransmitter : public QObject
{
    Q_OBJECT

public:
    FakeTransmitter(const QString &portDir, int portNumber, QObject *parent = nullptr);
    ~FakeTransmitter() override;

    bool isValid() const;
    QString linkPath() const;       // <portDir>/COM<n>
    QString devicePath() const;     // the pty slave, e.g. /dev/pts/7

    QByteArray written() const;     // every byte received from the link so far
    QList<QByteArray> requests() const;  // the complete request frames received so far, split
    void clearWritten();            // forget written bytes and frames
    bool waitForRequests(int count, int timeoutMs = 3000);  // spins the event loop until requests().size() >= count
    bool waitForBytes(int count, int timeoutMs = 3000);     // same for written().size()

    void sendBytes(const QByteArray &bytes);          // write raw bytes to the link now (nothing after closeMaster)
    // Answer every later request frame with this command byte, `delayMs` after the frame came in.
    void setReply(int command, const QByteArray &bytes, int delayMs = 0);
    void queueReply(const QByteArray &bytes);        // answer the next request frame (any command) once; comes before setReply's
                                                     // (an empty queued answer leaves that frame unanswered)
    void clearReplies();
    void closeMaster();                               // the device disappears: hang-up for the link

    // A correct reply: `preambles` x FF, delimiter, the device address, command, byte count
    // 2 + data.size(), the two status bytes, data, XOR check byte over delimiter..last data byte.
    static QByteArray replyFrame(int command, const QByteArray &data, int preambles = 5,
                                 quint8 delimiter = 0x86, quint8 status0 = 0, quint8 status1 = 0);

signals:
    void requestReceived(const QByteArray &frame);

private:
    void onMasterReadable();
    void onMasterWritable();
    void splitFrames();
    void answer(const QByteArray &frame);
    void flushOutput();
    void stopWatching();

    int m_master = -1;
    int m_slave = -1;
    QString m_linkPath;
    QString m_devicePath;
    bool m_linked = false;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;

    QByteArray m_written;
    QByteArray m_pending;       // bytes not yet part of a complete frame
    QList<QByteArray> m_requests;
    QByteArray m_output;        // reply bytes the master could not take yet
    QList<QByteArray> m_queued;
    struct Reply
    {
        QByteArray bytes;
        int delayMs = 0;
    };
    QMap<int, Reply> m_replies;
};
