/*
 * Turns a QTextDocument into one QTextLayout per paragraph, with every run's font swapped for the
 * rasteriser's font and its colour for the nearest colour-table colour. Beside each layout it
 * keeps the cell metrics of each run and of the paragraph mark. LayOut must run before any query
 * or Draw: it breaks the paragraphs into lines and stores each line's height and a prefix sum of
 * line tops. Fit and Paginate group lines into pages from those sums alone, and Draw paints one
 * such range line by line, clipped to each line's cell rows, then thresholds the dots.
 */
#include "items/richtextlayout.h"

#include "items/colourtable.h"
#include "items/rtf/richtextformat.h"
#include "items/textrasteriser.h"
#include "model/item.h"

#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <cmath>

namespace {

// The default tab stops of the word processors: every 720 twips (half an inch).
constexpr int TabStopDots = 720 / RichText::TwipsPerDot;
// The line width LayOut uses when given no positive width, and the width NaturalWidth measures in:
// 2^24 = 16777216 dots.
constexpr int MaxLineWidthDots = 1 << 24;

// The cell of one character format as the rasteriser draws it.
struct CellMetrics
{
    // The rasteriser's font for the format, which is the font actually drawn.
    QFont font;
    int cellHeightDots = 0;
    // Measured from the top of the cell, so the part below the baseline is cellHeightDots -
    // baselineDots.
    int baselineDots = 0;
};

// Any weight from DemiBold up becomes bold and anything lighter becomes normal, so formats that
// differ only within one of those bands share one record and one cell.
FontRecord RecordOf(const QTextCharFormat &format)
{
    FontRecord record;
    record.faceName = RichText::FaceOf(format);
    record.height = RichText::SizeDotsOf(format);
    record.weight = format.fontWeight() >= QFont::DemiBold ? FontRecord::WeightBold : FontRecord::WeightNormal;
    record.italic = format.fontItalic() ? 1 : 0;
    record.underline = format.fontUnderline() ? 1 : 0;
    record.strikeOut = format.fontStrikeOut() ? 1 : 0;
    return record;
}

// Creates one TextRasteriser per distinct font record while a layout is being built, instead of
// one per fragment. It lives only inside the constructor.
class CellCache
{
public:
    const CellMetrics &For(const QTextCharFormat &format)
    {
        const FontRecord record = RecordOf(format);
        // The key holds all six record fields, so two formats share a cell exactly when their
        // records are equal.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                .arg(record.faceName)
                                .arg(record.height)
                                .arg(record.weight)
                                .arg(record.italic)
                                .arg(record.underline)
                                .arg(record.strikeOut);
        auto found = m_cells.find(key);
        if (found == m_cells.end()) {
            const TextRasteriser rasteriser(record);
            found = m_cells.insert(key, CellMetrics{rasteriser.font(), rasteriser.cellHeightDots(),
                                                    rasteriser.baselineDots()});
        }
        return *found;
    }

private:
    QHash<QString, CellMetrics> m_cells;
};

// A valid own colour is mapped to its nearest colour-table index. The automatic colour (invalid)
// and a negative index both use index 0. ColourOf then gives that index's RGB for the screen's
// Pixels setting.
QColor DrawingColour(const QTextCharFormat &format, int pixels)
{
    const QColor own = RichText::ColourOf(format);
    const int index = own.isValid() ? ColourIndexNearest(own.rgb()) : -1;
    return QColor::fromRgb(ColourOf(index < 0 ? 0 : index, pixels));
}

} // namespace

// One laid-out paragraph. `layout` holds the text with the fonts and colours actually drawn,
// `cells` lists the same ranges with their metrics for line heights, and `block` supplies the
// alignment, spacing and margins.
struct RichTextLayout::Paragraph
{
    QTextLayout layout;
    QTextBlockFormat block;
    CellMetrics mark;   // the paragraph mark's cell: the height of an empty line
    struct FormatCell
    {
        // Start and length are UTF-16 positions in the paragraph's text, the same as those of the
        // matching format range.
        int start = 0;
        int length = 0;
        CellMetrics cell;
    };
    std::vector<FormatCell> cells;
};

// Text and format ranges are gathered for the current paragraph and handed to its layout when the
// next paragraph starts, and once more after the last block.
RichTextLayout::RichTextLayout(const QTextDocument &document, bool singleLine, int pixels)
{
    CellCache cache;
    Paragraph *current = nullptr;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    // Must run before a new paragraph is pushed and after the loop; otherwise the gathered text
    // would end up in the wrong layout or in none. The mark's font covers any text no range
    // covers, such as the line of an empty paragraph.
    const auto finish = [&] {
        if (!current)
            return;
        current->layout.setText(text);
        current->layout.setFormats(formats);
        current->layout.setFont(current->mark.font);
        QTextOption option;
        option.setAlignment(current->block.alignment());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Wrapping anywhere lets a word wider than the line break inside itself instead of
        // overflowing.
        option.setTabStopDistance(TabStopDots);
        current->layout.setTextOption(option);
        // Keeps the layout information after endLayout, so that Draw and repeated queries can use
        // the lines.
        current->layout.setCacheEnabled(true);
        text.clear();
        formats.clear();
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A new paragraph starts at the first block always, and at every block unless the text is
        // single-line.
        if (!current || !singleLine) {
            finish();
            m_paragraphs.push_back(std::make_unique<Paragraph>());
            current = m_paragraphs.back().get();
            current->block = block.blockFormat();
            current->mark = cache.For(block.charFormat());
        } else {
            // The break between two paragraphs of a single-line text.
            const QTextCharFormat mark = block.previous().charFormat();
            const CellMetrics cell = cache.For(mark);
            QTextCharFormat drawn;
            drawn.setFont(cell.font);
            drawn.setForeground(DrawingColour(mark, pixels));
            // Format ranges and cells are appended in pairs with equal ranges; LayOut relies on
            // this to find the cells a line covers.
            formats.append({int(text.size()), 1, drawn});
            current->cells.push_back({int(text.size()), 1, cell});
            text += QLatin1Char(' ');
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Empty or invalid fragments would add zero-length ranges that cover no text.
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            QString piece = fragment.text();
            // In multi-line text a line separator stays, and QTextLayout breaks the line there.
            if (singleLine)
                piece.replace(QChar::LineSeparator, QLatin1Char(' '));
            // Embedded objects cannot be drawn as text, so each one keeps a space's width.
            piece.replace(QChar::ObjectReplacementCharacter, QLatin1Char(' '));
            const QTextCharFormat format = fragment.charFormat();
            const CellMetrics cell = cache.For(format);
            QTextCharFormat drawn;
            drawn.setFont(cell.font);
            drawn.setForeground(DrawingColour(format, pixels));
            formats.append({int(text.size()), int(piece.size()), drawn});
            current->cells.push_back({int(text.size()), int(piece.size()), cell});
            text += piece;
        }
    }
    finish();
}

RichTextLayout::~RichTextLayout() = default;

// Discards the previous layout. m_lineTops restarts as [0], and every line adds the top of the
// line after it.
void RichTextLayout::LayOut(int widthDots)
{
    m_lines.clear();
    m_lineTops.assign(1, 0);
    const qreal width = widthDots > 0 ? qreal(widthDots) : qreal(MaxLineWidthDots);
    for (size_t p = 0; p < m_paragraphs.size(); ++p) {
        Paragraph &paragraph = *m_paragraphs[p];
        QTextLayout &layout = paragraph.layout;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // The QTextLine positions stay at 0; vertical placement comes from m_lineTops alone,
            // and Draw subtracts textLine.y().
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();

        const int count = layout.lineCount();
        const QTextBlockFormat &block = paragraph.block;
        // A line's baseline is the largest baseline of the cells it overlaps, and its descent the
        // largest descent. For example, cells of height 16 with baseline 13 and height 24 with
        // baseline 18 give baseline 18, descent max(3, 6) = 6 and natural height 24.
        for (int i = 0; i < count; ++i) {
            const QTextLine textLine = layout.lineAt(i);
            const int start = textLine.textStart();
            const int end = start + textLine.textLength();
            int baseline = 0, descent = 0;
            bool any = false;
            for (const Paragraph::FormatCell &format : paragraph.cells) {
                // Half-open ranges: a cell ending where the line starts does not count.
                if (format.start + format.length <= start || format.start >= end)
                    continue;
                baseline = qMax(baseline, format.cell.baselineDots);
                descent = qMax(descent, format.cell.cellHeightDots - format.cell.baselineDots);
                any = true;
            }
            // A line overlapped by no cell (an empty paragraph) takes the paragraph mark's cell.
            if (!any) {
                baseline = paragraph.mark.baselineDots;
                descent = paragraph.mark.cellHeightDots - paragraph.mark.baselineDots;
            }
            const int natural = baseline + descent;
            int height = natural;
            // Proportional spacing scales the natural height, for example 16 dots at 150 give 24.
            // Minimum spacing never lowers it. Fixed spacing ignores the text. Every other type
            // keeps the natural height.
            switch (block.lineHeightType()) {
            case QTextBlockFormat::ProportionalHeight:
                height = qMax(1, qRound(natural * block.lineHeight() / 100.0));
                break;
            case QTextBlockFormat::MinimumHeight:
                height = qMax(natural, qRound(block.lineHeight()));
                break;
            case QTextBlockFormat::FixedHeight:
                height = qMax(1, qRound(block.lineHeight()));
                break;
            default:
                break;
            }
            Line line;
            line.paragraph = int(p);
            line.lineInParagraph = i;
            line.baselineDots = baseline;
            line.cellHeightDots = natural;
            // Space before goes on the first line only and is kept as textTopDots, so Draw sets
            // the cells below it. Space after goes on the last line only, and a one-line paragraph
            // gets both.
            if (i == 0) {
                line.textTopDots = qMax(0, qRound(block.topMargin()));
                height += line.textTopDots;
            }
            if (i == count - 1)
                height += qMax(0, qRound(block.bottomMargin()));
            line.heightDots = height;
            m_lines.push_back(line);
            // qint64 sums let many tall lines add up without overflowing int; TotalHeight and Fit
            // clamp the results to 2^30.
            m_lineTops.push_back(m_lineTops.back() + height);
        }
    }
}

int RichTextLayout::LineHeight(int line) const
{
    // Any index outside the last layout gives 0.
    return line >= 0 && line < lineCount() ? m_lines[size_t(line)].heightDots : 0;
}

int RichTextLayout::TotalHeight() const
{
    return int(qMin<qint64>(m_lineTops.empty() ? 0 : m_lineTops.back(), qint64(1) << 30));
}

// Lays each paragraph out again in a temporary layout without wrapping, so m_lines stays
// untouched. Lines still end at line separators, and the widest line of any paragraph decides the
// result, rounded up.
int RichTextLayout::NaturalWidth() const
{
    qreal widest = 0;
    for (const auto &paragraph : m_paragraphs) {
        QTextLayout measuring(paragraph->layout.text(), paragraph->layout.font());
        measuring.setFormats(paragraph->layout.formats());
        QTextOption option = paragraph->layout.textOption();
        option.setWrapMode(QTextOption::NoWrap);
        measuring.setTextOption(option);
        measuring.beginLayout();
        for (QTextLine line = measuring.createLine(); line.isValid(); line = measuring.createLine()) {
            line.setLineWidth(MaxLineWidthDots);
            widest = qMax(widest, line.naturalTextWidth());
        }
        measuring.endLayout();
    }
    return int(std::ceil(widest));
}

// An index outside the lines gives a range of 0 lines and 0 height.
RichTextLayout::Range RichTextLayout::Fit(int firstLine, int heightDots) const
{
    Range range;
    range.firstLine = firstLine;
    if (firstLine < 0 || firstLine >= lineCount())
        return range;
    const qint64 top = m_lineTops[size_t(firstLine)];
    // Lines are added while the distance from the first line's top to the next line's bottom fits.
    // For example, heights 10, 10, 10 on a page of 25 take two lines, 20 dots high. A single line
    // of 30 on that page is taken alone and reports 30.
    int last = firstLine + 1;   // one past the last line taken; one line always
    // m_lineTops[last + 1] is the bottom of line `last`.
    while (last < lineCount() && m_lineTops[size_t(last) + 1] - top <= heightDots)
        ++last;
    range.lineCount = last - firstLine;
    range.heightDots = int(qMin<qint64>(m_lineTops[size_t(last)] - top, qint64(1) << 30));
    return range;
}

std::vector<RichTextLayout::Range> RichTextLayout::Paginate(int pageHeightDots) const
{
    std::vector<Range> pages;
    // Each Fit takes at least one line, so the loop always ends.
    for (int line = 0; line < lineCount();) {
        const Range page = Fit(line, pageHeightDots);
        pages.push_back(page);
        line += page.lineCount;
    }
    if (pages.empty())
        pages.push_back(Range{});
    return pages;
}

void RichTextLayout::Draw(QImage &target, QPoint topLeft, const Range &range, const QRect &clip) const
{
    // Drawing only affects pixels inside bounds: the clip intersected with the image.
    if (target.isNull() || range.lineCount <= 0)
        return;
    Q_ASSERT(target.format() == QImage::Format_RGB32);
    const QRect bounds = clip.intersected(target.rect());
    if (bounds.isEmpty())
        return;
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // qint64 keeps the running top exact when lines go far below the image; it is narrowed
        // only after clamping.
        qint64 lineTop = topLeft.y();
        for (int i = range.firstLine; i < range.firstLine + range.lineCount && i < lineCount(); ++i) {
            const Line &line = m_lines[size_t(i)];
            const QTextLine textLine = m_paragraphs[size_t(line.paragraph)]->layout.lineAt(line.lineInParagraph);
            const qint64 cellTop = lineTop + line.textTopDots;
            // Like the rasteriser, text stays inside its cells' rows.
            const int clampedTop = int(qBound(-qint64(line.cellHeightDots) - 1, cellTop, qint64(target.height())));
            const QRect cells = QRect(bounds.left(), clampedTop, bounds.width(), line.cellHeightDots).intersected(bounds);
            if (!cells.isEmpty()) {
                // Clipping to the line's cell rows leaves the margin and spacing rows untouched,
                // and cuts off glyph parts outside the cells.
                painter.setClipRect(cells);
                const qreal baseline = qreal(cellTop + line.baselineDots);
                // QTextLine::draw adds the line's own x (its alignment) and y, and places the
                // line's ascent above the baseline. Subtracting both puts the baseline exactly at
                // cellTop + baselineDots.
                textLine.draw(&painter, QPointF(topLeft.x(), baseline - textLine.ascent() - textLine.y()));
            }
            lineTop += line.heightDots;
            // Lines below the clipped area cannot draw anything, so the loop stops there.
            if (lineTop > bounds.bottom())
                break;
        }
    }
    // The painter's scope closes first, so all painting is finished before the pixels are
    // thresholded.
    ThresholdToDots(target, bounds);
}
