#include "items/bitmapitemdata.h"
#include "items/packplanes.h"
#include "model/area.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "screendata/screendatabuilder.h"
#include "screendata/sendcheck.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include "floor.h"

#include <memory>

namespace {

// A bitmap item as the bitmap kinds encode: the packed content for page and move
// effects, every frame of the effect's sequence for the frame effects.
class BenchItem : public Item
{
public:
    BenchItem(int widthDots, int heightDots, int effectCode, int pages) : Item(KindText)
    {
        SetItemSize(widthDots, heightDots);
        effect = quint8(effectCode);
        ResetBitmaps(widthDots, heightDots * pages);
        QPainter painter(&contentBitmap);
        for (int y = 0; y < contentBitmap.height(); y += 3)
            painter.fillRect(y % widthDots, y, widthDots / 2, 2, QColor(255, 255 * (y % 2), 0));
    }
    void Draw() override {}
    int EncodeData(std::vector<quint8> &out) const override { return EncodeBitmapItem(*this, out); }
    void ExchangeProperties(QStringList &, bool) override {}
};

// A full-colour 1024 x 256 screen with 8 programs of 8 areas (128 x 256 dots each);
// each area holds two items of two pages, and one area per program a third item
// with the frame effect 25 ("拉伸", 17 frames).
struct LargeScreen
{
    std::unique_ptr<ProjectDocument> document = std::make_unique<ProjectDocument>();
    NodeId screen = NoNode;

    LargeScreen()
    {
        auto record = std::make_unique<Screen>();
        record->Width = 1024;
        record->Height = 256;
        record->Colors = 2;
        screen = document->AppendScreen(std::move(record));
        for (int p = 0; p < 8; ++p) {
            auto program = std::make_unique<Program>(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
            program->Name = QStringLiteral("P%1").arg(p);
            program->Show = p % 2;
            program->SetBorder(42);
            const NodeId programNode = document->AppendProgram(screen, std::move(program));
            for (int a = 0; a < 8; ++a) {
                auto area = std::make_unique<Area>(KindText);
                area->rect = {a * 128, 0, a * 128 + 128, 256};
                area->Infos.push_back(std::make_unique<BenchItem>(128, 256, 1, 2));
                area->Infos.push_back(std::make_unique<BenchItem>(128, 256, 19, 2));
                if (a == p)
                    area->Infos.push_back(std::make_unique<BenchItem>(128, 256, 25, 1));
                document->AppendArea(programNode, std::move(area));
            }
        }
    }
};

// The floor of a build: one read of every source bitmap the items hold, which
// no builder can avoid (every dot decides a bit).
quint64 ReadSourceBitmaps(const ProjectDocument &document)
{
    quint64 sum = 0;
    for (const AreaEntry &entry : document.areaList())
        for (const auto &item : entry.pArea->Infos) {
            const QImage &bitmap = item->contentBitmap;
            for (int y = 0; y < bitmap.height(); ++y) {
                const QRgb *row = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
                for (int x = 0; x < bitmap.width(); ++x)
                    sum += row[x];
            }
        }
    return sum;
}

// Builds the whole image of the large screen, beside the floor of one read of its
// source bitmaps; bytes per second of image.
void BM_BuildLargeScreen(benchmark::State &state)
{
    LargeScreen sample;
    ScreenDataBuilder builder(*sample.document);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<quint8> image;
        const bool ok = builder.BuildScreenData(image, sample.screen).ok();
        if (!ok) {
            state.SkipWithError("the build failed");
            break;
        }
        bytes = image.size();
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(bytes));
    state.counters["image_bytes"] = double(bytes);
    const double build = FastestSeconds([&] {
        std::vector<quint8> image;
        builder.BuildScreenData(image, sample.screen);
        benchmark::DoNotOptimize(image.data());
    }, 5);
    const double floor = FastestSeconds([&] { benchmark::DoNotOptimize(ReadSourceBitmaps(*sample.document)); });
    ReportAgainstFloor(state, floor, build);
}
BENCHMARK(BM_BuildLargeScreen)->Unit(benchmark::kMillisecond);

// Effect 25 on a 4096 x 512 area: 513 frames of 256 KiB, more than the image's
// length field holds. The build is refused from the items' sizes, beside the floor
// of working the size out alone.
void BM_RefuseOversizedFrameEffect(benchmark::State &state)
{
    auto document = std::make_unique<ProjectDocument>();
    auto record = std::make_unique<Screen>();
    record->Width = 4096;
    record->Height = 512;
    const NodeId screen = document->AppendScreen(std::move(record));
    const NodeId program =
        document->AppendProgram(screen, std::make_unique<Program>(QDateTime(QDate(2026, 1, 1), QTime(0, 0))));
    auto area = std::make_unique<Area>(KindText);
    area->rect = {0, 0, 4096, 512};
    area->Infos.push_back(std::make_unique<BenchItem>(4096, 512, 25, 1));
    document->AppendArea(program, std::move(area));
    ScreenDataBuilder builder(*document);
    for (auto _ : state) {
        std::vector<quint8> image;
        if (builder.BuildScreenData(image, screen).error != ScreenDataError::ImageTooLarge) {
            state.SkipWithError("the build was not refused for its size");
            break;
        }
    }
    const double refuse = FastestSeconds([&] {
        std::vector<quint8> image;
        builder.BuildScreenData(image, screen);
    }, 5);
    const double floor = FastestSeconds([&] { benchmark::DoNotOptimize(EstimatedSize(*document, screen)); });
    ReportAgainstFloor(state, floor, refuse);
}
BENCHMARK(BM_RefuseOversizedFrameEffect)->Unit(benchmark::kMillisecond);

// Packing one full-colour 128 x 512 two-page content bitmap, beside one read of it.
void BM_PackPlanesPage(benchmark::State &state)
{
    BenchItem item(128, 256, 1, 2);
    item.renderContext.colors = 2;
    const PlanePacking packing = PlanePacking::Of(item);
    std::vector<quint8> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(PackPlanes(item.contentBitmap, out, true, packing));
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(out.size()));
    const double pack = FastestSeconds([&] { benchmark::DoNotOptimize(PackPlanes(item.contentBitmap, out, true, packing)); }, 200);
    const double floor = FastestSeconds([&] {
        quint64 sum = 0;
        for (int y = 0; y < item.contentBitmap.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(item.contentBitmap.constScanLine(y));
            for (int x = 0; x < item.contentBitmap.width(); ++x)
                sum += row[x];
        }
        benchmark::DoNotOptimize(sum);
    }, 200);
    ReportAgainstFloor(state, floor, pack);
}
BENCHMARK(BM_PackPlanesPage);

} // namespace
