// Laying out a subtitle of 8192 characters into lines (effect 1: lines wrap at the
// item's width, pages one under another) for items 256 and 16384 dots wide. The
// layout's time beside the time of measuring the whole text once, its floor: a
// layout that grows with the line's square shows as a ratio that grows with the width.
#include "items/subtitleitem.h"
#include "items/fontsubstitution.h"
#include "items/textrasteriser.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Characters = 8192;

QString LongText()
{
    const QString pattern = QStringLiteral("欢迎光临 Welcome to our store, 今日特价 0123456789! ");
    QString text;
    while (text.size() < Characters)
        text += pattern;
    text.truncate(Characters);
    return text;
}

void BM_CaptionLayOutLines(benchmark::State &state)
{
    InstallFontSubstitutions();
    SubtitleItem item(LongText());
    item.effect = 1;
    item.SetItemSize(int(state.range(0)), 64);
    size_t pages = 0;
    for (auto _ : state)
        pages = item.LayOutPages().size();
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_CaptionLayOutLines)->Arg(256)->Arg(16384)->Unit(benchmark::kMillisecond);

// The floor: the whole text measured once in the subtitle's font.
void BM_CaptionMeasureTextOnce(benchmark::State &state)
{
    InstallFontSubstitutions();
    const SubtitleItem item(LongText());
    const TextRasteriser rasteriser(item.font, item.characterSpacingDots);
    const QString text = LongText();
    for (auto _ : state)
        benchmark::DoNotOptimize(rasteriser.Extent(text));
}
BENCHMARK(BM_CaptionMeasureTextOnce)->Unit(benchmark::kMillisecond);

} // namespace
