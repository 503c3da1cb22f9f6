/*
 * Builds request frames and recognises one reply frame inside the bytes of a read, using one table
 * of per-command byte counts. buildRequest, scanReply and fillReplyValue all look commands up in
 * CommandRules through ruleFor, so a command absent from the table is never framed, is accepted as
 * a reply with any byte count, and yields no record. The check byte is an XOR computed by checkSum
 * over everything from the delimiter through the data, for requests and replies alike. A caller
 * scans a read first and passes an accepted reply's command and data on to fillReplyValue.
 */
#include "hart_frame.h"

#include <algorithm>

namespace HartFrame {

namespace {

constexpr int AddressLength = sizeof(DeviceAddress);
// The reply delimiter is the first byte from index 2 on that is not 0xFF, and it must land at
// index 3, 4 or 5.
constexpr int FirstDelimiterIndex = 3;
constexpr int LastDelimiterIndex = 5;
constexpr quint8 LongFrameBit = 0x80;

// What travels for each framed command: the request's data byte count, the
// reply's byte count n (status bytes and data), whether the reply's first data
// byte is an acknowledgement that must be 1, and which reply data bytes fill
// the record (none when recordCount is negative).
struct CommandRule
{
    int command;
    int requestCount;
    int replyCount;
    bool acknowledged;
    int recordFrom;
    int recordCount;
};

// Example: command 4 sends 7 data bytes; its reply count of 7 is two status bytes and 5 data
// bytes, the first of which must be 1, and data bytes 1 to 4 fill the record. Command 13 copies
// nothing yet still counts as having a record.
constexpr CommandRule CommandRules[] = {
    {1, 0, 9, false, 0, 7},
    {2, 0, 14, false, 0, 12},
    {3, 14, 3, true, 0, -1},
    {4, 7, 7, true, 1, 4},
    {5, 5, 6, false, 0, 4},
    {11, 5, 6, false, 0, 4},
    {12, 0, 3, false, 0, 1},
    {13, 1, 3, true, 0, 0},
};

// Linear search, returning null for any command not in the table.
const CommandRule *ruleFor(int command)
{
    for (const CommandRule &rule : CommandRules) {
        if (rule.command == command)
            return &rule;
    }
    return nullptr;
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
    const CommandRule *rule = ruleFor(command);
    return rule ? rule->requestCount : -1;
}

QByteArray buildRequest(const HartRequest &request)
{
    const int count = requestByteCount(request.command);
    if (count < 0)
        return {};

    // Layout: 5 preambles, delimiter, 5 address bytes, command, count, data, check. Command 3 with
    // 14 data bytes gives 5+1+5+1+1+14+1 = 28 bytes.
    QByteArray frame(PreambleCount, char(Preamble));
    frame.append(char(RequestDelimiter));
    frame.append(reinterpret_cast<const char *>(DeviceAddress), AddressLength);
    frame.append(char(quint8(request.command)));
    frame.append(char(count));
    frame.append(reinterpret_cast<const char *>(request.data), count);
    // The check skips the preambles and starts at the delimiter.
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

    // Bytes 0 and 1 are never examined, so they may hold anything.
    int delimiter = 2;
    while (delimiter < stored && bytes[delimiter] == Preamble)
        ++delimiter;
    if (delimiter < FirstDelimiterIndex || delimiter > LastDelimiterIndex) {
        scan.verdict = ReplyVerdict::NoDelimiter;
        return scan;
    }
    if (!(bytes[delimiter] & LongFrameBit)) {
        scan.verdict = ReplyVerdict::NotLongFrame;
        return scan;
    }

    // From here on, every early return reports FailedCheck.
    scan.verdict = ReplyVerdict::FailedCheck;
    // The count follows the delimiter, 5 address bytes and the command byte. With the delimiter at
    // 5 and a count of 9, the check byte is at 22 and frameEnd is 23.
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
    if (const CommandRule *rule = ruleFor(command)) {
        if (byteCount != rule->replyCount)
            return scan;
        // Index delimiter + 10 is the first data byte after the two status bytes at +8 and +9.
        if (rule->acknowledged && bytes[delimiter + 10] != 1)
            return scan;
    }

    scan.verdict = ReplyVerdict::Accepted;
    scan.command = command;
    // A byte count below 2 leaves the data empty rather than passing a negative length.
    scan.data = read.mid(delimiter + 10, std::max(byteCount - 2, 0));
    scan.frameEnd = checkIndex + 1;
    return scan;
}

bool fillReplyValue(HartValue &value, int command, const QByteArray &data)
{
    const CommandRule *rule = ruleFor(command);
    // Example: command 4 needs at least 5 data bytes, since it starts at 1 and copies 4. The
    // largest record in the table, 12 bytes, fits value.data.
    if (!rule || rule->recordCount < 0 || data.size() < rule->recordFrom + rule->recordCount)
        return false;
    value.command = command;
    std::copy_n(reinterpret_cast<const quint8 *>(data.constData()) + rule->recordFrom,
                rule->recordCount, value.data);
    return true;
}

} // namespace HartFrame
