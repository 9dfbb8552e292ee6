#include "model/area.h"
#include "model/program.h"
#include "effects/areaframedrawer.h"
#include "effects/borderanimator.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

Program Bordered(int pattern)
{
    Program program(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    program.Show = 1;
    program.SetBorder(pattern);
    program.Steps = 8;
    return program;
}

// Preparing draws the pattern into four strips; it runs when the program, its
// border settings or the window size change. Argument: pattern index.
void BM_BorderPrepare(benchmark::State &state)
{
    const Program program = Bordered(int(state.range(0)));
    BorderAnimator animator;
    for (auto _ : state)
        benchmark::DoNotOptimize(animator.Prepare(&program, QSize(1920, 768), 3));
}
BENCHMARK(BM_BorderPrepare)->Arg(0)->Arg(19)->Arg(47);

// One border tick of the preview: paint the four bands of a 640 × 256 screen at
// zoom 3 and move.
void BM_BorderTick(benchmark::State &state)
{
    const Program program = Bordered(19);
    BorderAnimator animator;
    animator.Prepare(&program, QSize(1920, 768), 3);
    QImage target(1920, 768, QImage::Format_RGB32);
    for (auto _ : state)
        animator.Draw(target, 3, true);
}
BENCHMARK(BM_BorderTick);

// One frame tick of an area: paint its strips at zoom 3 and move.
void BM_AreaFrameTick(benchmark::State &state)
{
    Area area(2);
    area.rect = {0, 0, 1920, 768};
    area.Border = 1;
    AreaFrameDrawer drawer;
    drawer.Prepare(area, 3);
    QImage target(1920, 768, QImage::Format_RGB32);
    for (auto _ : state)
        drawer.Draw(target, area, 3, {0, 0, 1920, 768}, true);
}
BENCHMARK(BM_AreaFrameTick);

} // namespace
