// Rendering a multi-line text of 50 pages on a 256 x 64 item (effect 1: pages one
// under another), beside one full page of the same text drawn with a single QPainter
// text call into an image of the item's size. The items-per-second counter is pages
// per second. Names: TextRender/50Pages/256x64 and PainterText/OnePage/256x64.
#include "items/fontsubstitution.h"
#include "items/rtf/richtextformat.h"
#include "items/textitem.h"

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int WidthDots = 256;
constexpr int HeightDots = 64;
constexpr int Pages = 50;
constexpr int LinesPerPage = HeightDots / 16;

// One line of mixed Chinese and Latin text that fills most of the item's width.
QString Line(int n)
{
    return QStringLiteral("第%1行 欢迎光临 Welcome").arg(n, 3, 10, QLatin1Char('0'));
}

// Lines of 16 dots, one paragraph each, LinesPerPage to a page.
void FillDocument(QTextDocument &document)
{
    QTextCursor cursor(&document);
    QTextCharFormat format;
    RichText::SetFace(format, QStringLiteral("宋体"));
    RichText::SetSizeDots(format, 16);
    format.setForeground(QColor(255, 0, 0));
    for (int line = 0; line < Pages * LinesPerPage; ++line) {
        if (line > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        cursor.insertText(Line(line), format);
    }
}

void RenderFiftyPages(benchmark::State &state)
{
    InstallFontSubstitutions();
    QTextDocument document;
    FillDocument(document);
    TextItem text;
    text.SetItemSize(WidthDots, HeightDots);
    text.effect = 1;
    for (auto _ : state) {
        text.RenderDocument(document);
        benchmark::DoNotOptimize(text.contentBitmap.constBits());
    }
    if (text.pageCount != Pages)
        state.SkipWithError("the text did not lay out in 50 pages");
    state.SetItemsProcessed(state.iterations() * Pages);
}

void PainterOnePage(benchmark::State &state)
{
    InstallFontSubstitutions();
    QString page;
    for (int line = 0; line < LinesPerPage; ++line)
        page += (line > 0 ? QStringLiteral("\n") : QString()) + Line(line);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);
    QImage image(WidthDots, HeightDots, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, page);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(RenderFiftyPages)->Name("TextRender/50Pages/256x64")->Unit(benchmark::kMillisecond);
BENCHMARK(PainterOnePage)->Name("PainterText/OnePage/256x64")->Unit(benchmark::kMicrosecond);
