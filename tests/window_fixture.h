#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

class Hart_serial;
class MainWindow;

// The window's own texts, as the user sees them.
namespace WindowText {
inline const QString Title = QStringLiteral("组态软件-T3R用户版 V1.1 (2017-12-26)");
inline const QString Idle = QStringLiteral("等待操作");
inline const QString Busy = QStringLiteral("系统忙...");
inline const QString Monitoring = QStringLiteral("数据监控中");
inline const QString NoPortAvailable = QStringLiteral("没有可用的串行口.         ");
inline const QString PortNotOpen = QStringLiteral("串行口没有打开.           ");
inline const QString MonitoringTimedOut = QStringLiteral("监控数据超时.            ");
inline const QString ReadingFailed = QStringLiteral("读取仪表数据有误.         ");
inline const QString UnknownError = QStringLiteral("未知错误.                ");
inline const QString BadUnit = QStringLiteral("温度单位有误.             ");
inline const QString NoLower = QStringLiteral("量程下限不能为空.         ");
inline const QString NoUpper = QStringLiteral("量程上限不能为空.         ");
inline const QString NoZero = QStringLiteral("迁移零点不能为空.         ");
inline const QString NoGain = QStringLiteral("迁移增溢不能为空.         ");
inline const QString EnterTrim = QStringLiteral("进入校准");
inline const QString LeaveTrim = QStringLiteral("退出校准");
} // namespace WindowText

// Points XDG_CONFIG_HOME at a temporary folder for the whole test process.
// Call before the first QSettings is made: Qt keeps the folder it found first.
void useTemporarySettings();
QVariant savedSetting(const QString &key);
void saveSetting(const QString &key, const QVariant &value);
void clearSettings();

struct Warning
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool okIsDefault = false;
    bool parentIsWindow = false;
};

// While it lives, records every message box that comes up, also inside
// nested event loops, and closes it with its OK button.
class WarningCatcher : public QObject
{
    Q_OBJECT

public:
    explicit WarningCatcher(QObject *parent = nullptr);
    QList<Warning> warnings;
    QStringList texts() const;

private:
    void closeOpenBoxes();
    QTimer poll;
};

// The window's link and the link's timers, reached through the object tree.
Hart_serial *linkOf(MainWindow &window);
void stopLinkTimers(MainWindow &window);
bool linkTimersRunning(MainWindow &window);
