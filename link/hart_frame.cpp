#include "hart_frame.h"

#include <algorithm>

namespace HartFrame {

namespace {

constexpr int AddressLength = sizeof(DeviceAddress);
constexpr int FirstDelimiterIndex = 3;
constexpr int LastDelimiterIndex = 5;
constexpr quint8 LongFrameBit = 0x80;

// Byte count n (status bytes and data) that an accepted reply must carry,
// or -1 for commands whose reply is taken with any count.
int replyByteCount(int command)
{
    switch (command) {
    case 1: return 9;
    case 2: return 14;
    case 3: return 3;
    case 4: return 7;
    case 5: return 6;
    case 11: return 6;
    case 12: return 3;
    case 13: return 3;
    default: return -1;
    }
}

// Commands whose reply's first data byte is an acknowledgement that must be 1.
bool needsAcknowledgement(int command)
{
    return command == 3 || command == 4 || command == 13;
}

} // namespace

quint8 checkSum(const quint8 *bytes, int length)
{
    quint8 sum = 0;
    for (int i = 0; i < length; ++i)
        sum ^= bytes[i];
    return sum;
}

int requestByteCount(int command)
{
    switch (command) {
    case 1: return 0;
    case 2: return 0;
    case 3: return 14;
    case 4: return 7;
    case 5: return 5;
    case 11: return 5;
    case 12: return 0;
    case 13: return 1;
    default: return -1;
    }
}

QByteArray buildRequest(const HartRequest &request)
{
    const int count = requestByteCount(request.command);
    if (count < 0)
        return {};

    QByteArray frame(PreambleCount, char(Preamble));
    frame.append(char(RequestDelimiter));
    frame.append(reinterpret_cast<const char *>(DeviceAddress), AddressLength);
    frame.append(char(quint8(request.command)));
    frame.append(char(count));
    frame.append(reinterpret_cast<const char *>(request.data), count);
    const auto *covered = reinterpret_cast<const quint8 *>(frame.constData()) + PreambleCount;
    frame.append(char(checkSum(covered, frame.size() - PreambleCount)));
    return frame;
}

ReplyScan scanReply(const QByteArray &read)
{
    ReplyScan scan;
    if (read.size() < MinReplyRead)
        return scan;

    const int stored = std::min<int>(read.size(), MaxFrameLength);
    const auto *bytes = reinterpret_cast<const quint8 *>(read.constData());

    int delimiter = 2;
    while (delimiter < stored && bytes[delimiter] == Preamble)
        ++delimiter;
    if (delimiter < FirstDelimiterIndex || delimiter > LastDelimiterIndex || delimiter >= stored) {
        scan.verdict = ReplyVerdict::NoDelimiter;
        return scan;
    }
    if (!(bytes[delimiter] & LongFrameBit)) {
        scan.verdict = ReplyVerdict::NotLongFrame;
        return scan;
    }

    scan.verdict = ReplyVerdict::FailedCheck;
    const int countIndex = delimiter + 7;
    if (countIndex >= stored)
        return scan;
    const int byteCount = bytes[countIndex];
    const int checkIndex = delimiter + 8 + byteCount;
    if (checkIndex >= stored || bytes[checkIndex] != checkSum(bytes + delimiter, 8 + byteCount))
        return scan;
    if (!std::equal(DeviceAddress, DeviceAddress + AddressLength, bytes + delimiter + 1))
        return scan;

    const int command = bytes[delimiter + 6];
    const int expectedCount = replyByteCount(command);
    if (expectedCount >= 0) {
        if (byteCount != expectedCount)
            return scan;
        if (needsAcknowledgement(command) && bytes[delimiter + 10] != 1)
            return scan;
    }

    scan.verdict = ReplyVerdict::Accepted;
    scan.command = command;
    scan.data = read.mid(delimiter + 10, std::max(byteCount - 2, 0));
    return scan;
}

bool fillReplyValue(HartValue &value, int command, const QByteArray &data)
{
    int from = 0;
    int count = 0;
    switch (command) {
    case 1: count = 7; break;
    case 2: count = 12; break;
    case 4: from = 1; count = 4; break;
    case 5:
    case 11: count = 4; break;
    case 12: count = 1; break;
    case 13: break;
    default: return false;
    }
    value.command = command;
    std::copy_n(reinterpret_cast<const quint8 *>(data.constData()) + from, count, value.data);
    return true;
}

} // namespace HartFrame
