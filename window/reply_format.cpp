/*
 * Turns HART reply records into display texts and builds request records from typed values.
 * monitoringTexts reads a command-1 reply, and configurationView reads a command-2 reply.
 * configurationWriteRequest writes the command-3 fields at the same offsets that configurationView
 * reads. The two zero-and-gain members are driven by one table: member() picks a Member, and its
 * Scale pair converts typed text to 16-bit words and words back to text.
 */
#include "reply_format.h"

#include "temperature.h"

namespace {

QString fixed(float x, int decimals)
{
    return QString::number(double(x), 'f', decimals);
}

QString temperatureText(int unit, float celsius, int decimals)
{
    return fixed(CelsiusToUnit(unit, celsius), decimals);
}

// One member of the zero-and-gain family. A typed number x becomes
// x * scale + offset, bounded to [low, high] and truncated toward zero;
// a word w is shown as w / divisor - shownOffset.
struct Scale
{
    double scale;
    double offset;
    // When set, the double is narrowed to float and widened again before the bounds check and
    // truncation, so the truncation works on the float-precision value.
    bool floatBeforeBounds;
    quint16 low;
    quint16 high;
    double divisor;
    double shownOffset;
    int decimals;
};

struct Member
{
    int command;
    Scale zero;
    Scale gain;
};

const Member &member(ZeroGain which)
{
    // Shift zero: typed 12.3 gives 12.3 * 10 + 2000 = 2123 and is shown as 2123 / 10 - 200 = 12.3.
    // Its bounds 0 to 34000 allow -200.0 to 3200.0. Shift gain: 1.2345 gives 12345 and is shown
    // with 4 decimals, up to 2.0000.
    static const Member primaryShift{
        5,
        {10, 2000, true, 0, 34000, 10, 200, 1},
        {10000, 0, false, 0, 20000, 10000, 0, 4},
    };
    // Both words are mA times 1000, held to 4000 to 20000 (4.000 to 20.000 mA) and shown with 3
    // decimals.
    static const Member outputRange{
        11,
        {1000, 0, false, 4000, 20000, 1000, 0, 3},
        {1000, 0, false, 4000, 20000, 1000, 0, 3},
    };
    // Any value other than PrimaryShift selects the output range.
    return which == ZeroGain::PrimaryShift ? primaryShift : outputRange;
}

quint16 wordFromText(const Scale &s, const QString &text)
{
    // Text that is not a number counts as 0. For the output range that becomes 0 and is raised to
    // 4000. An infinity lands on the nearer bound.
    double value = double(typedNumber(text)) * s.scale + s.offset;
    if (s.floatBeforeBounds)
        value = double(float(value));
    if (value < s.low)
        return s.low;
    if (value > s.high)
        return s.high;
    // Here value is at least low, which is never negative, so the truncation drops the fraction
    // downward.
    return quint16(value);
}

QString textFromWord(const Scale &s, quint16 word)
{
    // The inverse of wordFromText without the bounds. For example, word 0 of the shift zero shows
    // as -200.0.
    return fixed(float(word / s.divisor - s.shownOffset), s.decimals);
}

} // namespace

MonitoringTexts monitoringTexts(const HartValue &value)
{
    // Command-1 layout: the unit code at byte 0, the whole-degree primary word at 1, the current
    // word at 3 and the tenth-degree cold-junction word at 5.
    const int unit = value.data[0];
    MonitoringTexts texts;
    texts.primaryVariable =
        temperatureText(unit, wholeDegreeCelsius(valueWord(value.data + 1)), 1);

    // The word is mA times 1000, so 12000 shows as 12.00.
    const float current = float(valueWord(value.data + 3) / 1000.0);
    texts.loopCurrent = fixed(current, 2);

    // Percent of the 4 to 20 mA span, held to 0 to 100. For example, 12 mA gives d = 8 and 8 *
    // 0.0625 * 100 = 50.
    const float d = current - 4;
    float percent;
    if (d < 0)
        percent = 0;
    else if (d > 16)
        percent = 100;
    else
        percent = float(double(d) * 0.0625 * 100);
    texts.outputPercent = fixed(percent, 2);

    texts.coldJunction =
        temperatureText(unit, tenthDegreeCelsius(valueWord(value.data + 5)), 0);
    return texts;
}

ConfigurationView configurationView(const HartValue &value)
{
    const int unit = value.data[3];
    const int damping = value.data[5];
    ConfigurationView view;
    // Unit codes 0 to 3 map to list entries 1 to 4, and any higher code maps to entry 0.
    view.unitIndex = unit <= 3 ? unit + 1 : 0;
    // A damping byte above 4 is shown as entry 4.
    view.dampingIndex = damping <= 4 ? damping : 4;
    view.lowerLimit = temperatureText(unit, wholeDegreeCelsius(valueWord(value.data + 6)), 1);
    view.upperLimit = temperatureText(unit, wholeDegreeCelsius(valueWord(value.data + 8)), 1);
    view.splitPoint = temperatureText(unit, wholeDegreeCelsius(valueWord(value.data + 10)), 1);
    return view;
}

HartRequest configurationWriteRequest(int unitCode, int damping, quint16 lowerWord,
                                      quint16 upperWord, quint16 splitWord)
{
    HartRequest request;
    request.command = 3;
    request.data[3] = quint8(unitCode);
    request.data[5] = quint8(damping);
    putValueWord(request.data + 6, lowerWord);
    putValueWord(request.data + 8, upperWord);
    putValueWord(request.data + 10, splitWord);
    return request;
}

int zeroGainCommand(ZeroGain which)
{
    return member(which).command;
}

quint16 zeroWordFromText(ZeroGain which, const QString &text)
{
    return wordFromText(member(which).zero, text);
}

quint16 gainWordFromText(ZeroGain which, const QString &text)
{
    return wordFromText(member(which).gain, text);
}

QString zeroTextFromWord(ZeroGain which, quint16 word)
{
    return textFromWord(member(which).zero, word);
}

QString gainTextFromWord(ZeroGain which, quint16 word)
{
    return textFromWord(member(which).gain, word);
}

HartRequest zeroGainReadRequest(ZeroGain which)
{
    HartRequest request;
    request.command = member(which).command;
    return request;
}

HartRequest zeroGainWriteRequest(ZeroGain which, quint16 zeroWord, quint16 gainWord)
{
    HartRequest request;
    request.command = member(which).command;
    // The write request sets byte 0 to 1 and puts the zero word at offset 1 and the gain word at
    // offset 3. The read request sets only the command.
    request.data[0] = 1;
    putValueWord(request.data + 1, zeroWord);
    putValueWord(request.data + 3, gainWord);
    return request;
}
