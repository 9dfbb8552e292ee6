// Saving and loading a large project: 100 screens x 20 programs x 8 areas, one item
// of thirteen property strings in each area.
#include "model/projectdocument.h"
#include "persistence/datadirectory.h"
#include "persistence/projectfile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A stand-alone item that keeps its properties as a plain string list, with no drawing or
// encoding, so saving and loading time only the project file's own work.
class BenchInfo : public Item
{
public:
    explicit BenchInfo(int itemType) : Item(itemType) {}
    void Draw() override {}
    int EncodeData(std::vector<quint8> &) const override { return 0; }
    // With store set the list is written out for saving; otherwise the loaded list replaces the
    // item's strings.
    void ExchangeProperties(QStringList &properties, bool store) override
    {
        if (store)
            properties = strings;
        else
            strings = properties;
    }
    QStringList strings;
};

std::unique_ptr<ProjectDocument> MakeDocument()
{
    ModelHost host;
    // Every item type the host creates becomes a BenchInfo, which the loader needs to give back
    // the thirteen strings.
    host.createItem = [](int type) { return std::make_unique<BenchInfo>(type); };
    return std::make_unique<ProjectDocument>(std::move(host));
}

std::unique_ptr<ProjectDocument> MakeLargeProject()
{
    auto document = MakeDocument();
    // The same thirteen strings go into each of the 100 x 20 x 8 = 16000 items.
    const QStringList strings = {QStringLiteral("欢迎光临，今日特价商品请到二楼"), QStringLiteral("16"),
                                 QStringLiteral("0"), QStringLiteral("400"), QStringLiteral("宋体"),
                                 QStringLiteral("19"), QStringLiteral("3"), QStringLiteral("3"),
                                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("0")};
    for (int s = 0; s < 100; ++s) {
        auto screen = std::make_unique<Screen>();
        screen->Name = QStringLiteral("Screen%1").arg(s + 1);
        const NodeId screenNode = document->AppendScreen(std::move(screen));
        for (int p = 0; p < 20; ++p) {
            auto program = std::make_unique<Program>();
            program->Name = QStringLiteral("Program%1").arg(p + 1);
            const NodeId programNode = document->AppendProgram(screenNode, std::move(program));
            for (int a = 0; a < 8; ++a) {
                auto area = std::make_unique<Area>(KindSubtitle);
                area->Name = QStringLiteral("Subtitle%1").arg(a + 1);
                // Areas sit side by side, 40 dots wide and 64 high: area 7 spans 280 to 320.
                area->rect = {a * 40, 0, a * 40 + 40, 64};
                // The pointer is taken before the move empties `area`; AddInfo is then given the
                // area through it.
                const Area *added = area.get();
                document->AppendArea(programNode, std::move(area));
                // The static_cast is right only if AddInfo makes its item through the host's
                // createItem.
                document->EditItem(document->AddInfo(added, KindSubtitle),
                                   [&strings](Item &item) { static_cast<BenchInfo &>(item).strings = strings; });
            }
        }
    }
    return document;
}

void BM_SaveLargeProject(benchmark::State &state)
{
    QTemporaryDir dir;
    // The data directory is set to the temporary folder before any document is built or saved.
    SetDataDirectory(dir.path());
    const auto document = MakeLargeProject();
    const QString path = dir.filePath(QStringLiteral("large.qzled"));
    // Every iteration overwrites the same file.
    for (auto _ : state) {
        if (ProjectFile::SaveProject(*document, path, false) != ProjectFileError::None)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveLargeProject)->Unit(benchmark::kMillisecond);

void BM_LoadLargeProject(benchmark::State &state)
{
    QTemporaryDir dir;
    SetDataDirectory(dir.path());
    const QString path = dir.filePath(QStringLiteral("large.qzled"));
    // The file is written once before timing, so the loop measures loading alone.
    ProjectFile::SaveProject(*MakeLargeProject(), path, false);
    for (auto _ : state) {
        // A fresh document each iteration, so every load starts from an empty project.
        auto document = MakeDocument();
        if (ProjectFile::LoadProject(*document, path) != ProjectFileError::None)
            state.SkipWithError("load failed");
        // Using the loaded area count keeps the load's result from being optimised away.
        benchmark::DoNotOptimize(document->areaList().size());
    }
}
BENCHMARK(BM_LoadLargeProject)->Unit(benchmark::kMillisecond);

} // namespace
