/*
 * Helpers for window tests: settings access, a catcher that records and dismisses modal message
 * boxes, and lookups of the window's serial link and its timers through the object tree. Each
 * settings helper makes a new QSettings on the same organization and application names the window
 * uses, so it sees whatever the window last wrote.
 */
#include "window_fixture.h"

#include "hart_serial.h"
#include "mainwindow.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QSettings storeOfTheTool()
{
    return QSettings(QStringLiteral("Mirowent Inc."), QStringLiteral("HART"));
}

} // namespace

void useTemporarySettings()
{
    // The directory is static, so the folder outlives every test and is removed only when the
    // process exits.
    static QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
}

QVariant savedSetting(const QString &key)
{
    return storeOfTheTool().value(key);
}

void saveSetting(const QString &key, const QVariant &value)
{
    storeOfTheTool().setValue(key, value);
}

void clearSettings()
{
    storeOfTheTool().clear();
}

WarningCatcher::WarningCatcher(QObject *parent)
    : QObject(parent)
{
    connect(&poll, &QTimer::timeout, this, &WarningCatcher::closeOpenBoxes);
    // Polling every 5 ms lets the timer fire inside the box's own modal event loop, which a
    // blocking call such as QMessageBox::warning runs.
    poll.start(5);
}

QStringList WarningCatcher::texts() const
{
    QStringList all;
    for (const Warning &warning : warnings)
        all << warning.text;
    return all;
}

void WarningCatcher::closeOpenBoxes()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    Warning warning;
    warning.caption = box->windowTitle();
    warning.text = box->text();
    warning.icon = box->icon();
    warning.buttons = box->standardButtons();
    warning.okIsDefault = box->defaultButton() == box->button(QMessageBox::Ok);
    warning.parentIsWindow = qobject_cast<MainWindow *>(box->parentWidget()) != nullptr;
    warnings << warning;
    // A box without an OK button is rejected, so its modal loop still ends.
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

Hart_serial *linkOf(MainWindow &window)
{
    return window.findChild<Hart_serial *>();
}

void stopLinkTimers(MainWindow &window)
{
    for (QTimer *timer : linkOf(window)->findChildren<QTimer *>())
        timer->stop();
}

bool linkTimersRunning(MainWindow &window)
{
    const QList<QTimer *> timers = linkOf(window)->findChildren<QTimer *>();
    return std::any_of(timers.begin(), timers.end(), [](QTimer *timer) { return timer->isActive(); });
}
