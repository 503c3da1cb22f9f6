#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

class Hart_serial;
class MainWindow;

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
