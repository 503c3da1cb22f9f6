#pragma once

#include <QString>
#include <QtGlobal>

// Unit codes of the transmitter: 0 Celsius, 1 Fahrenheit, 2 Rankine,
// 3 Kelvin. Every other code is treated as Celsius. Temperatures on the
// serial line are always in Celsius.
float CelsiusToUnit(int unit, float celsius);
float unitToCelsius(int unit, float value);

// 16-bit value words travel high byte first.
quint16 valueWord(const quint8 *bytes);
void putValueWord(quint8 *bytes, quint16 word);

// Whole-degree word: Celsius + 2000. Tenth-degree word: (Celsius + 200) x 10.
float wholeDegreeCelsius(quint16 word);
float tenthDegreeCelsius(quint16 word);

// A typed number as QString::toFloat reads it; text that does not convert,
// or converts to not-a-number, counts as 0. "inf" stays infinite.
float typedNumber(const QString &text);

// The whole-degree word for a temperature typed in `unit`: converted to
// Celsius, 2000 added, rounded to the nearest integer (halves away from zero)
// and held within 0 to 65535 (an infinite number gives the nearer end).
quint16 wholeDegreeWordFromText(const QString &text, int unit);
