/*
 * Lays out, sizes, draws and encodes a subtitle's text according to its move effect. LayOutPages
 * breaks the display text into lines that fit the visible width and groups them into pages.
 * ContentSizeFor turns those pages into a content bitmap size, and DrawLines places the lines
 * where each effect expects them. Draw runs these in order and sets contentSize and pageCount,
 * ReleaseUndrawn works out the same size and count without drawing, and EncodeReleasedData redraws
 * the lines band by band. ExchangeProperties moves the 13 property strings to and from the project
 * file.
 */
#include "items/subtitleitem.h"

#include "items/bitmapitemdata.h"
#include "items/colourtable.h"
#include "items/textrasteriser.h"
#include "items/verticaladjust.h"
#include "model/effectcode.h"
#include "model/nodekind.h"

#include <QImage>

namespace {

// Number of characters ListEntry cuts the text to.
constexpr int ListEntryCharacters = 30;

// The effect classes choose the layout. Paused sideways gives one page per line, continuous
// up/down gathers all lines into one page, and continuous sideways keeps the text as one line.
// Every other effect stacks item-high pages.
bool IsPausedSideways(int effect) { return effect == MoveLeftPausedEffect || effect == MoveRightPausedEffect; }
bool IsContinuousUpDown(int effect) { return effect == MoveUpEffect || effect == MoveDownEffect; }
bool IsContinuousSideways(int effect) { return effect == MoveLeftEffect || effect == MoveRightEffect; }
bool IsPausedUpDown(int effect) { return effect == MoveUpPausedEffect || effect == MoveDownPausedEffect; }

// Typed line breaks are characters of the line like any other; they are measured and
// drawn as spaces, so a break shows as a gap.
QString DisplayText(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return shown;
}

// Text that is not a number, surrounding spaces aside, reads as 0, which the callers' bounds then
// raise to their minimum.
int NumberOf(const QString &s) { return s.trimmed().toInt(); }

} // namespace

SubtitleItem::SubtitleItem(const QString &defaultText) : Item(KindSubtitle)
{
    text = defaultText;
}

std::vector<SubtitlePage> SubtitleItem::LayOutPages() const
{
    const QString shown = DisplayText(text);
    // Continuous sideways moves never break: the whole text is one line on one page, however wide
    // it is.
    if (IsContinuousSideways(effect))
        return {SubtitlePage{{shown}}};

    const TextRasteriser rasteriser(font, characterSpacingDots);
    const int visibleWidth = visibleRect.width();
    const int itemHeight = heightDots();
    const int fontHeight = font.height;
    // Height of an empty string's cell. The page rule below keeps this much room free under the
    // lines a page already holds.
    const int cellHeight = rasteriser.Extent(QString()).height();

    // A line takes characters while it is no wider than the visible width; a single
    // character wider than that stays on its own line. A line's width grows with
    // each character it takes, so the break is found by doubling the length, then
    // halving the gap: a line of n characters is measured about 2 log n times, not
    // n times (measuring the whole line keeps kerning exactly as drawn).
    const auto fits = [&](qsizetype from, qsizetype length) {
        return rasteriser.Extent(shown.mid(from, length)).width() <= visibleWidth;
    };
    QStringList lines;
    for (qsizetype from = 0; from < shown.size();) {
        const qsizetype rest = shown.size() - from;
        // fitting starts at 1, so every line takes at least one character. failing = rest + 1
        // means no length has failed yet.
        qsizetype fitting = 1, failing = rest + 1;
        // Example: with 10 characters left and 6 fitting, lengths 2, 4 and 8 are tried, and 8
        // fails. Halving then tries 6, which fits, and 7, which fails, so the line takes 6
        // characters.
        for (qsizetype step = 1; fitting < rest; step *= 2) {
            const qsizetype length = qMin(fitting + step, rest);
            if (!fits(from, length)) {
                failing = length;
                break;
            }
            fitting = length;
        }
        // Skipped when the doubling reached the rest without a failure (failing is still rest +
        // 1), so a tail that fits is taken whole.
        while (failing <= rest && failing - fitting > 1) {
            const qsizetype middle = fitting + (failing - fitting) / 2;
            (fits(from, middle) ? fitting : failing) = middle;
        }
        lines << shown.mid(from, fitting);
        from += fitting;
    }

    std::vector<SubtitlePage> pages;
    QStringList collected;   // lines of the page being filled (17, 18: of the one page)
    // Every line but the last was ended by a break.
    const QString line = lines.isEmpty() ? QString() : lines.takeLast();
    for (const QString &head : std::as_const(lines)) {
        if (IsPausedSideways(effect)) {
            pages.push_back(SubtitlePage{{head}});
        } else if (IsContinuousUpDown(effect)) {
            collected << head;
        } else {
            // A page closes once it holds the current line and no room for another cell. Example:
            // item 32 high, font and cell 16: one line needs 16 + 16 = 32, which is not over 32;
            // two lines need 48, which is over, so pages hold 2 lines.
            const int n = int(collected.size()) + 1;
            if (fontHeight * n + cellHeight > itemHeight) {
                collected << head;
                pages.push_back(SubtitlePage{collected});
                collected.clear();
            } else {
                collected << head;
            }
        }
    }
    // The current line is the last page of the sideways pausing move; otherwise it
    // closes the collected lines.
    if (!line.isEmpty() || !collected.isEmpty()) {
        if (IsPausedSideways(effect)) {
            pages.push_back(SubtitlePage{{line}});
        } else {
            // The last line joins whatever page is still open, or makes a page of its own when the
            // previous page was just closed; no height check applies to it.
            collected << line;
            pages.push_back(SubtitlePage{collected});
        }
    }
    // An empty text still makes one blank page.
    if (pages.empty())
        pages.push_back(SubtitlePage{{QString()}});
    return pages;
}

// Measures only the first line of the first page. Height is that line's cell height times the
// first page's line count, but at least the item height. Width is that line's width, but at least
// the item width.
QSize SubtitleItem::ContentSizeFor(const std::vector<SubtitlePage> &pages) const
{
    const int iw = widthDots(), ih = heightDots();
    if (iw <= 0 || ih <= 0 || pages.empty())
        return {};
    const TextRasteriser rasteriser(font, characterSpacingDots);
    const SubtitlePage &first = pages.front();
    const QSize firstLine = rasteriser.Extent(first.lines.isEmpty() ? QString() : first.lines.front());
    const int lineCount = qMax(1, int(first.lines.size()));
    qint64 h = qMax(qint64(firstLine.height()) * lineCount, qint64(ih));
    qint64 w = qMax(qint64(firstLine.width()), qint64(iw));
    if (!IsMoveEffect(effect)) {
        w = iw;
        h = ih;
    }
    if (IsPausedSideways(effect) || IsContinuousSideways(effect))
        h = ih;
    if (IsPausedUpDown(effect) || IsContinuousUpDown(effect))
        w = iw;
    // Width is rounded up to a multiple of 8 dots, for example 100 to 104.
    w = (w + 7) / 8 * 8;
    const qint64 pageCount = qint64(pages.size());
    qint64 contentWidth = w, contentHeight = h;
    // Paused sideways puts pages side by side, continuous moves use one page, and the rest stack
    // pages vertically. For example, three stacked pages of an item 32 high give 96 rows.
    if (IsPausedSideways(effect))
        contentWidth = w * pageCount;
    else if (!IsContinuousUpDown(effect) && !IsContinuousSideways(effect))
        contentHeight = h * pageCount;
    return QSize(ClampedContentDots(contentWidth), ClampedContentDots(contentHeight));
}

bool SubtitleItem::IsTooLong() const
{
    return !FitsContentLimit(contentSize);
}

QString SubtitleItem::ListEntry() const { return text.left(ListEntryCharacters); }

bool SubtitleItem::FitsContent(QSize size) const
{
    return widthDots() > 0 && heightDots() > 0 && !size.isEmpty() && FitsContentLimit(size);
}

// For stacked pages each band is one page high: 96 rows over 3 pages gives 32.
int SubtitleItem::AdjustBandHeight(const std::vector<SubtitlePage> &pages, QSize size) const
{
    // Pages stacked one above the other are stretched and offset each on its own;
    // every other layout as one band.
    if (IsPausedSideways(effect) || IsContinuousUpDown(effect) || IsContinuousSideways(effect))
        return size.height();
    return size.height() / int(pages.size());
}

void SubtitleItem::DrawLines(QImage &target, int top, const std::vector<SubtitlePage> &pages) const
{
    const int iw = widthDots(), ih = heightDots();
    const TextRasteriser rasteriser(font, characterSpacingDots);
    const QRgb colour = ColourOf(colorIndex, renderContext.pixels);
    const int fontHeight = font.height;
    const int left = visibleRect.left;
    const int cellHeight = rasteriser.cellHeightDots();
    // Lines whose cells lie outside the target are not even measured.
    const auto draw = [&](int x, int y, const QString &line) {
        // y is in content rows, and subtracting top maps it into target. A line whose cell only
        // partly overlaps target's rows is still drawn, at a negative or partial offset.
        if (y - top < target.height() && y - top + cellHeight > 0)
            rasteriser.Draw(target, QPoint(x, y - top), line, colour);
    };

    // Paused sideways: page m sits in the m-th item-wide column, with its one line centred
    // vertically.
    if (IsPausedSideways(effect)) {
        for (size_t m = 0; m < pages.size(); ++m)
            draw(int(m) * iw + left, (ih - fontHeight) / 2, pages[m].lines.value(0));
    } else if (IsContinuousUpDown(effect)) {
        const QStringList &lines = pages.front().lines;
        // All lines run down from the top of the content, one font height apart.
        for (int j = 0; j < lines.size(); ++j)
            draw(left, j * fontHeight, lines[j]);
    } else if (IsContinuousSideways(effect)) {
        // The single long line is centred vertically in the item height.
        draw(left, (ih - fontHeight) / 2, pages.front().lines.value(0));
    } else {
        for (size_t i = 0; i < pages.size(); ++i) {
            QStringList lines = pages[i].lines;
            // Empty lines are dropped before centring, so a blank last line adds no gap. Example:
            // 2 lines of height 10 on a page 32 high start (32 - 20) / 2 = 6 rows below the page's
            // top.
            lines.removeAll(QString());
            const int pageTop = int(i) * ih + (ih - fontHeight * int(lines.size())) / 2;
            for (int j = 0; j < lines.size(); ++j)
                draw(left, pageTop + j * fontHeight, lines[j]);
        }
    }
}

// Rounds the content area over the item area upwards: a 104 by 96 content on a 104 by 32 item
// gives 3 pages. Both callers check FitsContent first, so the item area is never zero here.
int SubtitleItem::PageCountFor(QSize size) const
{
    const qint64 contentDots = qint64(size.width()) * size.height();
    const qint64 pageDots = qint64(widthDots()) * heightDots();
    return int((contentDots + pageDots - 1) / pageDots);
}

void SubtitleItem::Draw()
{
    // Page and count are reset before the size check, so a failed draw leaves page 0 and count -1.
    const std::vector<SubtitlePage> pages = LayOutPages();
    contentSize = ContentSizeFor(pages);
    currentPage = 0;
    pageCount = 0;
    if (!FitsContent(contentSize) || !ResetBitmaps(contentSize.width(), contentSize.height())) {
        contentBitmap = QImage();
        frameBitmap = QImage();
        // A count of -1 marks that nothing is drawn, while contentSize keeps the laid-out size
        // that IsTooLong tests.
        pageCount = -1;
        return;
    }
    DrawLines(contentBitmap, 0, pages);
    // Stretch and offset run on the finished drawing, with bands one page high for stacked pages
    // and the whole content otherwise.
    ApplyVerticalStretchAndOffset(*this, AdjustBandHeight(pages, contentSize));
    ShowPage(0);
    pageCount = PageCountFor(contentSize);
    currentPage = 0;
}

bool SubtitleItem::ReleaseUndrawn()
{
    const std::vector<SubtitlePage> pages = LayOutPages();
    const QSize size = ContentSizeFor(pages);
    if (!FitsContent(size))
        return false;
    contentSize = size;
    pageCount = PageCountFor(size);
    currentPage = 0;
    MarkReleased(size);
    return true;
}

int SubtitleItem::EncodeData(std::vector<quint8> &out) const
{
    return EncodeBitmapItem(*this, out);
}

int SubtitleItem::EncodeReleasedData(std::vector<quint8> &out) const
{
    // Effects from StretchEffect upwards return -1 and append nothing.
    if (effect >= StretchEffect)
        return -1;
    const std::vector<SubtitlePage> pages = LayOutPages();
    const QSize size = ContentSizeFor(pages);
    // Nothing to draw appends 0 bytes, the case in which Draw sets the count to -1.
    if (!FitsContent(size))
        return 0;
    const int adjustBand = AdjustBandHeight(pages, size);
    return EncodeBitmapItemInBands(
        *this, size,
        [&](QImage &band, int top) {
            // DrawAdjustedRows asks DrawLines for the unadjusted rows from firstRow, which is the
            // same placement Draw uses on the whole bitmap.
            DrawAdjustedRows(band, top, size.height(), adjustBand, verticalStretchDots, verticalOffsetDots,
                             [&](QImage &rows, int firstRow) { DrawLines(rows, firstRow, pages); });
        },
        out);
}

void SubtitleItem::ExchangeProperties(QStringList &properties, bool store)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    if (store) {
        properties = QStringList{font.faceName,
                                 QString::number(font.height),
                                 flag(font.weight == FontRecord::WeightBold),
                                 flag(font.italic != 0),
                                 flag(font.underline != 0),
                                 QString::number(colorIndex),
                                 QString::number(characterSpacingDots),
                                 text,
                                 QString::number(effect),
                                 QString::number(speed),
                                 QString::number(holdTimeSeconds),
                                 QString::number(verticalStretchDots),
                                 QString::number(verticalOffsetDots)};
        return;
    }
    // A list of any other length is ignored, and every property keeps its value.
    if (properties.size() != PropertyCount)
        return;
    const QStringList &p = properties;
    // Numbers from a file are kept to the ranges the panels offer, so a damaged file
    // cannot ask for a giant bitmap or wrap a byte field.
    font.faceName = p[0];
    font.height = qBound(MinFontHeight, NumberOf(p[1]), MaxFontHeight);
    // Only the exact string "1" turns a flag on; anything else reads as off.
    font.weight = p[2] == QLatin1String("1") ? FontRecord::WeightBold : FontRecord::WeightNormal;
    font.italic = p[3] == QLatin1String("1") ? 1 : 0;
    font.underline = p[4] == QLatin1String("1") ? 1 : 0;
    colorIndex = qBound(0, NumberOf(p[5]), ColourIndexCountMax - 1);
    characterSpacingDots = qBound(0, NumberOf(p[6]), MaxCharacterSpacingDots);
    text = p[7];
    // Effect, speed and hold time are bounded before narrowing to a byte, so a hold time of 300
    // becomes 255 instead of wrapping to 44.
    effect = quint8(qBound(int(FirstEffectCode), NumberOf(p[8]), int(LastEffectCode)));
    speed = quint8(qBound(1, NumberOf(p[9]), 15));
    holdTimeSeconds = quint8(qBound(0, NumberOf(p[10]), 255));
    verticalStretchDots = NumberOf(p[11]);
    verticalOffsetDots = NumberOf(p[12]);
}
