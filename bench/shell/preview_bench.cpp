#include "shell/previewplayer.h"

#include "items/subtitleitem.h"
#include "model/area.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One tick of every area of a full program on a 512 x 256 dot screen at zoom 6:
// eight subtitle areas of 128 x 128 dots, each stepping its effect and stretching
// its frame onto the window image, as the LED screen window does.
void BM_PreviewTickFullProgramZoom6(benchmark::State &state)
{
    constexpr int Zoom = 6;
    constexpr int AreaDots = 128;
    std::vector<std::unique_ptr<Area>> areas;
    std::vector<const Area *> pointers;
    const int effects[] = {1, 3, 19, 17, 5, 25, 30, 9};
    for (int i = 0; i < 8; ++i) {
        auto area = std::make_unique<Area>(KindSubtitle);
        const int x = (i % 4) * AreaDots, y = (i / 4) * AreaDots;
        area->rect = {x * Zoom, y * Zoom, (x + AreaDots) * Zoom, (y + AreaDots) * Zoom};
        auto item = std::make_unique<SubtitleItem>(QStringLiteral("预览速度 Preview speed 0123456789"));
        item->font.height = 32;
        item->effect = quint8(effects[i]);
        item->holdTimeSeconds = 0;
        item->SetItemSize(AreaDots, AreaDots);
        area->Infos.push_back(std::move(item));
        pointers.push_back(area.get());
        areas.push_back(std::move(area));
    }
    PreviewPlayer player;
    player.Start(pointers, [](const Item &item) {
        return std::make_unique<SubtitleItem>(static_cast<const SubtitleItem &>(item));
    });
    QImage window(512 * Zoom, 256 * Zoom, QImage::Format_RGB32);
    window.fill(Qt::black);
    for (auto _ : state) {
        QPainter painter(&window);
        for (int i = 0; i < player.areaCount(); ++i) {
            if (player.AreaTick(i) != PreviewPlayer::TickResult::Drawn || !player.ShowsFrame(i))
                continue;
            painter.drawImage(player.areaState(i).area->rect.toQRect(), player.currentItem(i)->frameBitmap);
        }
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_PreviewTickFullProgramZoom6)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
