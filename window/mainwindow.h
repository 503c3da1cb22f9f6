/*
 * Declares the program's main Qt window, which holds the generated Ui_MainWindow form and a
 * Hart_serial link by pointer, next to the chosen port name and two flags. The slots named
 * on_<object>_<signal> use the naming that Qt's connectSlotsByName wires to form widgets.
 * StatusDisplay and ValueUpdate are slots that receive a status code and a HartValue. The private
 * helpers take a ZeroGain member and pick its two line edits through zeroGainEntries.
 */
#pragma once

#include "hart_records.h"
#include "reply_format.h"

#include <QMainWindow>
#include <QString>

class Hart_serial;
class QLineEdit;
class Ui_MainWindow;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // True when the request was handed to the link.
    bool SendHart(HartRequest request);
    void ReadSettings();
    void WriteSettings();
    float ConvertTemp(int toCelsius, int unit, float value) const;

private slots:
    void on_pushButton_ReadConfigure_clicked();
    void on_pushButton_WriteConfigure_clicked();
    void on_pushButton_MonitoringStart_clicked();
    void on_pushButton_MonitoringStop_clicked();
    void on_pushButton_Current_In_clicked();
    void on_radioButton_4mA_clicked();
    void on_radioButton_20mA_clicked();
    void on_pushButton_Current_Add_clicked();
    void on_pushButton_Current_Sub_clicked();
    void StatusDisplay(int status);
    void ValueUpdate(HartValue value);
    void on_pushButton_PvRead_clicked();
    void on_pushButton_PvWrite_clicked();
    void on_pushButton_TmpRead_clicked();
    void on_pushButton_TmpWrite_clicked();
    void on_pushButton_CurrDirRead_clicked();
    void on_pushButton_CurrDirEdit_clicked();

private:
    void fillPortList();
    QString deviceName(const QString &listName) const;
    void showConfiguration(const HartValue &value);
    void warn(const QString &text);
    bool sendTrim(quint8 point, quint8 stepFlag, quint8 stepCode);
    void stepTrim(bool down);
    void writeZeroGain(ZeroGain member);
    void showZeroGain(ZeroGain member, const HartValue &value);
    // The zero and gain line edits of one ZeroGain member, so each helper can serve both members.
    struct ZeroGainEntries
    {
        QLineEdit *zero;
        QLineEdit *gain;
    };
    ZeroGainEntries zeroGainEntries(ZeroGain member) const;

    QString title;
    // Ui_MainWindow and Hart_serial are only forward-declared here, so the class can hold them
    // only by pointer. Both start null.
    Ui_MainWindow *ui = nullptr;
    Hart_serial *hart = nullptr;
    QString portName;
    bool calibrating = false;
    bool portChosen = false;   // nothing saved, the saved port was listed, or the user picked one
};
