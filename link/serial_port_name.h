#pragma once

#include <QString>

// Maps a window port name ("COM1" ... "COM256", from COM10 upward with the
// "\\.\" device prefix) to the name handed to QSerialPort. Empty when the
// name stands for no device on this platform.
//
// On Windows the name is passed on unchanged. Elsewhere the prefix is
// dropped and the rest must be exactly "COM" and a decimal number from 1 to
// 256 (upper case, no sign, blanks or leading zeros). With HART_PORT_DIR set
// and not empty, COMn is the entry "COMn" in that folder; otherwise COM1-32
// are /dev/ttyS0-31, COM33-64 /dev/ttyUSB0-31, COM65-96 /dev/ttyACM0-31 and
// higher numbers have no device.
QString systemPortName(const QString &windowName);

// Whether `systemName` (as systemPortName gives it) may be opened: false for
// an empty name; on Windows true otherwise, the open tells; elsewhere true
// only when the device exists, so that an absent one costs no open attempt.
bool systemPortPresent(const QString &systemName);
