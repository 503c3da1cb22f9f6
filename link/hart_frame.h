#pragma once

#include "hart_records.h"

#include <QByteArray>

// Pure framing rules of the serial line: request frames, the check byte and
// the recognition of one reply frame in the bytes of one read.
namespace HartFrame {

constexpr int PreambleCount = 5;
constexpr quint8 Preamble = 0xFF;
constexpr quint8 RequestDelimiter = 0x82;
constexpr quint8 DeviceAddress[5] = {0x11, 0xC8, 0x4C, 0x80, 0x12};
constexpr int MaxFrameLength = 128;
constexpr int MinReplyRead = 8;

// XOR of `length` bytes; 0 when length is 0 or less.
quint8 checkSum(const quint8 *bytes, int length);

// Data bytes that travel with a framed command, or -1 for a command that is
// never framed (negative, 0, 6 to 10, 14 and above).
int requestByteCount(int command);

// The whole request frame of a framed command; empty for any other command.
QByteArray buildRequest(const HartRequest &request);

enum class ReplyVerdict {
    TooShort,      // fewer than 8 bytes: the read is decided and dropped
    NoDelimiter,   // no delimiter at index 3 to 5: read again later
    NotLongFrame,  // delimiter with bit 7 clear: the read is decided and dropped
    FailedCheck,   // check byte, address, byte count or acknowledgement wrong
    Accepted,      // a frame to act on, by its command
};

struct ReplyScan
{
    ReplyVerdict verdict = ReplyVerdict::TooShort;
    int command = -1;   // reply command byte, set when Accepted
    QByteArray data;    // reply data bytes after the two status bytes, set when Accepted
    int frameEnd = 0;   // index just past the check byte, set when Accepted
};

// Examines the first 128 bytes of one read.
ReplyScan scanReply(const QByteArray &read);

// Copies the bytes that an accepted reply of `command` hands on into
// `value` and sets its command. Returns false for commands whose reply
// carries no record (3, 0, 6 to 10, 14 and above) and when `data` is shorter
// than the bytes to copy; `value` is then untouched.
bool fillReplyValue(HartValue &value, int command, const QByteArray &data);

} // namespace HartFrame
