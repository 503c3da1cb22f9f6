#include "hart_serial.h"

#include "hart_frame.h"
#include "serial_port_name.h"

#include <QTimer>

#include <utility>

namespace {

constexpr int SendTickMs = 250;
constexpr int ReceiveTickMs = 5;
constexpr int TicksPerTry = 40;
constexpr int MaxTries = 3;
constexpr int ReArmTicks = 4;
constexpr int ReadDelayTicks = 40;

enum Status { MonitoringGivenUp = 1, Idle = 2, MonitoringData = 3, ReadingGivenUp = 10 };

} // namespace

Hart_serial::Hart_serial(QObject *parent)
    : QObject(parent)
    , timer(new QTimer(this))
    , timer1(new QTimer(this))
    , serial(new QSerialPort(this))
{
    connect(serial, &QSerialPort::readyRead, this, &Hart_serial::onReadyReadSerial);
    connect(serial, &QSerialPort::errorOccurred, this, &Hart_serial::onSerialError);
    connect(timer, &QTimer::timeout, this, &Hart_serial::onTimerTimeout);
    connect(timer1, &QTimer::timeout, this, &Hart_serial::onTimerTimeout1);
}

// The port is a child: destroying the link closes it and frees its lock.
Hart_serial::~Hart_serial() = default;

bool Hart_serial::OpenSerial(QString name)
{
    if (!openPort(name))
        return false;

    serial->setBaudRate(QSerialPort::Baud9600);
    serial->setParity(QSerialPort::NoParity);
    serial->setDataBits(QSerialPort::Data8);
    serial->setStopBits(QSerialPort::OneStop);
    serial->setFlowControl(QSerialPort::NoFlowControl);

    if (!serial->isOpen())
        return false;
    timer->start(SendTickMs);
    timer1->start(ReceiveTickMs);
    return true;
}

bool Hart_serial::TestSerial(QString name)
{
    const bool opened = openPort(name);
    if (serial->isOpen())
        serial->close();
    return opened;
}

// Closes the port if it is open, then opens the named one read-write.
bool Hart_serial::openPort(const QString &name)
{
    if (serial->isOpen())
        serial->close();
    const QString device = systemPortName(name);
    if (!systemPortPresent(device))
        return false;
    serial->setPortName(device);
    return serial->open(QIODevice::ReadWrite);
}

bool Hart_serial::IsOpen()
{
    return serial->isOpen();
}

void Hart_serial::SendCommand(HartRequest newRequest)
{
    request = newRequest;
    sendCountdown = 0;
    pending = true;
    tries = 0;
    waitTicks = 0;
}

void Hart_serial::StopCommand()
{
    inFlight = false;
    pending = false;
    waitTicks = 0;
    tries = 0;
    request.command = -1;
    if (serial->isOpen())
        serial->close();
    timer->stop();
    timer1->stop();
    emit SendStatus(Idle);
}

quint8 Hart_serial::CheckSum(const quint8 *bytes, int length)
{
    return HartFrame::checkSum(bytes, length);
}

void Hart_serial::onReadyReadSerial()
{
    if (rxState <= 0) {
        rxTicks = 0;
        rxState = 1;
    }
}

void Hart_serial::onTimerTimeout()
{
    bool write = false;

    if (inFlight && ++waitTicks == TicksPerTry) {
        waitTicks = 0;
        if (++tries < MaxTries) {
            write = true;
        } else {
            const int abandoned = request.command;
            StopCommand();
            emit SendStatus(abandoned == 1 ? MonitoringGivenUp : ReadingGivenUp);
        }
    }

    if (sendCountdown > 0)
        --sendCountdown;
    if (sendCountdown == 0) {
        sendCountdown = -1;
        if (pending) {
            pending = false;
            if (request.command >= 0) {
                txBuffer = HartFrame::buildRequest(request);
                if (txBuffer.isEmpty()) {
                    StopCommand();
                } else {
                    tries = 0;
                    inFlight = true;
                    write = true;
                }
            }
        }
    }

    if (!write)
        return;
    waitTicks = 0;
    // A vanished device leaves the port closed; the try then runs out unanswered.
    if (!serial->isOpen())
        return;
    // Nothing that arrived before this frame can answer it.
    serial->clear(QSerialPort::Input);
    carriedBytes.clear();
    rxState = 0;
    rxTicks = 0;
    // Clearing a device that has just vanished fails, and the failure closes the port.
    if (serial->isOpen())
        serial->write(txBuffer);
}

void Hart_serial::onTimerTimeout1()
{
    if (rxState != 1 || ++rxTicks < ReadDelayTicks)
        return;
    rxTicks = 0;

    QByteArray read = std::exchange(carriedBytes, QByteArray());
    // A port closed after a lost device has nothing to read.
    if (serial->isOpen())
        read += serial->readAll();
    if (!awaitingReply()) {
        rxState = 0;
        return;
    }

    const HartFrame::ReplyScan reply = HartFrame::scanReply(read);
    switch (reply.verdict) {
    case HartFrame::ReplyVerdict::NoDelimiter:
        return;
    case HartFrame::ReplyVerdict::TooShort:
    case HartFrame::ReplyVerdict::NotLongFrame:
        rxState = 0;
        return;
    case HartFrame::ReplyVerdict::FailedCheck:
        waitTicks = TicksPerTry - 1;
        rxState = 0;
        return;
    case HartFrame::ReplyVerdict::Accepted:
        rxState = 0;
        // Another command's frame is no answer to this one, but what came
        // behind it may be: gather it again with whatever follows.
        if (reply.command != request.command) {
            carriedBytes = read.mid(reply.frameEnd);
            if (!carriedBytes.isEmpty())
                rxState = 1;
            return;
        }
        break;
    }

    const bool hasValue = HartFrame::fillReplyValue(replyValue, reply.command, reply.data);
    switch (reply.command) {
    case 1:
        emit ValueUpdate(replyValue);
        emit SendStatus(MonitoringData);
        armCommand(1);
        break;
    case 2:
    case 4:
        emit ValueUpdate(replyValue);
        StopCommand();
        break;
    case 3:
        armCommand(2);
        break;
    default:
        StopCommand();
        if (hasValue)
            emit ValueUpdate(replyValue);
        break;
    }
}

void Hart_serial::onSerialError(QSerialPort::SerialPortError error)
{
    // Qt keeps a vanished device open and repeats the error endlessly.
    const bool lost = error == QSerialPort::ReadError || error == QSerialPort::WriteError
                      || error == QSerialPort::ResourceError;
    if (lost && serial->isOpen())
        serial->close();
}

// From a frame's write until its answer is taken or the transaction ends.
bool Hart_serial::awaitingReply() const
{
    return inFlight && !pending;
}

void Hart_serial::armCommand(int command)
{
    pending = true;
    sendCountdown = ReArmTicks;
    request.command = command;
    waitTicks = 0;
    tries = 0;
}
