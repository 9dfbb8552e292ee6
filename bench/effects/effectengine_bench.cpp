// Frames per second of every display effect's whole frame sequence, at three item sizes,
// beside a plain copy of one frame of the same size. The items-per-second counter is
// frames per second. Names: Effect/<code>/<W>x<H> and FrameCopy/<W>x<H>.
#include "effects/effectengine.h"
#include "effects/framedrawing.h"

#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct BenchSize
{
    int w, h;
};

const BenchSize Sizes[] = {{64, 16}, {256, 64}, {1024, 256}};

// Content with a pattern of lit and dark dots in three colours, like drawn text; the
// continuous moves get a strip twice the frame size.
QImage MakeContent(int code, int w, int h)
{
    const int cw = (code == 19 || code == 20) ? 2 * w : w;
    const int ch = (code == 17 || code == 18) ? 2 * h : h;
    QImage content(cw, ch, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0)};
    for (int y = 0; y < ch; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(content.scanLine(y));
        for (int x = 0; x < cw; ++x)
            line[x] = ((x / 3 + y / 2) % 3 == 0) ? colours[(x / 16) % 3] : qRgb(0, 0, 0);
    }
    return content;
}

void PlayEffect(benchmark::State &state, int code, BenchSize size)
{
    const QImage content = MakeContent(code, size.w, size.h);
    QImage frame(size.w, size.h, QImage::Format_RGB32);
    frame.fill(0);
    EffectEngine engine;
    engine.Setup(&content, &frame, code, 0);
    const std::vector<int> sequence = engine.FrameSequence();
    for (auto _ : state) {
        engine.Setup(&content, &frame, code, 0);
        for (int value : sequence)
            engine.Step(0, value);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(sequence.size()));
    state.counters["frames"] = double(sequence.size());
}

void CopyFrame(benchmark::State &state, BenchSize size)
{
    const QImage content = MakeContent(1, size.w, size.h);
    QImage frame(size.w, size.h, QImage::Format_RGB32);
    for (auto _ : state) {
        FrameDrawing::CopyBlock(frame, 0, 0, content, 0, 0, size.w, size.h);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames"] = 1;
}

const bool Registered = [] {
    for (const BenchSize &size : Sizes) {
        const std::string suffix = std::to_string(size.w) + "x" + std::to_string(size.h);
        benchmark::RegisterBenchmark(("FrameCopy/" + suffix).c_str(), CopyFrame, size);
        for (int code = 1; code <= 59; ++code)
            benchmark::RegisterBenchmark(("Effect/" + std::to_string(code) + "/" + suffix).c_str(), PlayEffect, code,
                                         size);
    }
    return true;
}();

} // namespace
