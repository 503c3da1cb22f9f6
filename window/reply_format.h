#pragma once

#include "hart_records.h"

#include <QString>

// Texts of a command-1 reply for the four monitoring fields.
struct MonitoringTexts
{
    QString primaryVariable;   // 1 decimal, in the reply's unit
    QString loopCurrent;       // mA, 2 decimals
    QString outputPercent;     // 0 to 100, 2 decimals
    QString coldJunction;      // 0 decimals, in the reply's unit
};
MonitoringTexts monitoringTexts(const HartValue &value);

// What a command-2 reply selects and shows in the configuration group.
struct ConfigurationView
{
    int unitIndex = 0;      // entry of the unit list: code + 1, or 0 for an unknown code
    int dampingIndex = 0;   // 0 to 4
    QString lowerLimit;     // 1 decimal, in the reply's unit
    QString upperLimit;
    QString splitPoint;
};
ConfigurationView configurationView(const HartValue &value);

// The command-3 request: unit code, damping and the three whole-degree words.
HartRequest configurationWriteRequest(int unitCode, int damping, quint16 lowerWord,
                                      quint16 upperWord, quint16 splitWord);

// The two zero-and-gain settings: the primary-variable shift (command 5)
// and the current output range in mA (command 11).
enum class ZeroGain { PrimaryShift, OutputRange };

int zeroGainCommand(ZeroGain member);
quint16 zeroWordFromText(ZeroGain member, const QString &text);
quint16 gainWordFromText(ZeroGain member, const QString &text);
QString zeroTextFromWord(ZeroGain member, quint16 word);
QString gainTextFromWord(ZeroGain member, quint16 word);
HartRequest zeroGainReadRequest(ZeroGain member);
HartRequest zeroGainWriteRequest(ZeroGain member, quint16 zeroWord, quint16 gainWord);
