// Draws the window icon (128 x 128 PNG) and the banner (600 x 81 baseline JPEG).
// Shapes only, no fonts, so the result is the same on every machine.
// Usage: draw_images [output directory, default "images"]

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

namespace {

const QColor Navy(0x1d, 0x3a, 0x5f);
const QColor Teal(0x2a, 0x7f, 0x8e);
const QColor Mist(0xe8, 0xf1, 0xf4);
const QColor Ember(0xe0, 0x5a, 0x3a);

// A thermometer standing in a box of the given size, top-left at the origin.
void drawThermometer(QPainter &p, const QSizeF &box, const QColor &glass, qreal level)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal bulbR = w * 0.5;
    const qreal stemW = w * 0.44;
    const QPointF bulbC(w / 2, h - bulbR);

    QPainterPath tube;
    tube.addRoundedRect(QRectF((w - stemW) / 2, 0, stemW, h - bulbR), stemW / 2, stemW / 2);
    tube.addEllipse(bulbC, bulbR, bulbR);
    tube = tube.simplified();
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawPath(tube);

    // the liquid: bulb plus a column up to the given level (0..1)
    const qreal inset = w * 0.14;
    const qreal colW = stemW - 2 * inset;
    const qreal top = inset + (h - bulbR - inset) * (1.0 - level);
    QPainterPath liquid;
    liquid.addRoundedRect(QRectF((w - colW) / 2, top, colW, h - bulbR - top), colW / 2, colW / 2);
    liquid.addEllipse(bulbC, bulbR - inset, bulbR - inset);
    p.setBrush(Ember);
    p.drawPath(liquid.simplified());

    // scale ticks on the right of the stem
    p.setPen(QPen(glass, w * 0.07, Qt::SolidLine, Qt::RoundCap));
    const qreal x0 = (w + stemW) / 2 + w * 0.1;
    for (int i = 0; i < 4; ++i) {
        const qreal y = h * 0.12 + i * (h - bulbR * 2.2) / 4;
        p.drawLine(QPointF(x0, y), QPointF(x0 + (i % 2 ? w * 0.14 : w * 0.26), y));
    }
}

// An open circular arc with an arrowhead at its end: the current loop.
void drawLoop(QPainter &p, const QPointF &centre, qreal radius, qreal width, const QColor &colour)
{
    const qreal startDeg = 120;
    const qreal spanDeg = -300;
    QPainterPath arc;
    const QRectF r(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(r, startDeg);
    arc.arcTo(r, startDeg, spanDeg);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);

    // arrowhead pointing along the arc's direction at its end
    const QPointF tip = arc.currentPosition();
    const qreal angle = arc.angleAtPercent(1.0);
    p.save();
    p.translate(tip);
    p.rotate(-angle);
    QPainterPath head;
    head.moveTo(width * 1.6, 0);
    head.lineTo(-width * 0.9, -width * 1.5);
    head.lineTo(-width * 0.9, width * 1.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
    p.restore();
}

QImage drawIcon()
{
    QImage img(128, 128, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient bg(0, 0, 128, 128);
    bg.setColorAt(0, Teal);
    bg.setColorAt(1, Navy);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 24, 24);

    drawLoop(p, QPointF(64, 64), 46, 6, QColor(255, 255, 255, 150));

    p.save();
    p.translate(50, 22);
    drawThermometer(p, QSizeF(28, 84), Mist, 0.65);
    p.restore();
    p.end();
    return img;
}

QImage drawBanner()
{
    const int w = 600;
    const int h = 81;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient bg(0, 0, w, 0);
    bg.setColorAt(0, Navy);
    bg.setColorAt(0.6, Teal);
    bg.setColorAt(1, QColor(0x7f, 0xb8, 0xc0));
    p.fillRect(img.rect(), bg);

    QRadialGradient glow(QPointF(70, 40), 120);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);

    // a loop-current trace rising from 4 mA to 20 mA across the banner
    QPainterPath trace;
    trace.moveTo(140, 62);
    trace.lineTo(250, 62);
    trace.cubicTo(320, 62, 360, 18, 430, 18);
    trace.lineTo(585, 18);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 60), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(trace);
    p.setPen(QPen(QColor(255, 255, 255, 190), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(trace);

    // end points of the trace, and faint level lines
    p.setPen(QPen(QColor(255, 255, 255, 45), 1, Qt::DashLine));
    p.drawLine(QPointF(140, 70), QPointF(585, 70));
    p.drawLine(QPointF(140, 10), QPointF(585, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(Mist);
    p.drawEllipse(QPointF(250, 62), 4, 4);
    p.setBrush(Ember);
    p.drawEllipse(QPointF(430, 18), 4, 4);

    // the mark: the icon's thermometer inside a loop
    drawLoop(p, QPointF(70, 40.5), 30, 4, QColor(255, 255, 255, 150));
    p.save();
    p.translate(61, 13);
    drawThermometer(p, QSizeF(18, 55), Mist, 0.65);
    p.restore();

    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
    p.end();
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QDir dir(args.size() > 1 ? args.at(1) : QStringLiteral("images"));
    QTextStream err(stderr);
    if (!dir.exists()) {
        err << "no such directory: " << dir.path() << '\n';
        return 1;
    }

    const QString iconPath = dir.filePath(QStringLiteral("quilleticon_07.png"));
    const QString bannerPath = dir.filePath(QStringLiteral("logo1.jpg"));
    if (!drawIcon().save(iconPath, "PNG")) {
        err << "cannot write " << iconPath << '\n';
        return 1;
    }
    // Qt writes baseline JPEG unless progressive scanning is asked for
    if (!drawBanner().save(bannerPath, "JPG", 90)) {
        err << "cannot write " << bannerPath << '\n';
        return 1;
    }
    return 0;
}
