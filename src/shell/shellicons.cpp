/*
 * Draws the shell's icons with QPainter instead of loading image files. DrawGlyph paints one glyph
 * on a 16-unit grid inside a square centred in the given box. Picture renders a glyph onto a
 * transparent pixmap, and the icon helpers combine such pixmaps at fixed sizes. GlyphOfKind maps
 * area kinds to glyphs, ToolIcon adds a faded copy for the disabled state, and BuiltInSplash
 * paints a whole splash picture. Colours come from AccentOf, so glyphs of one family share one
 * accent.
 */
#include "shell/shellicons.h"

#include "model/nodekind.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ShellIcons {
namespace {

// Colours of the glyphs: one accent per family, on a soft rounded tile.
QColor AccentOf(Glyph glyph)
{
    switch (glyph) {
    case Glyph::Screen: return QColor(40, 90, 170);
    case Glyph::Program: return QColor(222, 140, 30);
    case Glyph::Subtitle: return QColor(200, 50, 60);
    case Glyph::Text: return QColor(50, 120, 200);
    case Glyph::Picture: return QColor(40, 150, 90);
    case Glyph::Table: return QColor(90, 110, 140);
    case Glyph::Dial: return QColor(120, 70, 170);
    case Glyph::Date: return QColor(210, 80, 40);
    case Glyph::Animation: return QColor(20, 140, 160);
    case Glyph::Timing: return QColor(180, 120, 20);
    case Glyph::Lunar: return QColor(70, 70, 150);
    case Glyph::Delete: return QColor(200, 40, 40);
    case Glyph::Preview: return QColor(30, 150, 60);
    case Glyph::StopPreview: return QColor(190, 50, 50);
    case Glyph::Send: return QColor(30, 110, 200);
    case Glyph::ZoomIn:
    case Glyph::ZoomOut:
    case Glyph::Restore:
    case Glyph::ZoomFit: return QColor(40, 110, 180);
    case Glyph::AlignLeft:
    case Glyph::AlignRight:
    case Glyph::AlignTop:
    case Glyph::AlignBottom: return QColor(30, 140, 110);
    case Glyph::PreviousPage:
    case Glyph::NextPage: return QColor(90, 90, 160);
    case Glyph::Stretch:
    case Glyph::Compress:
    case Glyph::MoveUp:
    case Glyph::MoveDown: return QColor(200, 110, 30);
    }
    // Any value that the switch does not handle gets neutral grey.
    return QColor(80, 80, 80);
}

void DrawGlyph(QPainter &p, const QRectF &box, Glyph glyph)
{
    const QColor accent = AccentOf(glyph);
    // The shorter side sets the square, so a 60 × 48 box draws in a 48-pixel square with 6 pixels
    // free on each side.
    const qreal s = qMin(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // For 48 pixels one unit is 3 pixels; for 16 pixels it is 1.
    const qreal w = s / 16.0;   // one unit of a 16-unit grid
    // at and rect turn grid units into pixels; for example, at(8, 8) is the centre of the square.
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * w, r.top() + y * w); };
    auto rect = [&](qreal x, qreal y, qreal rw, qreal rh) { return QRectF(r.left() + x * w, r.top() + y * w, rw * w, rh * w); };
    // The width never drops below 1 pixel, so lines stay visible at 16 pixels where 1.1 units is
    // 1.1 pixels.
    QPen pen(accent.darker(140), qMax(1.0, w * 1.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);

    switch (glyph) {
    case Glyph::Screen: {
        p.setBrush(QColor(20, 20, 20));
        p.drawRoundedRect(rect(1, 2.5, 14, 9.5), w, w);
        // The dots have no outline; the pen is restored below for the stand.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 70, 50));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                p.drawEllipse(rect(2.8 + x * 2.2, 4.2 + y * 2.3, 1.3, 1.3));
        p.setPen(pen);
        p.drawLine(at(8, 12), at(8, 14));
        p.drawLine(at(5, 14.3), at(11, 14.3));
        break;
    }
    case Glyph::Program: {
        p.setBrush(accent.lighter(140));
        QPainterPath folder;
        folder.moveTo(at(1, 4));
        folder.lineTo(at(6, 4));
        folder.lineTo(at(7.5, 5.5));
        folder.lineTo(at(15, 5.5));
        folder.lineTo(at(15, 14));
        folder.lineTo(at(1, 14));
        folder.closeSubpath();
        p.drawPath(folder);
        // A white card drawn over the folder, with a play triangle on it.
        p.setBrush(Qt::white);
        p.drawRect(rect(3.5, 7.5, 9, 4.5));
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        QPolygonF play{at(7, 8.3), at(7, 11.2), at(9.6, 9.75)};
        p.drawPolygon(play);
        break;
    }
    case Glyph::Subtitle: {
        p.setBrush(QColor(30, 30, 30));
        p.drawRoundedRect(rect(1, 4, 14, 8), w, w);
        QFont f;
        // The 6-pixel floor keeps "AB" readable at 16 pixels, where 6 units alone would also be 6
        // pixels.
        f.setPixelSize(qMax(6, int(6 * w)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 80, 60));
        // The text box ends at 11.5 units, which leaves the right part free for the arrow.
        p.drawText(rect(1.5, 4, 10, 8), Qt::AlignCenter, QStringLiteral("AB"));
        p.setPen(pen);
        p.setBrush(accent);
        QPolygonF arrow{at(12, 6), at(12, 10), at(14.5, 8)};
        p.setPen(Qt::NoPen);
        p.drawPolygon(arrow);
        break;
    }
    case Glyph::Text: {
        p.setBrush(Qt::white);
        p.drawRoundedRect(rect(2.5, 1, 11, 14), w, w);
        p.setPen(QPen(accent, qMax(1.0, w)));
        for (int i = 0; i < 5; ++i)
            p.drawLine(at(4.5, 4 + i * 2.2), at(i == 4 ? 8.5 : 11.5, 4 + i * 2.2));
        break;
    }
    case Glyph::Picture: {
        p.setBrush(QColor(225, 240, 255));
        p.drawRoundedRect(rect(1, 2.5, 14, 11), w, w);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 190, 40));
        p.drawEllipse(rect(9.8, 4, 3, 3));
        p.setBrush(accent);
        QPolygonF hills{at(1.6, 12.9), at(6, 6.5), at(9, 10.5), at(11, 8.5), at(14.4, 12.9)};
        p.drawPolygon(hills);
        break;
    }
    case Glyph::Table: {
        p.setBrush(Qt::white);
        p.drawRect(rect(1.5, 2.5, 13, 11));
        p.setBrush(accent.lighter(150));
        p.drawRect(rect(1.5, 2.5, 13, 3));
        for (int i = 1; i < 3; ++i)
            p.drawLine(at(1.5 + i * 13.0 / 3, 2.5), at(1.5 + i * 13.0 / 3, 13.5));
        for (int i = 1; i < 3; ++i)
            p.drawLine(at(1.5, 5.5 + i * 8.0 / 3), at(14.5, 5.5 + i * 8.0 / 3));
        break;
    }
    case Glyph::Dial: {
        p.setBrush(Qt::white);
        p.drawEllipse(rect(1.5, 1.5, 13, 13));
        for (int i = 0; i < 12; ++i) {
            // The ticks are 30 degrees apart; using sin for x and minus cos for y puts angle 0 at
            // the top, so i = 0 draws the 12 o'clock tick.
            const qreal a = i * M_PI / 6;
            p.drawLine(at(8 + 5.2 * qSin(a), 8 - 5.2 * qCos(a)), at(8 + 6 * qSin(a), 8 - 6 * qCos(a)));
        }
        // The long hand points straight up and the short one towards the lower right.
        p.drawLine(at(8, 8), at(8, 4));
        p.drawLine(at(8, 8), at(11, 9.5));
        break;
    }
    case Glyph::Date: {
        p.setBrush(Qt::white);
        p.drawRoundedRect(rect(1.5, 2.5, 13, 12), w, w);
        p.setBrush(accent);
        p.drawRect(rect(1.5, 2.5, 13, 3.5));
        p.drawLine(at(5, 1), at(5, 3.5));
        p.drawLine(at(11, 1), at(11, 3.5));
        QFont f;
        // Unlike the subtitle font there is no floor, so at 16 pixels the digits are 6 pixels
        // high.
        f.setPixelSize(int(6.5 * w));
        f.setBold(true);
        p.setFont(f);
        p.setPen(accent.darker(150));
        p.drawText(rect(1.5, 6, 13, 8.5), Qt::AlignCenter, QStringLiteral("12"));
        break;
    }
    case Glyph::Animation: {
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(rect(1, 3, 14, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 5; ++i) {
            // Sprocket holes along the top and bottom edges of the film strip.
            p.drawRect(rect(2 + i * 2.7, 3.7, 1.4, 1.2));
            p.drawRect(rect(2 + i * 2.7, 11.1, 1.4, 1.2));
        }
        p.setBrush(accent.lighter(130));
        p.drawRect(rect(2.2, 5.7, 5.3, 4.6));
        p.drawRect(rect(8.5, 5.7, 5.3, 4.6));
        break;
    }
    case Glyph::Timing: {
        p.setBrush(Qt::white);
        p.drawEllipse(rect(2, 3, 12, 12));
        // The stopwatch crown and its side button sit above the dial.
        p.drawLine(at(8, 1), at(8, 3));
        p.drawLine(at(6.5, 1), at(9.5, 1));
        p.drawLine(at(12.5, 3.5), at(13.5, 4.5));
        p.setPen(QPen(accent, qMax(1.0, w * 1.3), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at(8, 9), at(10.5, 6.5));
        break;
    }
    case Glyph::Lunar: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 40, 90));
        p.drawRoundedRect(rect(1, 1, 14, 14), 2 * w, 2 * w);
        QPainterPath moon;
        moon.addEllipse(rect(3, 3, 10, 10));
        QPainterPath bite;
        bite.addEllipse(rect(6, 1.8, 9, 9));
        p.setBrush(QColor(250, 215, 90));
        // The crescent is the disc minus a shifted disc, so the bite takes away its upper right
        // part.
        p.drawPath(moon.subtracted(bite));
        p.setBrush(Qt::white);
        p.drawEllipse(rect(11, 10, 1.2, 1.2));
        p.drawEllipse(rect(12.5, 5, 1, 1));
        break;
    }
    case Glyph::Delete: {
        // A thicker pen with a 1.5-pixel floor keeps the cross bold at small sizes.
        p.setPen(QPen(accent, qMax(1.5, w * 2.6), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at(3.5, 3.5), at(12.5, 12.5));
        p.drawLine(at(12.5, 3.5), at(3.5, 12.5));
        break;
    }
    case Glyph::Preview: {
        p.setBrush(accent);
        p.drawEllipse(rect(1.5, 1.5, 13, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPolygonF play{at(6.3, 4.8), at(6.3, 11.2), at(11.5, 8)};
        p.drawPolygon(play);
        break;
    }
    case Glyph::StopPreview: {
        p.setBrush(accent);
        p.drawEllipse(rect(1.5, 1.5, 13, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(rect(5.3, 5.3, 5.4, 5.4));
        break;
    }
    case Glyph::Send: {
        p.setBrush(accent.lighter(120));
        QPolygonF plane{at(1, 7.5), at(15, 1.5), at(10.5, 14.5), at(7.8, 9.2)};
        p.drawPolygon(plane);
        p.setBrush(accent.darker(120));
        // The darker fold shares the nose at (15, 1.5) with the wing, which makes the plane look
        // folded.
        QPolygonF fold{at(7.8, 9.2), at(15, 1.5), at(7, 12.5)};
        p.drawPolygon(fold);
        break;
    }
    case Glyph::ZoomIn:
    case Glyph::ZoomOut:
    case Glyph::Restore:
    case Glyph::ZoomFit: {
        // A magnifier with +, -, 1:1 or a framed sign in its glass.
        p.setBrush(QColor(235, 244, 255));
        p.drawEllipse(rect(1.5, 1.5, 10, 10));
        // The handle uses a thicker pen than the glass outline.
        p.setPen(QPen(accent.darker(140), qMax(1.5, w * 2.4), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at(10, 10), at(14.5, 14.5));
        p.setPen(QPen(accent, qMax(1.0, w * 1.4), Qt::SolidLine, Qt::RoundCap));
        if (glyph == Glyph::ZoomFit) {
            // No fill, so the glass colour shows through the frame.
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect(4, 4.5, 5, 4));
        } else if (glyph == Glyph::Restore) {
            // "1:1" is drawn as two bars with two dots between them.
            p.drawLine(at(5, 4.5), at(5, 8.5));
            p.drawPoint(at(6.5, 5.5));
            p.drawPoint(at(6.5, 7.5));
            p.drawLine(at(8, 4.5), at(8, 8.5));
        } else {
            p.drawLine(at(4, 6.5), at(9, 6.5));
            // ZoomOut draws only this bar; ZoomIn adds the vertical one to make a plus.
            if (glyph == Glyph::ZoomIn)
                p.drawLine(at(6.5, 4), at(6.5, 9));
        }
        break;
    }
    case Glyph::AlignLeft:
    case Glyph::AlignRight:
    case Glyph::AlignTop:
    case Glyph::AlignBottom: {
        // A bar at the side the area goes to, the area and an arrow towards the bar.
        const bool horizontal = glyph == Glyph::AlignLeft || glyph == Glyph::AlignRight;
        const bool towardsStart = glyph == Glyph::AlignLeft || glyph == Glyph::AlignTop;
        // pt and box swap the axes for top and bottom, so one set of coordinates serves all four
        // directions; for AlignTop the bar at 1.5 becomes the line from (1.5, 1.5) to (14.5, 1.5).
        auto pt = [&](qreal along, qreal across) { return horizontal ? at(along, across) : at(across, along); };
        auto box = [&](qreal along, qreal across, qreal l, qreal a) {
            return horizontal ? rect(along, across, l, a) : rect(across, along, a, l);
        };
        p.setPen(QPen(accent.darker(140), qMax(1.5, w * 1.8), Qt::SolidLine, Qt::RoundCap));
        const qreal barAt = towardsStart ? 1.5 : 14.5;
        p.drawLine(pt(barAt, 1.5), pt(barAt, 14.5));
        p.setPen(pen);
        p.setBrush(accent.lighter(150));
        // The area lies next to the bar: from 3 to 9 units at the start side, from 7 to 13 at the
        // end side.
        p.drawRect(box(towardsStart ? 3 : 7, 4, 6, 8));
        p.setPen(QPen(accent, qMax(1.0, w * 1.3), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // For AlignLeft the shaft runs from 14 to 10, and the barbs end at 12, so the head points
        // towards the bar; sign mirrors this for the end side.
        const qreal tail = towardsStart ? 14 : 2, head = towardsStart ? 10 : 6, sign = towardsStart ? 1 : -1;
        p.drawLine(pt(tail, 8), pt(head, 8));
        p.drawLine(pt(head, 8), pt(head + sign * 2, 6));
        p.drawLine(pt(head, 8), pt(head + sign * 2, 10));
        break;
    }
    case Glyph::PreviousPage:
    case Glyph::NextPage: {
        p.setBrush(accent);
        const bool next = glyph == Glyph::NextPage;
        QPolygonF triangle = next ? QPolygonF{at(4, 3), at(4, 13), at(11, 8)} : QPolygonF{at(12, 3), at(12, 13), at(5, 8)};
        p.drawPolygon(triangle);
        p.setPen(QPen(accent.darker(140), qMax(1.5, w * 2), Qt::SolidLine, Qt::RoundCap));
        // The bar stands on the side the triangle points to.
        p.drawLine(next ? at(13, 3) : at(3, 3), next ? at(13, 13) : at(3, 13));
        break;
    }
    case Glyph::Stretch:
    case Glyph::Compress: {
        // Text lines drawn apart or together between two arrows.
        p.setBrush(accent.lighter(150));
        const bool apart = glyph == Glyph::Stretch;
        // Stretch uses a tall box and Compress a flat one, matching lines drawn apart or together.
        p.drawRect(apart ? rect(4, 5, 8, 6) : rect(4, 6.5, 8, 3));
        p.setPen(QPen(accent, qMax(1.0, w * 1.3), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Stretch tips reach the edges at 1 and 15 and point outward; Compress tips stop at 4.5
        // and 11.5 and point at the box.
        const qreal upTip = apart ? 1 : 4.5, downTip = apart ? 15 : 11.5;
        p.drawLine(at(8, 1), at(8, 4.5));
        p.drawLine(at(8, 11.5), at(8, 15));
        // For Stretch the barbs lie 1.5 units below the upper tip, so it points up; Compress flips
        // them.
        p.drawLine(at(8, upTip), at(6.5, upTip + (apart ? 1.5 : -1.5)));
        p.drawLine(at(8, upTip), at(9.5, upTip + (apart ? 1.5 : -1.5)));
        p.drawLine(at(8, downTip), at(6.5, downTip + (apart ? -1.5 : 1.5)));
        p.drawLine(at(8, downTip), at(9.5, downTip + (apart ? -1.5 : 1.5)));
        break;
    }
    case Glyph::MoveUp:
    case Glyph::MoveDown: {
        p.setBrush(accent);
        const bool up = glyph == Glyph::MoveUp;
        // An arrow head with its shaft below it for MoveUp, or above it for MoveDown.
        p.drawPolygon(up ? QPolygonF{at(8, 2), at(13, 8), at(3, 8)} : QPolygonF{at(8, 14), at(13, 8), at(3, 8)});
        p.drawRect(up ? rect(6, 8, 4, 6) : rect(6, 2, 4, 6));
        break;
    }
    }
}

} // namespace

Glyph GlyphOfKind(int kind)
{
    // The kind number is the array index, so this order must follow the kind numbering from 0 to
    // LastAreaKind.
    static const Glyph glyphs[] = {Glyph::Screen, Glyph::Program, Glyph::Subtitle, Glyph::Text,
                                   Glyph::Picture, Glyph::Table, Glyph::Dial, Glyph::Date,
                                   Glyph::Animation, Glyph::Timing, Glyph::Lunar};
    // Negative kinds and kinds beyond LastAreaKind get the screen glyph.
    return kind >= 0 && kind <= LastAreaKind ? glyphs[kind] : Glyph::Screen;
}

QPixmap Picture(Glyph glyph, QSize size)
{
    QPixmap pixmap(size);
    // The pixmap starts transparent so that only the glyph covers whatever lies behind it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawGlyph(painter, QRectF(QPointF(0, 0), QSizeF(size)), glyph);
    return pixmap;
}

QIcon KindIcon(int kind)
{
    QIcon icon;
    // Two sizes let QIcon pick the nearer one for small and larger views.
    for (int side : {16, 32})
        icon.addPixmap(Picture(GlyphOfKind(kind), QSize(side, side)));
    return icon;
}

QIcon ToolIcon(Glyph glyph)
{
    QIcon icon;
    // The tool bar shows 60 × 48 pictures: the glyph fills the height.
    icon.addPixmap(Picture(glyph, QSize(60, 48)));
    QPixmap dimmed = Picture(glyph, QSize(60, 48));
    {
        QPainter painter(&dimmed);
        // DestinationIn keeps each pixel's colour and scales its alpha by 90/255, so the disabled
        // picture keeps about 35% of its opacity.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(dimmed.rect(), QColor(0, 0, 0, 90));
    }
    icon.addPixmap(dimmed, QIcon::Disabled);
    return icon;
}

QIcon BarIcon(Glyph glyph)
{
    QIcon icon;
    icon.addPixmap(Picture(glyph, QSize(24, 24)));
    return icon;
}

QIcon ApplicationIcon()
{
    QIcon icon;
    // Three sizes of the screen glyph cover the title bar, task bar and larger views.
    for (int side : {16, 32, 64})
        icon.addPixmap(Picture(Glyph::Screen, QSize(side, side)));
    return icon;
}

QPixmap BuiltInSplash(const QString &caption, const QString &versionText)
{
    QPixmap pixmap(480, 280);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 280);
    background.setColorAt(0, QColor(22, 36, 70));
    background.setColorAt(1, QColor(8, 12, 28));
    p.fillRect(pixmap.rect(), background);
    // A strip of LED dots across the top, as on a sign.
    p.setPen(Qt::NoPen);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 40; ++x) {
            // Every seventh dot of the pattern is dark, shifted by 3 per row: (0, 0) is dark in
            // the first row and (4, 1) in the second.
            const bool lit = (x + y * 3) % 7 != 0;
            // Green runs from 70 to 146 and repeats every 20 dots, giving red-orange shades.
            p.setBrush(lit ? QColor(255, 70 + (x * 4) % 80, 40) : QColor(60, 20, 20));
            // The 40 dots, 10.9 pixels apart, span from 24 to about 456 pixels, inside the
            // 480-pixel width.
            p.drawEllipse(QRectF(24 + x * 10.9, 28 + y * 10.9, 7, 7));
        }
    // The caption is shown whole: a long one is set smaller, down to 18 pixels,
    // and only then shortened. Bold strokes reach a little beyond the advance.
    constexpr int Margin = 16;
    // 480 − 32 − 8 = 440 pixels, with the 8 pixels kept back for bold strokes.
    constexpr int TextWidth = 480 - 2 * Margin - 8;
    QFont title;
    title.setBold(true);
    // The size drops in steps of 2 from 44; when no size fits, the font stays at 18 because the
    // loop leaves after setting it.
    for (int size = 44; size >= 18; size -= 2) {
        title.setPixelSize(size);
        if (QFontMetrics(title).horizontalAdvance(caption) <= TextWidth)
            break;
    }
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(Margin, 90, 480 - 2 * Margin, 70), Qt::AlignCenter,
               QFontMetrics(title).elidedText(caption, Qt::ElideRight, TextWidth));
    QFont small;
    small.setPixelSize(16);
    p.setFont(small);
    p.setPen(QColor(170, 190, 230));
    p.drawText(QRect(0, 160, 480, 30), Qt::AlignCenter, versionText);
    // At x 212 and 56 pixels wide, the screen glyph is centred on the 480-pixel width below the
    // version line.
    p.drawPixmap(QRect(212, 200, 56, 56), Picture(Glyph::Screen, QSize(56, 56)));
    return pixmap;
}

} // namespace ShellIcons
