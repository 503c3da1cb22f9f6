#include "temperature.h"

#include <cmath>

float CelsiusToUnit(int unit, float celsius)
{
    const double c = celsius;
    switch (unit) {
    case 1:
        return float(c * 1.8 + 32);
    case 2:
        return float((c + 273.15) * 1.8);
    case 3:
        return float(c + 273.15);
    default:
        return celsius;
    }
}

float unitToCelsius(int unit, float value)
{
    const double v = value;
    switch (unit) {
    case 1:
        return float((v - 32) / 1.8);
    case 2:
        return float(v / 1.8 - 273.15);
    case 3:
        return float(v - 273.15);
    default:
        return value;
    }
}

quint16 valueWord(const quint8 *bytes)
{
    return quint16((bytes[0] << 8) | bytes[1]);
}

void putValueWord(quint8 *bytes, quint16 word)
{
    bytes[0] = quint8(word >> 8);
    bytes[1] = quint8(word & 0xFF);
}

float wholeDegreeCelsius(quint16 word)
{
    return float(int(word) - 2000);
}

float tenthDegreeCelsius(quint16 word)
{
    return float(word / 10.0 - 200);
}

float typedNumber(const QString &text)
{
    bool ok = false;
    const float number = text.toFloat(&ok);
    // toFloat reports text beyond the float range as not ok, but accepts
    // "inf" and "nan"; only the infinities are kept.
    if (!ok || std::isnan(number))
        return 0;
    return number;
}

quint16 wholeDegreeWordFromText(const QString &text, int unit)
{
    // Nearest, not truncated: a value shown with one decimal lies a little
    // off its whole degree and must come back to the same word.
    const double sum = std::round(double(unitToCelsius(unit, typedNumber(text))) + 2000);
    if (sum >= 65535)
        return 0xFFFF;
    if (sum <= 0)
        return 0;
    return quint16(sum);
}
