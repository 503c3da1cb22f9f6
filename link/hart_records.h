#pragma once

#include <QtGlobal>

// A request handed from the window to the link. The window sets the command
// and the data bytes that the command uses; every other byte stays 0.
struct HartRequest
{
    qint32 command = -1;
    quint8 data[32] = {};
};

// A decoded reply handed from the link to the window.
struct HartValue
{
    qint32 command = -1;
    quint8 data[64] = {};
};
