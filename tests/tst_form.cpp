/*
 * Checks that Ui_MainWindow builds exactly the expected window, by comparing a built form against
 * two hand-written tables. rows() has one row per member of Ui_MainWindow, in declaration order,
 * with its class, QObject parent, holding layout and place; textSteps() lists the texts in the
 * order retranslateUi sets them. Form runs setupUi on a plain QMainWindow and indexes every named
 * object, and each test builds its own Form and compares one aspect: structure, creation and focus
 * order, layout metrics, spacers, sizes, widget settings, pictures, texts, translate calls and
 * slots connected by name. initTestCase must run first, since it registers the resources and
 * installs the style whose layout metrics the spacing test relies on.
 */
#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>
#include <QtTest>

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace {

// ---- the object table -------------------------------------------------------

enum class Kind { Central, Installed, Box, Grid };

// Where a row's object sits: as the window's central widget, as the layout installed on a widget,
// at an index in a box layout, or in a grid cell.
struct Place
{
    Kind kind;
    int a = 0; // box index, or grid row
    int b = 0; // grid column
};

constexpr Place central{Kind::Central};
constexpr Place installed{Kind::Installed};
// box() leaves b at 0, while cell() fills both fields; for example, cell(2, 1) is grid row 2,
// column 1.
constexpr Place box(int index) { return {Kind::Box, index}; }
constexpr Place cell(int row, int column) { return {Kind::Grid, row, column}; }

// A layout is both a QObject and a QLayoutItem, so both pointers are set; a widget sets only
// object and a spacer only item. itemIndex and the tests choose how to match by which one is null.
struct Ref
{
    QObject *object;   // null for spacers
    QLayoutItem *item; // null for widgets
};

Ref ref(QWidget *w) { return {w, nullptr}; }
Ref ref(QLayout *l) { return {l, l}; }
Ref ref(QSpacerItem *s) { return {nullptr, s}; }

// One row per member of Ui_MainWindow, in the order the members are declared; the row's index is
// also taken as the member's creation order and as its expected offset.
struct Row
{
    const char *name;
    const char *className;
    // Byte offset of the member in Ui_MainWindow, from offsetof; objectTable expects index times
    // pointer size.
    std::size_t offset;
    // Reads this row's member from a built form; the Ref overload is chosen by the member's
    // declared type.
    Ref (*get)(const Ui_MainWindow &);
    const char *parent; // QObject parent's name; empty for spacers
    const char *in;     // holding layout, or the widget a layout is installed on
    Place place;
};

// Stringizes the member and class names, and the static_assert stops compilation if the member's
// declared type is not exactly cls*, so the table cannot disagree with the generated header about
// types.
#define ROW(member, cls, parent, in, place)                                         \
    Row{#member, #cls, offsetof(Ui_MainWindow, member),                             \
        [](const Ui_MainWindow &u) {                                                \
            static_assert(std::is_same_v<decltype(u.member), cls *>, #member);      \
            return ref(u.member);                                                   \
        },                                                                          \
        parent, in, place}
// Spacers get an empty parent name because a QSpacerItem is not a QObject and has no parent to
// compare.
#define SPACER(member, in, place) ROW(member, QSpacerItem, "", in, place)

// Built once on first call as a function-local static; the order of rows must not change, because
// tests compare row indices with member offsets and with the order of children.
const QVector<Row> &rows()
{
    // nothingOutsideTheTable expects exactly 92 rows here: 61 widgets, 20 layouts and 11 spacers.
    static const QVector<Row> table = {
        ROW(centralWidget, QWidget, "MainWindow", "MainWindow", central),
        ROW(verticalLayout_6, QVBoxLayout, "centralWidget", "centralWidget", installed),
        ROW(label_12, QLabel, "centralWidget", "verticalLayout_6", box(0)),
        ROW(horizontalLayout_6, QHBoxLayout, "verticalLayout_6", "verticalLayout_6", box(1)),
        ROW(groupBox, QGroupBox, "centralWidget", "horizontalLayout_6", box(0)),
        ROW(verticalLayout, QVBoxLayout, "groupBox", "groupBox", installed),
        ROW(gridLayout, QGridLayout, "verticalLayout", "verticalLayout", box(0)),
        ROW(comboBox_Damp, QComboBox, "groupBox", "gridLayout", cell(1, 3)),
        ROW(label, QLabel, "groupBox", "gridLayout", cell(0, 0)),
        ROW(comboBox_SensorType, QComboBox, "groupBox", "gridLayout", cell(0, 1)),
        ROW(label_2, QLabel, "groupBox", "gridLayout", cell(0, 2)),
        ROW(comboBox_TempUnit, QComboBox, "groupBox", "gridLayout", cell(0, 3)),
        ROW(label_3, QLabel, "groupBox", "gridLayout", cell(2, 0)),
        ROW(lineEdit_Usp, QLineEdit, "groupBox", "gridLayout", cell(2, 1)),
        ROW(lineEdit_Lsp, QLineEdit, "groupBox", "gridLayout", cell(1, 1)),
        ROW(label_4, QLabel, "groupBox", "gridLayout", cell(1, 0)),
        ROW(label_6, QLabel, "groupBox", "gridLayout", cell(1, 2)),
        ROW(label_16, QLabel, "groupBox", "gridLayout", cell(3, 0)),
        ROW(lineEdit_Mid, QLineEdit, "groupBox", "gridLayout", cell(3, 1)),
        SPACER(verticalSpacer_Configure, "verticalLayout", box(1)),
        ROW(horizontalLayout, QHBoxLayout, "verticalLayout", "verticalLayout", box(2)),
        SPACER(horizontalSpacer_ConfigureLeft, "horizontalLayout", box(0)),
        ROW(pushButton_ReadConfigure, QPushButton, "groupBox", "horizontalLayout", box(1)),
        ROW(pushButton_WriteConfigure, QPushButton, "groupBox", "horizontalLayout", box(2)),
        SPACER(horizontalSpacer_ConfigureRight, "horizontalLayout", box(3)),
        ROW(groupBox_2, QGroupBox, "centralWidget", "horizontalLayout_6", box(1)),
        ROW(verticalLayout_2, QVBoxLayout, "groupBox_2", "groupBox_2", installed),
        ROW(gridLayout_2, QGridLayout, "verticalLayout_2", "verticalLayout_2", box(0)),
        ROW(label_8, QLabel, "groupBox_2", "gridLayout_2", cell(0, 0)),
        ROW(lineEdit_DisPv, QLineEdit, "groupBox_2", "gridLayout_2", cell(0, 1)),
        ROW(label_21, QLabel, "groupBox_2", "gridLayout_2", cell(0, 2)),
        ROW(label_9, QLabel, "groupBox_2", "gridLayout_2", cell(1, 0)),
        ROW(lineEdit_DisOut, QLineEdit, "groupBox_2", "gridLayout_2", cell(1, 1)),
        ROW(label_13, QLabel, "groupBox_2", "gridLayout_2", cell(1, 2)),
        ROW(label_10, QLabel, "groupBox_2", "gridLayout_2", cell(2, 0)),
        ROW(lineEdit_DisPer, QLineEdit, "groupBox_2", "gridLayout_2", cell(2, 1)),
        ROW(label_17, QLabel, "groupBox_2", "gridLayout_2", cell(2, 2)),
        ROW(label_22, QLabel, "groupBox_2", "gridLayout_2", cell(3, 0)),
        ROW(lineEdit_Dis_Temp, QLineEdit, "groupBox_2", "gridLayout_2", cell(3, 1)),
        ROW(label_23, QLabel, "groupBox_2", "gridLayout_2", cell(3, 2)),
        ROW(horizontalLayout_2, QHBoxLayout, "verticalLayout_2", "verticalLayout_2", box(1)),
        SPACER(horizontalSpacer_MonitoringLeft, "horizontalLayout_2", box(0)),
        ROW(pushButton_MonitoringStart, QPushButton, "groupBox_2", "horizontalLayout_2", box(1)),
        ROW(pushButton_MonitoringStop, QPushButton, "groupBox_2", "horizontalLayout_2", box(2)),
        SPACER(horizontalSpacer_MonitoringRight, "horizontalLayout_2", box(3)),

        ROW(horizontalLayout_8, QHBoxLayout, "verticalLayout_6", "verticalLayout_6", box(2)),
        ROW(groupBox_4, QGroupBox, "centralWidget", "horizontalLayout_8", box(0)),
        ROW(verticalLayout_3, QVBoxLayout, "groupBox_4", "groupBox_4", installed),
        ROW(horizontalLayout_4, QHBoxLayout, "verticalLayout_3", "verticalLayout_3", box(0)),
        ROW(label_14, QLabel, "groupBox_4", "horizontalLayout_4", box(0)),
        ROW(radioButton_4mA, QRadioButton, "groupBox_4", "horizontalLayout_4", box(1)),
        ROW(radioButton_20mA, QRadioButton, "groupBox_4", "horizontalLayout_4", box(2)),
        SPACER(horizontalSpacer_TrimPoint, "horizontalLayout_4", box(3)),
        ROW(horizontalLayout_5, QHBoxLayout, "verticalLayout_3", "verticalLayout_3", box(1)),
        ROW(pushButton_Current_In, QPushButton, "groupBox_4", "horizontalLayout_5", box(0)),
        ROW(pushButton_Current_Add, QPushButton, "groupBox_4", "horizontalLayout_5", box(1)),
        ROW(pushButton_Current_Sub, QPushButton, "groupBox_4", "horizontalLayout_5", box(2)),
        ROW(groupBox_3, QGroupBox, "groupBox_4", "verticalLayout_3", box(2)),
        ROW(horizontalLayout_9, QHBoxLayout, "groupBox_3", "groupBox_3", installed),
        ROW(comboBox_CurrDir, QComboBox, "groupBox_3", "horizontalLayout_9", box(0)),
        ROW(pushButton_CurrDirRead, QPushButton, "groupBox_3", "horizontalLayout_9", box(1)),
        ROW(pushButton_CurrDirEdit, QPushButton, "groupBox_3", "horizontalLayout_9", box(2)),
        ROW(groupBox_5, QGroupBox, "centralWidget", "horizontalLayout_8", box(1)),
        ROW(verticalLayout_4, QVBoxLayout, "groupBox_5", "groupBox_5", installed),
        ROW(gridLayout_3, QGridLayout, "verticalLayout_4", "verticalLayout_4", box(0)),
        ROW(label_5, QLabel, "groupBox_5", "gridLayout_3", cell(0, 0)),
        ROW(lineEdit_PvZero, QLineEdit, "groupBox_5", "gridLayout_3", cell(0, 1)),
        ROW(label_7, QLabel, "groupBox_5", "gridLayout_3", cell(1, 0)),
        ROW(lineEdit_PvGain, QLineEdit, "groupBox_5", "gridLayout_3", cell(1, 1)),
        ROW(horizontalLayout_3, QHBoxLayout, "verticalLayout_4", "verticalLayout_4", box(1)),
        SPACER(horizontalSpacer_Pv, "horizontalLayout_3", box(0)),
        ROW(pushButton_PvRead, QPushButton, "groupBox_5", "horizontalLayout_3", box(1)),
        ROW(pushButton_PvWrite, QPushButton, "groupBox_5", "horizontalLayout_3", box(2)),
        SPACER(verticalSpacer_Pv, "verticalLayout_4", box(2)),
        ROW(groupBox_6, QGroupBox, "centralWidget", "horizontalLayout_8", box(2)),
        ROW(verticalLayout_5, QVBoxLayout, "groupBox_6", "groupBox_6", installed),
        ROW(gridLayout_4, QGridLayout, "verticalLayout_5", "verticalLayout_5", box(0)),
        ROW(label_11, QLabel, "groupBox_6", "gridLayout_4", cell(0, 0)),
        ROW(lineEdit_TmpZero, QLineEdit, "groupBox_6", "gridLayout_4", cell(0, 1)),
        ROW(label_15, QLabel, "groupBox_6", "gridLayout_4", cell(1, 0)),
        ROW(lineEdit_TmpGain, QLineEdit, "groupBox_6", "gridLayout_4", cell(1, 1)),
        ROW(horizontalLayout_7, QHBoxLayout, "verticalLayout_5", "verticalLayout_5", box(1)),
        SPACER(horizontalSpacer_Tmp, "horizontalLayout_7", box(0)),
        ROW(pushButton_TmpRead, QPushButton, "groupBox_6", "horizontalLayout_7", box(1)),
        ROW(pushButton_TmpWrite, QPushButton, "groupBox_6", "horizontalLayout_7", box(2)),
        SPACER(verticalSpacer_Tmp, "verticalLayout_5", box(2)),
        ROW(horizontalLayout_10, QHBoxLayout, "verticalLayout_6", "verticalLayout_6", box(3)),
        ROW(label_18, QLabel, "centralWidget", "horizontalLayout_10", box(0)),
        ROW(label_Status, QLabel, "centralWidget", "horizontalLayout_10", box(1)),
        SPACER(horizontalSpacer_Status, "horizontalLayout_10", box(2)),
        ROW(label_19, QLabel, "centralWidget", "horizontalLayout_10", box(3)),
        ROW(comboBox_SerialPort, QComboBox, "centralWidget", "horizontalLayout_10", box(4)),
    };
    return table;
}

// ---- texts, in the order the text routine sets them -------------------------

struct TextStep
{
    // Object name of the step; "MainWindow" stands for the window itself, whose text is its title.
    const char *object;
    // When list is true, the texts are the combo box items in index order; otherwise only the
    // first entry is used.
    QStringList texts; // one text, or the items of a list
    bool list;
};

// The order matters: translationCalls compares the sequence of translate calls with these texts in
// this order. comboBox_SerialPort has no step, because it starts with no items; lists_data adds it
// separately.
const QVector<TextStep> &textSteps()
{
    static const QVector<TextStep> steps = {
        {"MainWindow", {"组态软件-T3R用户版 V1.1 (2017-12-26)"}, false},
        {"label_12", {""}, false},
        {"groupBox", {"设定组态"}, false},
        {"comboBox_Damp", {"0", "1", "2", "3", "4"}, true},
        {"label", {"传感器类型:"}, false},
        {"comboBox_SensorType", {"T3R"}, true},
        {"label_2", {"温度单位"}, false},
        {"comboBox_TempUnit", {"", "C", "F", "R", "K"}, true},
        {"label_3", {"量程上限:"}, false},
        {"lineEdit_Usp", {""}, false},
        {"lineEdit_Lsp", {""}, false},
        {"label_4", {"量程下限:"}, false},
        {"label_6", {"阻尼:"}, false},
        {"label_16", {"量程分界点:"}, false},
        {"pushButton_ReadConfigure", {"读出"}, false},
        {"pushButton_WriteConfigure", {"写入"}, false},
        {"groupBox_2", {"过程监控"}, false},
        {"label_8", {"主变量:"}, false},
        {"label_21", {"℃"}, false},
        {"label_9", {"电流值:"}, false},
        {"label_13", {"mA"}, false},
        {"label_10", {"百分比:"}, false},
        {"label_17", {"%"}, false},
        {"label_22", {"冷端温度:"}, false},
        {"label_23", {"℃"}, false},
        {"pushButton_MonitoringStart", {"启动"}, false},
        {"pushButton_MonitoringStop", {"停止"}, false},
        {"groupBox_4", {"4~20mA输出微调"}, false},
        {"label_14", {"调整点:"}, false},
        {"radioButton_4mA", {"4mA"}, false},
        {"radioButton_20mA", {"20mA"}, false},
        {"pushButton_Current_In", {"进入校准"}, false},
        {"pushButton_Current_Add", {"微调+"}, false},
        {"pushButton_Current_Sub", {"微调-"}, false},
        {"groupBox_3", {"电流输出方向"}, false},
        {"comboBox_CurrDir", {"正向", "反向"}, true},
        {"pushButton_CurrDirRead", {"读取"}, false},
        {"pushButton_CurrDirEdit", {"修改"}, false},
        {"groupBox_5", {"主变量迁移"}, false},
        {"label_5", {"零点:"}, false},
        {"label_7", {"增溢:"}, false},
        {"pushButton_PvRead", {"读取"}, false},
        {"pushButton_PvWrite", {"修改"}, false},
        {"groupBox_6", {"电流输出量程"}, false},
        {"label_11", {"零点:"}, false},
        {"label_15", {"增溢:"}, false},
        {"pushButton_TmpRead", {"读取"}, false},
        {"pushButton_TmpWrite", {"修改"}, false},
        {"label_18", {"状态:"}, false},
        {"label_Status", {"xxxxxxxxxxxxxxxxxxxxxxxx"}, false},
        {"label_19", {"串行口:"}, false},
    };
    return steps;
}

// Picks the property a widget shows as its text. Buttons of every kind match QAbstractButton. Any
// other type yields a marker string, so a comparison with an expected text fails visibly instead
// of matching an empty text.
QString shownText(const QObject *o)
{
    if (auto *l = qobject_cast<const QLabel *>(o))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(o))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(o))
        return g->title();
    if (auto *e = qobject_cast<const QLineEdit *>(o))
        return e->text();
    if (auto *w = qobject_cast<const QMainWindow *>(o))
        return w->windowTitle();
    return QStringLiteral("<no text property>");
}

// Item texts in index order; a combo box with no items gives an empty list.
QStringList items(const QComboBox *c)
{
    QStringList list;
    for (int i = 0; i < c->count(); ++i)
        list << c->itemText(i);
    return list;
}

// ---- fixtures ---------------------------------------------------------------

// Layout defaults that differ from what the form sets, so that a missing
// setSpacing or setContentsMargins shows.
class LayoutMetricsStyle : public QProxyStyle
{
public:
    // Fusion supplies every metric that pixelMetric does not override.
    LayoutMetricsStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    // Spacing 3 and margins 5 differ from the 6 and 11 or 0 that the form is expected to set, so a
    // layout that falls back on style defaults reports 3 or 5 and fails layoutSpacingAndMargins.
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        switch (metric) {
        case PM_LayoutHorizontalSpacing:
        case PM_LayoutVerticalSpacing:
            return 3;
        case PM_LayoutLeftMargin:
        case PM_LayoutTopMargin:
        case PM_LayoutRightMargin:
        case PM_LayoutBottomMargin:
            return 5;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// Records every translate call made while it is installed, and translates nothing.
class TranslationRecorder : public QTranslator
{
public:
    struct Call
    {
        QByteArray context;
        QString source;
        // Only whether a disambiguation was passed is kept, not its text.
        bool disambiguation;
        int n;
    };
    mutable QVector<Call> calls;

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation, int n) const override
    {
        calls.append({context, QString::fromUtf8(sourceText), disambiguation != nullptr, n});
        // A null result makes QCoreApplication::translate fall back to the source text, so the
        // form still shows its normal texts while calls are recorded.
        return QString();
    }
    // Reports itself as holding translations, as a loaded translator would.
    bool isEmpty() const override { return false; }
};

// A freshly built form, plus a name index covering the window and every table object that is a
// QObject; spacers are left out because they have no object.
struct Form
{
    Ui_MainWindow ui;
    QMainWindow window;
    QHash<QString, QObject *> byName;

    Form()
    {
        ui.setupUi(&window);
        // The window is registered as "MainWindow" because rows and text steps refer to it by that
        // name, which setupUi also gives it when it has none.
        byName.insert(QStringLiteral("MainWindow"), &window);
        for (const Row &row : rows()) {
            if (QObject *o = row.get(ui).object)
                byName.insert(QString::fromLatin1(row.name), o);
        }
    }
    QObject *object(const QString &name) const { return byName.value(name); }
    // Null when the name is unknown or the object is not a T.
    template<class T> T *as(const QString &name) const { return qobject_cast<T *>(object(name)); }
};

// Index of a layout item (widget, nested layout or spacer) in its layout, or -1.
int itemIndex(QLayout *layout, const Ref &ref)
{
    // Layouts and spacers are matched by item pointer; a widget is matched through widget(),
    // because its layout item is a separate wrapper item.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (ref.item ? item == ref.item : item->widget() == ref.object)
            return i;
    }
    return -1;
}

// First frame marker of a JPEG stream (0xC0 baseline, 0xC2 progressive), or -1.
int jpegFrameMarker(const QByteArray &data)
{
    // Starts at 2 to step over the start-of-image marker. Each segment is FF, a marker byte and a
    // big-endian length that counts its own two bytes, so the next segment begins at i + 2 +
    // length; for example, FF E0 00 10 at i = 2 leads to i = 20. The loop ends when a byte is not
    // FF or fewer than 4 bytes remain. C4, C8 and CC lie in the range but are not frame markers.
    int i = 2;
    while (i + 4 <= data.size() && quint8(data.at(i)) == 0xFF) {
        const int marker = quint8(data.at(i + 1));
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        i += 2 + (quint8(data.at(i + 2)) << 8 | quint8(data.at(i + 3)));
    }
    return -1;
}

QWidget *defaultWidgetOf(const QWidget *w)
{
    // Returns a new, default-constructed widget of the same exact class, owned by the caller; any
    // class not listed, subclasses included, gets a plain QWidget.
    const QByteArray cls = w->metaObject()->className();
    if (cls == "QLabel")
        return new QLabel;
    if (cls == "QPushButton")
        return new QPushButton;
    if (cls == "QLineEdit")
        return new QLineEdit;
    if (cls == "QGroupBox")
        return new QGroupBox;
    if (cls == "QComboBox")
        return new QComboBox;
    if (cls == "QRadioButton")
        return new QRadioButton;
    return new QWidget;
}

// Buttons for which SlotProbe declares an on_<name>_clicked slot; each becomes one data row of
// slotsBoundByName.
const char *const clickSlots[] = {
    "pushButton_ReadConfigure", "pushButton_WriteConfigure", "pushButton_MonitoringStart",
    "pushButton_MonitoringStop", "pushButton_Current_In", "radioButton_4mA",
    "radioButton_20mA", "pushButton_Current_Add", "pushButton_Current_Sub",
    "pushButton_PvRead", "pushButton_PvWrite", "pushButton_TmpRead",
    "pushButton_TmpWrite", "pushButton_CurrDirRead", "pushButton_CurrDirEdit",
};

} // namespace

// A window with the click slots, to see the binding by name.
class SlotProbe : public QMainWindow
{
    Q_OBJECT
public:
    // Object names of the senders, in click order.
    QStringList hits;

private slots:
    void on_pushButton_ReadConfigure_clicked() { hit(); }
    void on_pushButton_WriteConfigure_clicked() { hit(); }
    void on_pushButton_MonitoringStart_clicked() { hit(); }
    void on_pushButton_MonitoringStop_clicked() { hit(); }
    void on_pushButton_Current_In_clicked() { hit(); }
    void on_radioButton_4mA_clicked() { hit(); }
    void on_radioButton_20mA_clicked() { hit(); }
    void on_pushButton_Current_Add_clicked() { hit(); }
    void on_pushButton_Current_Sub_clicked() { hit(); }
    void on_pushButton_PvRead_clicked() { hit(); }
    void on_pushButton_PvWrite_clicked() { hit(); }
    void on_pushButton_TmpRead_clicked() { hit(); }
    void on_pushButton_TmpWrite_clicked() { hit(); }
    void on_pushButton_CurrDirRead_clicked() { hit(); }
    void on_pushButton_CurrDirEdit_clicked() { hit(); }

private:
    // sender() is the clicked button, provided setupUi has connected the slots by name, which
    // slotsBoundByName expects.
    void hit() { hits << sender()->objectName(); }
};

class TestForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void objectTable_data();
    void objectTable();
    void nothingOutsideTheTable();
    void creationOrder();
    void tabFocusChain();
    void layoutSpacingAndMargins();
    void spacers_data();
    void spacers();
    void sizeLimits();
    void widgetSettings();
    void radioButtons();
    void pictures();
    void texts_data();
    void texts();
    void textDetails();
    void lists_data();
    void lists();
    void translationCalls();
    void retranslateAgain();
    void windowName();
    void slotsBoundByName_data();
    void slotsBoundByName();
};

// Registers the resources that the icon and banner come from, and sets the style application-wide
// before any Form is built, so every layout sees its metrics.
void TestForm::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QApplication::setStyle(new LayoutMetricsStyle);
}

void TestForm::objectTable_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < rows().size(); ++i)
        QTest::newRow(rows().at(i).name) << i;
}

// Checks one row against the built form: member offset, name, class, parent and exact place in the
// holding layout.
void TestForm::objectTable()
{
    QFETCH(int, index);
    const Row &row = rows().at(index);
    Form f;
    const Ref r = row.get(f.ui);

    // the record's members are pointers, declared in creation order
    QCOMPARE(row.offset, std::size_t(index) * sizeof(void *));

    // Spacer rows have no object; typeid requires exactly QSpacerItem, not a subclass.
    if (r.object) {
        QVERIFY(r.object);
        QCOMPARE(r.object->objectName(), QString::fromLatin1(row.name));
        QCOMPARE(r.object->metaObject()->className(), row.className);
        QVERIFY(r.object->parent());
        QCOMPARE(r.object->parent()->objectName(), QString::fromLatin1(row.parent));
    } else {
        QVERIFY(r.item);
        QVERIFY(typeid(*r.item) == typeid(QSpacerItem));
    }

    // The holding object is looked up by name; for the central widget that is the window itself.
    QObject *in = f.object(QString::fromLatin1(row.in));
    QVERIFY2(in, row.in);
    switch (row.place.kind) {
    case Kind::Central:
        QCOMPARE(f.window.centralWidget(), r.object);
        break;
    case Kind::Installed:
        // An installed layout must be the layout() of the widget named in "in".
        QCOMPARE(static_cast<QObject *>(qobject_cast<QWidget *>(in)->layout()), r.object);
        break;
    case Kind::Box: {
        auto *layout = qobject_cast<QBoxLayout *>(in);
        QVERIFY2(layout, row.in);
        const int i = itemIndex(layout, r);
        QCOMPARE(i, row.place.a);
        // Zero stretch and no alignment mean the item was added with the plain add calls, without
        // extra arguments.
        QCOMPARE(layout->stretch(i), 0);
        QCOMPARE(int(layout->itemAt(i)->alignment()), 0);
        break;
    }
    case Kind::Grid: {
        auto *layout = qobject_cast<QGridLayout *>(in);
        QVERIFY2(layout, row.in);
        const int i = itemIndex(layout, r);
        QVERIFY(i >= 0);
        int rowAt = -1, column = -1, rowSpan = -1, columnSpan = -1;
        // Every grid item must span exactly one row and one column.
        layout->getItemPosition(i, &rowAt, &column, &rowSpan, &columnSpan);
        QCOMPARE(rowAt, row.place.a);
        QCOMPARE(column, row.place.b);
        QCOMPARE(rowSpan, 1);
        QCOMPARE(columnSpan, 1);
        QCOMPARE(int(layout->itemAt(i)->alignment()), 0);
        break;
    }
    }
}

void TestForm::nothingOutsideTheTable()
{
    Form f;
    // Ui_MainWindow must hold nothing but the 92 member pointers; with 8-byte pointers that is 736
    // bytes.
    QCOMPARE(int(sizeof(Ui_MainWindow)), rows().size() * int(sizeof(void *)));
    QCOMPARE(rows().size(), 92);

    QSet<QObject *> widgets, layouts;
    QHash<QString, int> itemsIn;
    for (const Row &row : rows()) {
        const Ref r = row.get(f.ui);
        if (r.object && r.object->isWidgetType())
            widgets << r.object;
        else if (r.object)
            layouts << r.object;
        if (row.place.kind == Kind::Box || row.place.kind == Kind::Grid)
            ++itemsIn[QString::fromLatin1(row.in)];
    }
    // 61 widgets plus 20 layouts plus the 11 spacers make the 92 rows.
    QCOMPARE(widgets.size(), 61);
    QCOMPARE(layouts.size(), 20);

    QSet<QObject *> foundWidgets;
    // findChildren searches recursively, so every widget anywhere under the window must be a table
    // row, and no table widget may be missing.
    for (QWidget *w : f.window.findChildren<QWidget *>())
        foundWidgets << w;
    QCOMPARE(foundWidgets, widgets);

    QSet<QObject *> foundLayouts;
    for (QLayout *l : f.window.findChildren<QLayout *>()) {
        // The window's own layout belongs to QMainWindow, not to the form, and is left out.
        if (l != f.window.layout())
            foundLayouts << l;
    }
    QCOMPARE(foundLayouts, layouts);

    // no item beyond those of the table in any layout
    for (QObject *o : layouts) {
        auto *layout = qobject_cast<QLayout *>(o);
        // Each layout must hold exactly as many items as rows name it in "in"; a layout that no
        // row names would need a count of 0.
        QCOMPARE(layout->count(), itemsIn.value(layout->objectName()));
    }

    QVERIFY(!f.window.menuWidget());
    QVERIFY(f.window.findChildren<QToolBar *>().isEmpty());
    QVERIFY(!f.window.findChild<QStatusBar *>());
}

// QObject keeps children in the order they were added, so each parent's children, in the table's
// row order, show creation order; spacers are skipped because they are not QObjects.
void TestForm::creationOrder()
{
    Form f;
    QHash<const QObject *, int> order;
    QHash<const QObject *, QStringList> expectedChildren;
    QStringList expectedChain;
    for (int i = 0; i < rows().size(); ++i) {
        QObject *o = rows().at(i).get(f.ui).object;
        if (!o)
            continue;
        order.insert(o, i);
        expectedChildren[o->parent()] << o->objectName();
        if (o->isWidgetType())
            expectedChain << o->objectName();
    }

    // siblings in creation order under each parent
    for (auto it = expectedChildren.cbegin(); it != expectedChildren.cend(); ++it) {
        QStringList children;
        for (const QObject *c : it.key()->children()) {
            // Children that are not table objects, such as internal children of combo boxes, are
            // ignored.
            if (order.contains(c))
                children << c->objectName();
        }
        QCOMPARE(children, it.value());
    }

    // with no tab order set, the focus chain is the creation order of all widgets
    QStringList chain;
    // Stops on returning to the window, or after 200 entries in case the chain never closes.
    for (QWidget *w = f.window.nextInFocusChain(); w && w != &f.window; w = w->nextInFocusChain()) {
        chain << w->objectName();
        if (chain.size() > 200)
            break;
    }
    // The full focus chain holds every widget, whatever its focus policy, so it must equal the
    // creation order of all table widgets.
    QCOMPARE(chain, expectedChain);
}

// Keeps only widgets that take Tab focus. The expected list is the creation order without labels,
// group boxes and the central widget, which do not take Tab focus.
void TestForm::tabFocusChain()
{
    Form f;
    const QStringList expected = {
        "comboBox_Damp", "comboBox_SensorType", "comboBox_TempUnit", "lineEdit_Usp",
        "lineEdit_Lsp", "lineEdit_Mid", "pushButton_ReadConfigure", "pushButton_WriteConfigure",
        "lineEdit_DisPv", "lineEdit_DisOut", "lineEdit_DisPer", "lineEdit_Dis_Temp",
        "pushButton_MonitoringStart", "pushButton_MonitoringStop", "radioButton_4mA",
        "radioButton_20mA", "pushButton_Current_In", "pushButton_Current_Add",
        "pushButton_Current_Sub", "comboBox_CurrDir", "pushButton_CurrDirRead",
        "pushButton_CurrDirEdit", "lineEdit_PvZero", "lineEdit_PvGain", "pushButton_PvRead",
        "pushButton_PvWrite", "lineEdit_TmpZero", "lineEdit_TmpGain", "pushButton_TmpRead",
        "pushButton_TmpWrite", "comboBox_SerialPort",
    };
    QStringList chain;
    for (QWidget *w = f.window.nextInFocusChain(); w && w != &f.window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
        if (chain.size() > 200)
            break;
    }
    QCOMPARE(chain, expected);
}

void TestForm::layoutSpacingAndMargins()
{
    Form f;
    // Grids report horizontal and vertical spacing separately; other layouts have one value, used
    // for both.
    auto spacingOf = [](QLayout *l) {
        if (auto *grid = qobject_cast<QGridLayout *>(l))
            return QPair<int, int>(grid->horizontalSpacing(), grid->verticalSpacing());
        return QPair<int, int>(l->spacing(), l->spacing());
    };
    const QPair<int, int> six(6, 6);
    int installedCount = 0;
    for (const Row &row : rows()) {
        auto *layout = qobject_cast<QLayout *>(row.get(f.ui).object);
        if (!layout)
            continue;
        const bool onWidget = row.place.kind == Kind::Installed;
        installedCount += onWidget;
        QVERIFY2(spacingOf(layout) == six, row.name);
        // Layouts installed on a widget must have margins of 11 on every side; nested layouts must
        // have none.
        QVERIFY2(layout->contentsMargins() == (onWidget ? QMargins(11, 11, 11, 11) : QMargins()),
                 row.name);
        if (onWidget)
            continue;
        // a nested layout would inherit the spacing of its enclosing layout
        // unless it was given its own
        auto *outer = qobject_cast<QLayout *>(layout->parent());
        QVERIFY2(outer, row.name);
        // Setting the outer spacing to 1 exposes a nested layout without its own spacing.
        // Restoring 6 afterwards keeps later rows from seeing the changed value.
        outer->setSpacing(1);
        QVERIFY2(spacingOf(layout) == six, row.name);
        outer->setSpacing(6);
    }
    // Seven layouts are installed on widgets: verticalLayout_6, verticalLayout, verticalLayout_2,
    // verticalLayout_3, horizontalLayout_9, verticalLayout_4 and verticalLayout_5.
    QCOMPARE(installedCount, 7);
}

void TestForm::spacers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("hint");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    // Policies are carried as ints so that QFETCH and QCOMPARE work on plain numbers.
    const int expanding = QSizePolicy::Expanding;
    const int minimum = QSizePolicy::Minimum;
    const QSize wide(40, 20);
    const QSize tall(20, 40);
    QTest::newRow("verticalSpacer_Configure") << "verticalSpacer_Configure" << tall << minimum << expanding;
    QTest::newRow("horizontalSpacer_ConfigureLeft") << "horizontalSpacer_ConfigureLeft" << wide << expanding << minimum;
    QTest::newRow("horizontalSpacer_ConfigureRight") << "horizontalSpacer_ConfigureRight" << wide << expanding << minimum;
    QTest::newRow("horizontalSpacer_MonitoringLeft") << "horizontalSpacer_MonitoringLeft" << wide << expanding << minimum;
    QTest::newRow("horizontalSpacer_MonitoringRight") << "horizontalSpacer_MonitoringRight" << wide << expanding << minimum;
    QTest::newRow("horizontalSpacer_TrimPoint") << "horizontalSpacer_TrimPoint" << wide << expanding << minimum;
    // Two horizontal spacers have size hints other than the usual 40 x 20: 28 x 20 here and 13 x
    // 20 for horizontalSpacer_Tmp.
    QTest::newRow("horizontalSpacer_Pv") << "horizontalSpacer_Pv" << QSize(28, 20) << expanding << minimum;
    QTest::newRow("verticalSpacer_Pv") << "verticalSpacer_Pv" << tall << minimum << expanding;
    QTest::newRow("horizontalSpacer_Tmp") << "horizontalSpacer_Tmp" << QSize(13, 20) << expanding << minimum;
    QTest::newRow("verticalSpacer_Tmp") << "verticalSpacer_Tmp" << tall << minimum << expanding;
    QTest::newRow("horizontalSpacer_Status") << "horizontalSpacer_Status" << wide << expanding << minimum;
}

void TestForm::spacers()
{
    QFETCH(QString, name);
    QFETCH(QSize, hint);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    Form f;
    QSpacerItem *spacer = nullptr;
    for (const Row &row : rows()) {
        // dynamic_cast gives null if the named row is not a spacer, and QVERIFY then fails.
        if (name == QLatin1String(row.name))
            spacer = dynamic_cast<QSpacerItem *>(row.get(f.ui).item);
    }
    QVERIFY(spacer);
    QCOMPARE(spacer->sizeHint(), hint);
    QCOMPARE(int(spacer->sizePolicy().horizontalPolicy()), horizontal);
    QCOMPARE(int(spacer->sizePolicy().verticalPolicy()), vertical);
}

void TestForm::sizeLimits()
{
    Form f;
    // Equal minimum and maximum sizes make the window fixed at 621 x 454.
    const QSize windowSize(621, 454);
    QCOMPARE(f.window.size(), windowSize);
    QCOMPARE(f.window.minimumSize(), windowSize);
    QCOMPARE(f.window.maximumSize(), windowSize);

    const QHash<QString, QPair<QSize, QSize>> limited = {
        {"label_12", {QSize(0, 80), QSize(QWIDGETSIZE_MAX, 80)}},
        {"pushButton_Current_Add", {QSize(0, 0), QSize(50, QWIDGETSIZE_MAX)}},
        {"pushButton_Current_Sub", {QSize(0, 0), QSize(50, QWIDGETSIZE_MAX)}},
    };
    const QPair<QSize, QSize> free(QSize(0, 0), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    for (QWidget *w : f.window.findChildren<QWidget *>()) {
        // Every widget not listed must keep the default limits, from 0 x 0 up to QWIDGETSIZE_MAX
        // in both directions.
        const auto expected = limited.value(w->objectName(), free);
        QVERIFY2(w->minimumSize() == expected.first, qPrintable(w->objectName()));
        QVERIFY2(w->maximumSize() == expected.second, qPrintable(w->objectName()));
    }

    // laid out: fixed window, 80-pixel banner, narrow trim step buttons
    f.window.show();
    // Asking for 800 x 600 must be refused by the fixed limits. activate() lays out the widgets
    // now instead of waiting for the event loop, so the sizes below are already final.
    f.window.resize(800, 600);
    f.window.centralWidget()->layout()->activate();
    QCOMPARE(f.window.size(), windowSize);
    QCOMPARE(f.ui.label_12->height(), 80);
    QVERIFY(f.ui.pushButton_Current_Add->width() <= 50);
    QVERIFY(f.ui.pushButton_Current_Sub->width() <= 50);
}

void TestForm::widgetSettings()
{
    Form f;
    const QStringList rightAligned = {"label", "label_3", "label_4", "label_6", "label_16"};
    const QStringList readOnly = {"lineEdit_DisPv", "lineEdit_DisOut", "lineEdit_DisPer"};

    for (QLabel *l : f.window.findChildren<QLabel *>()) {
        const QString name = l->objectName();
        // Left and vertical centre is QLabel's default; only label_12 is centred, and the five
        // captions of the configuration grid are right-aligned.
        Qt::Alignment expected = Qt::AlignLeft | Qt::AlignVCenter;
        if (name == QLatin1String("label_12"))
            expected = Qt::AlignCenter;
        else if (rightAligned.contains(name))
            expected = Qt::AlignRight | Qt::AlignVCenter;
        QVERIFY2(l->alignment() == expected, qPrintable(name));
        QVERIFY2(!l->buddy(), qPrintable(name));
    }
    for (QLineEdit *e : f.window.findChildren<QLineEdit *>()) {
        const QString name = e->objectName();
        QVERIFY2(e->isReadOnly() == readOnly.contains(name), qPrintable(name));
        QVERIFY2(e->text().isEmpty(), qPrintable(name));
        QVERIFY2(e->placeholderText().isEmpty(), qPrintable(name));
        QVERIFY2(!e->validator(), qPrintable(name));
        QVERIFY2(e->inputMask().isEmpty(), qPrintable(name));
    }
    // nothing else is set on any widget
    for (QWidget *w : f.window.findChildren<QWidget *>()) {
        const QByteArray name = w->objectName().toLatin1();
        // The size policy is compared with a default widget of the same class, because default
        // policies differ between classes.
        QScopedPointer<QWidget> plain(defaultWidgetOf(w));
        QVERIFY2(w->sizePolicy() == plain->sizePolicy(), name.constData());
        // WA_SetFont is set only when a font has been assigned to the widget explicitly.
        QVERIFY2(!w->testAttribute(Qt::WA_SetFont), name.constData());
        QVERIFY2(w->isEnabled() && !w->isHidden(), name.constData());
        QVERIFY2(w->toolTip().isEmpty() && w->statusTip().isEmpty() && w->whatsThis().isEmpty(),
                 name.constData());
        QVERIFY2(w->styleSheet().isEmpty(), name.constData());
    }
}

// No QButtonGroup exists, so the two buttons can exclude each other only as auto-exclusive radio
// buttons sharing the same parent; hence the check that groupBox_4 has exactly two direct
// radio-button children.
void TestForm::radioButtons()
{
    Form f;
    QRadioButton *mA4 = f.ui.radioButton_4mA;
    QRadioButton *mA20 = f.ui.radioButton_20mA;
    QVERIFY(mA4->isChecked());
    QVERIFY(!mA20->isChecked());
    QVERIFY(f.window.findChildren<QButtonGroup *>().isEmpty());
    QVERIFY(!mA4->group() && !mA20->group());
    QCOMPARE(f.ui.groupBox_4->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);

    mA20->click();
    QVERIFY(mA20->isChecked());
    QVERIFY(!mA4->isChecked());
    mA20->click(); // clicking the checked one keeps it checked
    QVERIFY(mA20->isChecked());
    mA4->click();
    QVERIFY(mA4->isChecked());
    QVERIFY(!mA20->isChecked());
}

void TestForm::pictures()
{
    Form f;
    const QIcon icon = f.window.windowIcon();
    QVERIFY(!icon.isNull());
    // The window icon must offer a 128 x 128 size.
    QVERIFY(icon.availableSizes().contains(QSize(128, 128)));

    const QPixmap banner = f.ui.label_12->pixmap(Qt::ReturnByValue);
    QVERIFY(!banner.isNull());
    QCOMPARE(banner.size(), QSize(600, 81));
    // The banner label shows only its pixmap; its text stays empty.
    QCOMPARE(f.ui.label_12->text(), QString());

    QFile png(QStringLiteral(":/new/images/images/quilleticon_07.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    // The first 8 bytes must be the PNG file signature.
    QVERIFY(png.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));

    QFile jpeg(QStringLiteral(":/new/images/images/logo1.jpg"));
    QVERIFY(jpeg.open(QIODevice::ReadOnly));
    // The logo must be a baseline JPEG.
    QCOMPARE(jpegFrameMarker(jpeg.readAll()), 0xC0);
}

void TestForm::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // List steps are skipped here; lists_data covers them.
    for (const TextStep &step : textSteps()) {
        if (!step.list)
            QTest::newRow(step.object) << QString::fromLatin1(step.object) << step.texts.first();
    }
}

void TestForm::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    Form f;
    QObject *o = f.object(name);
    QVERIFY(o);
    QCOMPARE(shownText(o), text);
}

// Checks details of single texts that a plain string comparison with the table would not single
// out.
void TestForm::textDetails()
{
    Form f;
    QSet<QString> named;
    for (const TextStep &step : textSteps())
        named << QString::fromLatin1(step.object);
    // every caption, button and group box has its text in the table
    for (QWidget *w : f.window.findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QGroupBox *>(w))
            QVERIFY2(named.contains(w->objectName()), qPrintable(w->objectName()));
    }

    const QString title = f.window.windowTitle();
    // The title must have 29 characters, exactly two of them spaces.
    QCOMPARE(title.size(), 29);
    QCOMPARE(title.count(QLatin1Char(' ')), 2);
    // Comparing by code point tells apart characters that look alike on screen.
    QCOMPARE(f.ui.label_21->text(), QString(QChar(0x2103)));
    QCOMPARE(f.ui.label_23->text(), QString(QChar(0x2103)));
    QCOMPARE(f.ui.label_7->text(), QString(QChar(0x589E)) + QChar(0x6EA2) + QLatin1Char(':'));
    QCOMPARE(f.ui.label_15->text(), f.ui.label_7->text());
    QCOMPARE(f.ui.label_17->text(), QStringLiteral("%"));
    QCOMPARE(f.ui.label_Status->text(), QString(24, QLatin1Char('x')));
    // The second character of the title must be the ASCII tilde.
    QCOMPARE(f.ui.groupBox_4->title().at(1), QLatin1Char('~'));
    // No widget's shown text may contain U+FF1A; widgets without a text property yield the marker
    // string, which never contains it.
    for (QWidget *w : f.window.findChildren<QWidget *>())
        QVERIFY2(!shownText(w).contains(QChar(0xFF1A)), qPrintable(w->objectName()));
}

void TestForm::lists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    for (const TextStep &step : textSteps()) {
        if (step.list)
            QTest::newRow(step.object) << QString::fromLatin1(step.object) << step.texts;
    }
    // comboBox_SerialPort is expected to start with no items, so its current index must be -1.
    QTest::newRow("comboBox_SerialPort") << "comboBox_SerialPort" << QStringList();
}

void TestForm::lists()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    Form f;
    auto *combo = f.as<QComboBox>(name);
    QVERIFY(combo);
    QCOMPARE(items(combo), expected);
    // A combo box with items must start at index 0; an empty one reports -1.
    QCOMPARE(combo->currentIndex(), expected.isEmpty() ? -1 : 0);
    QVERIFY(!combo->isEditable());
}

// The recorder is installed only while the form is built, so it sees only setupUi's translate
// calls. It is removed before the function returns, so the application keeps no pointer to the
// stack object.
void TestForm::translationCalls()
{
    TranslationRecorder recorder;
    QCoreApplication::installTranslator(&recorder);
    Form f;
    QCoreApplication::removeTranslator(&recorder);

    QStringList expected;
    for (const TextStep &step : textSteps()) {
        for (const QString &t : step.texts) {
            // Empty texts are expected to cause no translate call at all.
            if (!t.isEmpty())
                expected << t;
        }
    }
    QStringList sources;
    for (const TranslationRecorder::Call &call : recorder.calls) {
        // Only calls in the form's context are kept; calls that Qt's own widgets make in other
        // contexts are ignored.
        if (call.context != "MainWindow")
            continue;
        sources << call.source;
        QVERIFY2(!call.disambiguation, qPrintable(call.source));
        // n == -1 means no plural form was asked for.
        QVERIFY2(call.n == -1, qPrintable(call.source));
    }
    // Order and count are both compared, so a text used by several objects must appear once for
    // each of them.
    QCOMPARE(sources, expected);
}

// Changes every text, the title and all line edits, then calls retranslateUi again; it must
// restore all texts, refill the combo boxes instead of appending to them, clear only the two range
// limits and keep the banner pixmap.
void TestForm::retranslateAgain()
{
    Form f;
    for (const TextStep &step : textSteps()) {
        QObject *o = f.object(QString::fromLatin1(step.object));
        // label_12 is left alone because setText would replace its pixmap, which is checked at the
        // end.
        if (auto *l = qobject_cast<QLabel *>(o); l && l != f.ui.label_12)
            l->setText(QStringLiteral("changed"));
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            b->setText(QStringLiteral("changed"));
        else if (auto *g = qobject_cast<QGroupBox *>(o))
            g->setTitle(QStringLiteral("changed"));
    }
    f.window.setWindowTitle(QStringLiteral("changed"));
    for (QLineEdit *e : f.window.findChildren<QLineEdit *>())
        e->setText(QStringLiteral("12.5"));

    f.ui.retranslateUi(&f.window);

    for (const TextStep &step : textSteps()) {
        QObject *o = f.object(QString::fromLatin1(step.object));
        if (auto *combo = qobject_cast<QComboBox *>(o)) {
            // Equal item lists after a second retranslateUi mean the items were replaced, not
            // appended; with appending the lists would be doubled.
            QCOMPARE(items(combo), step.texts);
            QCOMPARE(combo->currentIndex(), 0);
        } else {
            QCOMPARE(shownText(o), step.texts.first());
        }
    }
    QVERIFY(f.ui.comboBox_SerialPort->count() == 0);
    // only the two range limits are given a text
    for (QLineEdit *e : f.window.findChildren<QLineEdit *>()) {
        const bool cleared = e == f.ui.lineEdit_Usp || e == f.ui.lineEdit_Lsp;
        QCOMPARE(e->text(), cleared ? QString() : QStringLiteral("12.5"));
    }
    QVERIFY(!f.ui.label_12->pixmap(Qt::ReturnByValue).isNull());
}

void TestForm::windowName()
{
    // setupUi names the window "MainWindow" only when it has no name; a name set beforehand is
    // kept.
    Form unnamed;
    QCOMPARE(unnamed.window.objectName(), QStringLiteral("MainWindow"));

    Ui_MainWindow ui;
    QMainWindow named;
    named.setObjectName(QStringLiteral("configWindow"));
    ui.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("configWindow"));
    QCOMPARE(named.centralWidget(), ui.centralWidget);
}

void TestForm::slotsBoundByName_data()
{
    QTest::addColumn<QString>("button");
    for (const char *name : clickSlots)
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A fresh probe for each row means hits must hold exactly this one button's name after one click.
void TestForm::slotsBoundByName()
{
    QFETCH(QString, button);
    Ui_MainWindow ui;
    SlotProbe probe;
    ui.setupUi(&probe);
    auto *b = probe.findChild<QAbstractButton *>(button);
    QVERIFY(b);
    // click() emits clicked at once, so the connected slot has already run when hits is compared.
    b->click();
    QCOMPARE(probe.hits, QStringList{button});
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
