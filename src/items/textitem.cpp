#include "items/textitem.h"

#include "items/bitmapitemdata.h"
#include "items/richtextlayout.h"
#include "items/rtf/rtfreader.h"
#include "items/verticaladjust.h"
#include "model/effectcode.h"
#include "model/nodekind.h"
#include "persistence/mediafiles.h"
#include "persistence/safefile.h"

#include <QTextDocument>

#include <vector>

namespace {

const QString MultiLineKind = QStringLiteral("M");
const QString SingleLineKind = QStringLiteral("S");

// A single-line text is measured and paged in rectangles this high: each holds the
// one line formatted into it.
constexpr int SingleLineRectDots = 5;
// The measuring of continuous up and down moves and the widening of single lines
// stop here at the latest; the content is then too long to be sent anyway.
constexpr int MaxMeasureSteps = 64;

bool IsPausedSideways(int effect) { return effect == MoveLeftPausedEffect || effect == MoveRightPausedEffect; }
bool IsContinuousSideways(int effect) { return effect == MoveLeftEffect || effect == MoveRightEffect; }
bool IsContinuousUpDown(int effect) { return effect == MoveUpEffect || effect == MoveDownEffect; }

int NumberOf(const QString &s) { return s.trimmed().toInt(); }

// Where the pages go in the content bitmap.
enum class Placement {
    Stacked,      // page i at (0, i x item height)
    SideBySide,   // page i at (i x item width, 0)
    Whole,        // the text once, from the top (continuous up and down moves)
};

struct TextPlan
{
    qint64 widthDots = 0;
    qint64 heightDots = 0;
    int layoutWidthDots = 0;   // what the lines are broken to
    int textLeftDots = 0;      // where the lines start within a page
    int pageWidthDots = 0;     // what a page's text is drawn within
    Placement placement = Placement::Stacked;
    std::vector<RichTextLayout::Range> pages;
};

// Effects 17 and 18 of a multi-line text: the text's height, measured into a
// rectangle of the item's height, then into rectangles four times the height
// measured (or the rectangle before, when no more fitted), until the measured height
// stays the same with every line placed.
int MeasuredHeight(const RichTextLayout &layout, int itemHeightDots)
{
    qint64 bottom = itemHeightDots;
    RichTextLayout::Range measured = layout.Fit(0, int(bottom));
    for (int step = 0; step < MaxMeasureSteps; ++step) {
        bottom = qMin<qint64>(4 * qMax<qint64>(measured.heightDots, bottom), qint64(1) << 30);
        const RichTextLayout::Range next = layout.Fit(0, int(bottom));
        const bool settled = next.heightDots == measured.heightDots;
        measured = next;
        if (settled && measured.lineCount >= layout.lineCount())
            break;
    }
    return measured.heightDots;
}

} // namespace

TextItem::TextItem(Kind textKind)
    : Item(KindText), kind(textKind), verticalAlignment(DefaultVerticalAlignment(textKind))
{
}

bool TextItem::LoadDocument(QTextDocument &document) const
{
    if (text.isEmpty())
        return false;
    const FileReadResult file = ReadRegularFile(MediaFiles::Resolve(text), FileLimits::MediaBytes);
    if (!file.ok())
        return false;
    if (ReadRtf(file.bytes, document) == RtfReadError::NotRtf)
        document.setPlainText(QString::fromUtf8(file.bytes));
    return true;
}

void TextItem::Draw()
{
    QTextDocument document;
    m_fileMissing = !LoadDocument(document);
    if (m_fileMissing)
        return;
    RenderDocument(document);
}

namespace {

// Lays `layout` out for `item`'s size, kind and effect, and says where its pages go.
TextPlan PlanText(const TextItem &item, RichTextLayout &layout)
{
    const int iw = item.widthDots(), ih = item.heightDots();
    const int visibleLeft = qBound(0, item.visibleRect.left, iw - 1);
    const int visibleWidth = qBound(1, item.visibleRect.width(), iw - visibleLeft);
    const bool singleLine = item.singleLine();
    TextPlan plan;
    plan.layoutWidthDots = visibleWidth;
    plan.textLeftDots = visibleLeft;
    plan.pageWidthDots = iw;
    if (singleLine && IsContinuousSideways(item.effect)) {
        // Widened by whole item widths until the line holds every character; the
        // search starts at the widest width that cannot be too wide.
        qint64 width = qMax<qint64>(iw, qint64(layout.NaturalWidth()) / iw * iw);
        for (int step = 0; step < MaxMeasureSteps; ++step) {
            layout.LayOut(int(qMin<qint64>(width, MaxBitmapContentDots + qint64(iw))));
            if (layout.lineCount() <= 1 || width > MaxBitmapContentDots)
                break;
            width += iw;
        }
        plan.layoutWidthDots = int(qMin<qint64>(width, MaxBitmapContentDots + qint64(iw)));
        plan.textLeftDots = 0;
        plan.pageWidthDots = plan.layoutWidthDots;
        plan.widthDots = width;
        plan.heightDots = ih;
        plan.placement = Placement::SideBySide;
        plan.pages = {layout.Fit(0, SingleLineRectDots)};
    } else {
        layout.LayOut(visibleWidth);
        if (!singleLine && IsContinuousUpDown(item.effect)) {
            plan.placement = Placement::Whole;
            plan.widthDots = iw;
            plan.heightDots = qMax(MeasuredHeight(layout, ih), ih);
            plan.pages = {layout.Fit(0, int(qMin<qint64>(plan.heightDots, qint64(1) << 30)))};
        } else {
            plan.pages = layout.Paginate(singleLine ? SingleLineRectDots : ih);
            const qint64 n = qint64(plan.pages.size());
            const bool sideBySide = IsPausedSideways(item.effect) || (!singleLine && IsContinuousSideways(item.effect));
            plan.placement = sideBySide ? Placement::SideBySide : Placement::Stacked;
            plan.widthDots = sideBySide ? n * iw : iw;
            plan.heightDots = sideBySide ? ih : n * ih;
        }
    }
    return plan;
}

QSize ContentSizeOf(const TextPlan &plan)
{
    return QSize(ClampedContentDots(plan.widthDots), ClampedContentDots(plan.heightDots));
}

// The pages of `plan` drawn into `target`, `top` rows higher than in the content.
void DrawPages(const TextItem &item, const RichTextLayout &layout, const TextPlan &plan, QImage &target, int top)
{
    const int iw = item.widthDots(), ih = item.heightDots();
    const QPoint shift(0, -top);
    if (plan.placement == Placement::Whole) {
        layout.Draw(target, QPoint(plan.textLeftDots, 0) + shift, plan.pages.front(),
                    QRect(shift, QSize(int(plan.widthDots), int(plan.heightDots))));
        return;
    }
    // Each page is one item-sized part of the content (for the widened single line,
    // the whole strip), the text placed in it by the vertical alignment.
    for (size_t i = 0; i < plan.pages.size(); ++i) {
        const RichTextLayout::Range &page = plan.pages[i];
        const QPoint pageOrigin =
            (plan.placement == Placement::SideBySide ? QPoint(int(i) * iw, 0) : QPoint(0, int(i) * ih)) + shift;
        const int unused = ih - page.heightDots;
        const int alignedTop = item.verticalAlignment == TextItem::AlignBottom ? unused
                               : item.verticalAlignment == TextItem::AlignCentre ? unused / 2
                                                                                  : 0;
        layout.Draw(target, pageOrigin + QPoint(plan.textLeftDots, alignedTop), page,
                    QRect(pageOrigin, QSize(plan.pageWidthDots, ih)));
    }
}

// The content's extent in the paging direction over the item's, rounded up; at least 1.
int PageCountOf(const TextItem &item, const TextPlan &plan, QSize contentSize)
{
    const bool sideways = plan.placement == Placement::SideBySide;
    const qint64 extent = sideways ? contentSize.width() : contentSize.height();
    const qint64 itemExtent = sideways ? item.widthDots() : item.heightDots();
    return int(qMax<qint64>(1, (extent + itemExtent - 1) / itemExtent));
}

// Stretch and offset take the pages one by one, the whole text of effects 17 and 18
// as one.
int AdjustBandHeight(const TextItem &item, const TextPlan &plan, QSize contentSize)
{
    return plan.placement == Placement::Whole ? contentSize.height() : item.heightDots();
}

} // namespace

bool TextItem::IsTooLong() const
{
    return !FitsContentLimit(contentSize);
}

void TextItem::RenderDocument(const QTextDocument &document)
{
    currentPage = 0;
    pageCount = -1;
    contentSize = QSize(0, 0);
    if (widthDots() <= 0 || heightDots() <= 0) {
        contentBitmap = QImage();
        frameBitmap = QImage();
        return;
    }
    RichTextLayout layout(document, singleLine(), renderContext.pixels);
    const TextPlan plan = PlanText(*this, layout);
    contentSize = ContentSizeOf(plan);
    if (IsTooLong() || !ResetBitmaps(contentSize.width(), contentSize.height())) {
        contentBitmap = QImage();
        frameBitmap = QImage();
        return;
    }
    DrawPages(*this, layout, plan, contentBitmap, 0);
    ApplyVerticalStretchAndOffset(*this, AdjustBandHeight(*this, plan, contentSize));
    ShowPage(0);
    pageCount = PageCountOf(*this, plan, contentSize);
    currentPage = 0;
}

bool TextItem::ReleaseUndrawn()
{
    QTextDocument document;
    if (widthDots() <= 0 || heightDots() <= 0 || !LoadDocument(document))
        return false;
    RichTextLayout layout(document, singleLine(), renderContext.pixels);
    const TextPlan plan = PlanText(*this, layout);
    const QSize size = ContentSizeOf(plan);
    if (!FitsContentLimit(size))
        return false;
    m_fileMissing = false;
    contentSize = size;
    pageCount = PageCountOf(*this, plan, size);
    currentPage = 0;
    MarkReleased(size);
    return true;
}

int TextItem::EncodeData(std::vector<quint8> &out) const
{
    return EncodeBitmapItem(*this, out);
}

int TextItem::EncodeReleasedData(std::vector<quint8> &out) const
{
    QTextDocument document;
    if (effect >= StretchEffect || widthDots() <= 0 || heightDots() <= 0 || !LoadDocument(document))
        return -1;
    RichTextLayout layout(document, singleLine(), renderContext.pixels);
    const TextPlan plan = PlanText(*this, layout);
    const QSize size = ContentSizeOf(plan);
    if (!FitsContentLimit(size))
        return 0;
    const int adjustBand = AdjustBandHeight(*this, plan, size);
    return EncodeBitmapItemInBands(
        *this, size,
        [&](QImage &band, int top) {
            DrawAdjustedRows(band, top, size.height(), adjustBand, verticalStretchDots, verticalOffsetDots,
                             [&](QImage &rows, int firstRow) { DrawPages(*this, layout, plan, rows, firstRow); });
        },
        out);
}

void TextItem::ExchangeProperties(QStringList &properties, bool store)
{
    if (store) {
        properties = QStringList{text,
                                 singleLine() ? SingleLineKind : MultiLineKind,
                                 QString::number(verticalAlignment),
                                 QString::number(effect),
                                 QString::number(speed),
                                 QString::number(holdTimeSeconds)};
        return;
    }
    if (properties.size() != PropertyCount)
        return;
    const QStringList &p = properties;
    // Numbers from a file are kept to the ranges the panels offer.
    text = p[0];
    kind = p[1].trimmed() == SingleLineKind ? Kind::SingleLine : Kind::MultiLine;
    verticalAlignment = qBound(int(AlignTop), NumberOf(p[2]), int(AlignBottom));
    effect = quint8(qBound(int(FirstEffectCode), NumberOf(p[3]), int(LastEffectCode)));
    speed = quint8(qBound(1, NumberOf(p[4]), 15));
    holdTimeSeconds = quint8(qBound(0, NumberOf(p[5]), 255));
}
