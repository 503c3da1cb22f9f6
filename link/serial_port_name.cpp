/*
 * Turns a window-style COM name into the device name the port opens and checks that the device
 * exists. On Windows both steps pass the name through unchanged. Elsewhere, portNumber parses the
 * number, and the path is built either in the HART_PORT_DIR folder or in one of three /dev
 * families.
 */
#include "serial_port_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringView>

namespace {

constexpr int FirstPort = 1;
constexpr int LastPort = 256;

// The port number of "COMn", or 0 when the text is anything else.
int portNumber(QStringView name)
{
    const QStringView stem(u"COM");
    if (!name.startsWith(stem))
        return 0;
    const QStringView digits = name.mid(stem.size());
    // This also rejects "COM0", since its only digit is a leading zero.
    if (digits.isEmpty() || digits.size() > 3 || digits.front() == u'0')
        return 0;
    int number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c.unicode() - u'0');
    }
    // Example: "COM300" passes the digit checks but returns 0 here.
    return number <= LastPort ? number : 0;
}

} // namespace

QString systemPortName(const QString &windowName)
{
#ifdef Q_OS_WIN
    return windowName;
#else
    QStringView name(windowName);
    const QStringView devicePrefix(u"\\\\.\\");
    if (name.startsWith(devicePrefix))
        name = name.mid(devicePrefix.size());

    const int number = portNumber(name);
    if (number < FirstPort)
        return {};

    // Only the number travels into the path, never the caller's text.
    const QByteArray portDir = qgetenv("HART_PORT_DIR");
    if (!portDir.isEmpty())
        return QDir(QFile::decodeName(portDir)).absoluteFilePath(QStringLiteral("COM%1").arg(number));

    struct Family { const char *device; int first; };
    static const Family families[] = {
        { "/dev/ttyS", 1 },
        { "/dev/ttyUSB", 33 },
        { "/dev/ttyACM", 65 },
    };
    // Each family spans 32 numbers, so COM40 falls in the second family and becomes /dev/ttyUSB7,
    // that is 40 − 33.
    constexpr int familySize = 32;
    for (const Family &family : families) {
        if (number >= family.first && number < family.first + familySize)
            return QLatin1String(family.device) + QString::number(number - family.first);
    }
    return {};
#endif
}

bool systemPortPresent(const QString &systemName)
{
    if (systemName.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return true;
#else
    return QFileInfo::exists(systemName);
#endif
}
