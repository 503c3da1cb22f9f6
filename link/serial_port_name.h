#pragma once

#include <QString>

// Maps a window port name ("COM1" ... "COM256", from COM10 upward with the
// "\\.\" device prefix) to the name handed to QSerialPort. Empty when the
// name stands for no device on this platform.
QString systemPortName(const QString &windowName);
