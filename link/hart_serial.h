#pragma once

#include "hart_records.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class QTimer;

// The HART link: frames requests on a 250 ms tick, gathers and checks
// replies on a 5 ms tick, retries and gives up, and reports by signals.
class Hart_serial : public QObject
{
    Q_OBJECT

public:
    explicit Hart_serial(QObject *parent = nullptr);
    ~Hart_serial() override;

    bool OpenSerial(QString name);
    bool TestSerial(QString name);
    bool IsOpen();
    void SendCommand(HartRequest request);
    void StopCommand();
    static quint8 CheckSum(const quint8 *bytes, int length);

    // A frame has been written and its transaction has not ended.
    bool inFlight = false;

signals:
    void ValueUpdate(HartValue value);
    void SendStatus(int status);

public slots:
    void onReadyReadSerial();
    void onTimerTimeout();
    void onTimerTimeout1();

private:
    bool openPort(const QString &name);
    void onSerialError(QSerialPort::SerialPortError error);
    void armCommand(int command);
    bool awaitingReply() const;

    QTimer *timer = nullptr;
    QTimer *timer1 = nullptr;
    QSerialPort *serial = nullptr;
    int rxState = 0;
    int rxTicks = 0;
    bool pending = false;
    QByteArray txBuffer;
    // What followed another command's frame in a read: the next read starts with it.
    QByteArray carriedBytes;
    HartRequest request;
    HartValue replyValue;
    int sendCountdown = 0;
    int waitTicks = 0;
    int tries = 0;
};
