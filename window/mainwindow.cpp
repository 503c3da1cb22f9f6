/*
 * Main window that reads and writes a device's settings through the Hart_serial link it owns.
 * Buttons build HartRequest values, mostly with helpers from temperature.h, and hand them to
 * SendHart, which opens the chosen port on first use. Replies come back through ValueUpdate and
 * are routed by command number into the form, while SendStatus drives the status label and the
 * warnings. The port list is built once at construction by probing COM1 to COM256; the saved port
 * is read before that and written back on destruction only when portChosen is set, and calibrating
 * records whether trim mode was entered.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "hart_serial.h"
#include "temperature.h"

#include <QMessageBox>
#include <QSettings>

namespace {

const QString OrganizationName = QStringLiteral("Mirowent Inc.");
const QString ApplicationName = QStringLiteral("HART");
const QString PortKey = QStringLiteral("SerialPort");

constexpr int LastPortNumber = 256;
// Names of up to four characters, COM1 to COM9, open as they are; COM10 and above get the device
// prefix.
constexpr int LongestUnprefixedName = 4;

// Trim point codes go in the first data byte of command 4, and LeaveTrim in that byte ends trim
// mode.
constexpr quint8 TrimPoint4mA = 0x55;
constexpr quint8 TrimPoint20mA = 0xAA;
constexpr quint8 LeaveTrim = 0x00;

HartRequest commandRequest(int command)
{
    HartRequest request;
    request.command = command;
    return request;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow)
{
    Q_INIT_RESOURCE(resources);
    ui->setupUi(this);
    // Fonts and styles other than the ones the form was drawn with can need
    // more room: the window stays fixed, at a size where every control shows.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    ui->label_Status->setText(tr("等待操作"));
    // title is the caption of every warning box that warn raises.
    title = tr("组态软件-T3R用户版 V1.1 (2017-12-26)");
    // Settings are read before the port list is filled because fillPortList selects portName, and
    // the link must exist before that too, since probing goes through it.
    ReadSettings();
    hart = new Hart_serial(this);
    connect(hart, &Hart_serial::ValueUpdate, this, &MainWindow::ValueUpdate);
    connect(hart, &Hart_serial::SendStatus, this, &MainWindow::StatusDisplay);
    // activated fires only when the user makes a choice, not on setCurrentIndex, so only a real
    // pick marks the port as chosen.
    connect(ui->comboBox_SerialPort, QOverload<int>::of(&QComboBox::activated), this,
            [this] { portChosen = true; });
    fillPortList();
}

MainWindow::~MainWindow()
{
    // Settings are written before ui is deleted because WriteSettings reads the combo box.
    WriteSettings();
    delete ui;
}

void MainWindow::ReadSettings()
{
    QSettings settings(OrganizationName, ApplicationName);
    portName = settings.value(PortKey).toString();
}

void MainWindow::WriteSettings()
{
    // A saved port that did not open at start-up (modem unplugged) is kept
    // until the user picks another one.
    if (!portChosen)
        return;
    QSettings settings(OrganizationName, ApplicationName);
    settings.setValue(PortKey, ui->comboBox_SerialPort->currentText());
}

void MainWindow::fillPortList()
{
    QComboBox *ports = ui->comboBox_SerialPort;
    ports->clear();
    for (int number = 1; number <= LastPortNumber; ++number) {
        const QString name = tr("COM%1").arg(number);
        // Each name is tested through the link, and only the ports that pass are listed.
        if (hart->TestSerial(deviceName(name)))
            ports->addItem(name);
    }
    if (ports->count() == 0) {
        // With no ports found, portChosen stays false, so the saved name survives this run.
        warn(tr("没有可用的串行口.         "));
        return;
    }
    const int saved = ports->findText(portName);
    // With nothing saved before there is nothing to keep.
    portChosen = saved >= 0 || portName.isEmpty();
    // A saved port missing from the list gives -1, so the first entry is shown: with COM7 saved
    // and only COM1 and COM3 found, COM1 is shown and COM7 stays saved unless the user picks a
    // port.
    ports->setCurrentIndex(qMax(saved, 0));
}

// Names longer than COM9 open with the device prefix; the list shows them without.
QString MainWindow::deviceName(const QString &listName) const
{
    return listName.length() > LongestUnprefixedName ? tr("\\\\.\\") + listName : listName;
}

void MainWindow::warn(const QString &text)
{
    QMessageBox::warning(this, title, text);
}

float MainWindow::ConvertTemp(int toCelsius, int unit, float value) const
{
    return toCelsius ? unitToCelsius(unit, value) : CelsiusToUnit(unit, value);
}

bool MainWindow::SendHart(HartRequest request)
{
    // A request still in flight is stopped, so the new one is the only request outstanding.
    if (hart->inFlight)
        hart->StopCommand();
    // The port opens lazily from the current list entry; a failed open warns, and then false tells
    // the caller that nothing went out, which sendTrim relies on.
    if (!hart->IsOpen()) {
        if (!hart->OpenSerial(deviceName(ui->comboBox_SerialPort->currentText())))
            warn(tr("串行口没有打开.           "));
    }
    if (!hart->IsOpen())
        return false;
    ui->label_Status->setText(tr("系统忙..."));
    hart->SendCommand(request);
    return true;
}

void MainWindow::StatusDisplay(int status)
{
    // Statuses 1 and 10 raise warnings, 2 and 3 set the status label, any other non-negative code
    // warns as unknown, and negative codes are ignored.
    switch (status) {
    case 1:
        warn(tr("监控数据超时.            "));
        break;
    case 2:
        ui->label_Status->setText(tr("等待操作"));
        break;
    case 3:
        ui->label_Status->setText(tr("数据监控中"));
        break;
    case 10:
        warn(tr("读取仪表数据有误.         "));
        break;
    default:
        if (status >= 0)
            warn(tr("未知错误.                "));
        break;
    }
}

void MainWindow::ValueUpdate(HartValue value)
{
    // Replies are routed by the command they answer; commands 4 and 13, like any other command not
    // listed, change nothing here.
    switch (value.command) {
    case 1: {
        const MonitoringTexts texts = monitoringTexts(value);
        ui->lineEdit_DisPv->setText(texts.primaryVariable);
        ui->lineEdit_DisOut->setText(texts.loopCurrent);
        ui->lineEdit_DisPer->setText(texts.outputPercent);
        ui->lineEdit_Dis_Temp->setText(texts.coldJunction);
        break;
    }
    case 2:
        showConfiguration(value);
        break;
    case 5:
        showZeroGain(ZeroGain::PrimaryShift, value);
        break;
    case 11:
        showZeroGain(ZeroGain::OutputRange, value);
        break;
    case 12:
        // The direction box goes to entry 0 when the first data byte is 0 and to entry 1 for any
        // other value.
        ui->comboBox_CurrDir->setCurrentIndex(value.data[0] == 0 ? 0 : 1);
        break;
    default:
        break;
    }
}

void MainWindow::on_pushButton_ReadConfigure_clicked()
{
    SendHart(commandRequest(2));
}

void MainWindow::on_pushButton_MonitoringStart_clicked()
{
    SendHart(commandRequest(1));
}

void MainWindow::on_pushButton_MonitoringStop_clicked()
{
    hart->StopCommand();
}

void MainWindow::on_pushButton_WriteConfigure_clicked()
{
    // Entry 0 of the unit box is not a unit; entry n stands for unit code n - 1, so the second
    // entry gives code 1.
    const int unitIndex = ui->comboBox_TempUnit->currentIndex();
    if (unitIndex <= 0) {
        warn(tr("温度单位有误.             "));
        return;
    }
    const int unit = unitIndex - 1;
    const int damping = ui->comboBox_Damp->currentText().toInt();

    const QString lower = ui->lineEdit_Lsp->text();
    if (lower.isEmpty()) {
        warn(tr("量程下限不能为空.         "));
        return;
    }
    const QString upper = ui->lineEdit_Usp->text();
    if (upper.isEmpty()) {
        warn(tr("量程上限不能为空.         "));
        return;
    }
    const QString split = ui->lineEdit_Mid->text();
    if (split.isEmpty())
        return;

    // Each limit becomes a whole-degree word, Celsius plus 2000 with clamping: 212 typed in unit 1
    // becomes 2100.
    SendHart(configurationWriteRequest(unit, damping, wholeDegreeWordFromText(lower, unit),
                                       wholeDegreeWordFromText(upper, unit),
                                       wholeDegreeWordFromText(split, unit)));
}

void MainWindow::showConfiguration(const HartValue &value)
{
    const ConfigurationView view = configurationView(value);
    ui->comboBox_SensorType->setCurrentIndex(0);
    ui->comboBox_TempUnit->setCurrentIndex(view.unitIndex);
    ui->comboBox_Damp->setCurrentIndex(view.dampingIndex);
    ui->lineEdit_Lsp->setText(view.lowerLimit);
    ui->lineEdit_Usp->setText(view.upperLimit);
    ui->lineEdit_Mid->setText(view.splitPoint);
}

MainWindow::ZeroGainEntries MainWindow::zeroGainEntries(ZeroGain member) const
{
    switch (member) {
    case ZeroGain::PrimaryShift:
        return {ui->lineEdit_PvZero, ui->lineEdit_PvGain};
    case ZeroGain::OutputRange:
        break;
    }
    return {ui->lineEdit_TmpZero, ui->lineEdit_TmpGain};
}

void MainWindow::writeZeroGain(ZeroGain member)
{
    const ZeroGainEntries entries = zeroGainEntries(member);
    if (entries.zero->text().isEmpty()) {
        warn(tr("迁移零点不能为空.         "));
        return;
    }
    // The zero field is converted before the gain field is checked, so an empty gain warns only
    // after the zero has been read.
    const quint16 zeroWord = zeroWordFromText(member, entries.zero->text());
    if (entries.gain->text().isEmpty()) {
        warn(tr("迁移增溢不能为空.         "));
        return;
    }
    SendHart(zeroGainWriteRequest(member, zeroWord, gainWordFromText(member, entries.gain->text())));
}

void MainWindow::showZeroGain(ZeroGain member, const HartValue &value)
{
    const ZeroGainEntries entries = zeroGainEntries(member);
    // The reply carries the zero word in data bytes 0 and 1 and the gain word in bytes 2 and 3,
    // each with its high byte first.
    entries.zero->setText(zeroTextFromWord(member, valueWord(value.data)));
    entries.gain->setText(gainTextFromWord(member, valueWord(value.data + 2)));
}

void MainWindow::on_pushButton_PvRead_clicked()
{
    SendHart(zeroGainReadRequest(ZeroGain::PrimaryShift));
}

void MainWindow::on_pushButton_PvWrite_clicked()
{
    writeZeroGain(ZeroGain::PrimaryShift);
}

void MainWindow::on_pushButton_TmpRead_clicked()
{
    SendHart(zeroGainReadRequest(ZeroGain::OutputRange));
}

void MainWindow::on_pushButton_TmpWrite_clicked()
{
    writeZeroGain(ZeroGain::OutputRange);
}

bool MainWindow::sendTrim(quint8 point, quint8 stepFlag, quint8 stepCode)
{
    // Command 4 carries the trim point, a flag that is 0 to enter, leave or switch point and 1 for
    // a step, and then the step code.
    HartRequest request = commandRequest(4);
    request.data[0] = point;
    request.data[1] = stepFlag;
    request.data[2] = stepCode;
    return SendHart(request);
}

// The mode changes only when its request went out: with no port the window
// would otherwise claim a mode the transmitter never entered.
void MainWindow::on_pushButton_Current_In_clicked()
{
    // In trim mode the button sends LeaveTrim; outside trim mode it enters at the point of the
    // selected radio button.
    const quint8 point =
        calibrating ? LeaveTrim : (ui->radioButton_4mA->isChecked() ? TrimPoint4mA : TrimPoint20mA);
    if (!sendTrim(point, 0, 0))
        return;
    calibrating = !calibrating;
    ui->pushButton_Current_In->setText(calibrating ? tr("退出校准") : tr("进入校准"));
}

void MainWindow::on_radioButton_4mA_clicked()
{
    // Switching point in trim mode sends a new entry request for that point; outside trim mode the
    // click only changes the selection.
    if (calibrating)
        sendTrim(TrimPoint4mA, 0, 0);
}

void MainWindow::on_radioButton_20mA_clicked()
{
    if (calibrating)
        sendTrim(TrimPoint20mA, 0, 0);
}

void MainWindow::on_pushButton_Current_Add_clicked()
{
    stepTrim(false);
}

void MainWindow::on_pushButton_Current_Sub_clicked()
{
    stepTrim(true);
}

// Step code: 0 at the 4 mA point, 2 at the 20 mA point, plus 1 for a step down.
void MainWindow::stepTrim(bool down)
{
    if (!calibrating)
        return;
    const quint8 direction = down ? 1 : 0;
    // For example, a step down at 20 mA sends step code 2 + 1 = 3.
    if (ui->radioButton_4mA->isChecked())
        sendTrim(TrimPoint4mA, 1, direction);
    else
        sendTrim(TrimPoint20mA, 1, 2 + direction);
}

void MainWindow::on_pushButton_CurrDirRead_clicked()
{
    SendHart(commandRequest(12));
}

void MainWindow::on_pushButton_CurrDirEdit_clicked()
{
    HartRequest request = commandRequest(13);
    request.data[0] = quint8(ui->comboBox_CurrDir->currentIndex());
    SendHart(request);
}
