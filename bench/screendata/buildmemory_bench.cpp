// Peak memory of loading and building a large one-colour screen as brivane-cli
// image does, beside the image it makes: the peak resident size of this process
// (reset through /proc/self/clear_refs) above its size before loading.
#include "items/fontsubstitution.h"
#include "items/itemfactory.h"
#include "items/textrasteriser.h"
#include "model/area.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "persistence/projectfile.h"
#include "screendata/screendatabuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A one-colour screen of `programs` programs, each one subtitle area over the whole
// screen holding one subtitle that moves left: `textOf(p)` in `fontHeight` dots.
bool WriteProject(const QString &path, QSize screenDots, int programs, int fontHeight,
                  const std::function<QString(int)> &textOf)
{
    InstallFontSubstitutions();
    ModelHost host;
    host.createItem = [](int type) { return CreateItem(type); };
    ProjectDocument document(std::move(host));
    auto screen = std::make_unique<Screen>();
    screen->Name = QStringLiteral("Mono");
    screen->Width = screenDots.width();
    screen->Height = screenDots.height();
    screen->Colors = 0;
    const NodeId screenNode = document.AppendScreen(std::move(screen));
    for (int p = 0; p < programs; ++p) {
        auto program = std::make_unique<Program>();
        program->Name = QStringLiteral("Program%1").arg(p + 1);
        const NodeId programNode = document.AppendProgram(screenNode, std::move(program));
        auto area = std::make_unique<Area>(KindSubtitle);
        area->Name = QStringLiteral("Subtitle");
        area->rect = {0, 0, screenDots.width(), screenDots.height()};
        const Area *added = area.get();
        document.AppendArea(programNode, std::move(area));
        const Item *item = document.AddInfo(added, KindSubtitle);
        if (!item)
            return false;
        document.EditItem(item, [&](Item &caption) {
            caption.text = textOf(p);
            caption.font.height = fontHeight;
        });
    }
    return ProjectFile::SaveProject(document, path, false) == ProjectFileError::None;
}

// 512 x 128 dots, each subtitle 32 characters 64 dots high (a content bitmap about
// 2048 x 128 dots, 32 KiB of image per program).
bool WriteManyProgramsProject(const QString &path, int programs)
{
    return WriteProject(path, QSize(512, 128), programs, 64, [](int p) {
        return QStringLiteral("第%1节目：欢迎光临，今日特价商品八折优惠，营业时间早八点至晚十点").arg(p + 1);
    });
}

// One subtitle 300 dots high on a 512 x 2048 screen, as many characters as keep
// its strip within 65528 dots: a content of about 65528 x 2048 dots, a 16 MiB image.
bool WriteHugeItemProject(const QString &path)
{
    InstallFontSubstitutions();
    FontRecord font;
    font.height = 300;
    const TextRasteriser rasteriser(font);
    const QString words = QStringLiteral("欢迎光临今日特价商品八折优惠营业时间早八点至晚十点");
    QString text;
    for (int i = 0; rasteriser.Extent(text + words[i % words.size()]).width() <= 65528; ++i)
        text += words[i % words.size()];
    return WriteProject(path, QSize(512, 2048), 1, font.height, [&](int) { return text; });
}

// Resident sizes of this process in MiB from /proc/self/status: VmRSS now and
// VmHWM, the peak since the last ResetPeak.
double StatusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Sets the peak resident size back to the current one (Linux 4.0 on).
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

struct Peak
{
    double aboveStartMegabytes = -1;
    qint64 imageBytes = 0;
};

// Loads `project` as brivane-cli does and builds its screen: the peak resident size
// above the size before loading, and the image's size.
Peak LoadAndBuild(const QString &project, ModelHost::KeepBitmaps keep)
{
    Peak peak;
    std::vector<quint8> image;
    // What earlier runs freed goes back to the system first, so that it does not
    // hide this run's growth.
    malloc_trim(0);
    if (!ResetPeak())
        return peak;
    const double start = StatusMegabytes("VmRSS:");
    {
        ModelHost host;
        host.createItem = [](int type) { return CreateItem(type); };
        host.keepBitmaps = keep;
        ProjectDocument document(std::move(host));
        if (ProjectFile::LoadProject(document, project) != ProjectFileError::None)
            return peak;
        ScreenDataBuilder builder(document, [] { return QDateTime(QDate(2026, 1, 1), QTime(12, 0)); });
        if (!builder.BuildScreenData(image, document.screenNodes().front()).ok())
            return peak;
    }
    peak.aboveStartMegabytes = StatusMegabytes("VmHWM:") - start;
    peak.imageBytes = qint64(image.size());
    return peak;
}

// Loads and builds `project` the command line's way (items drawn for the build one
// at a time, or band by band) beside keeping every item's bitmaps from loading on,
// after a first build of `small` has loaded the fonts.
void MeasurePeaks(benchmark::State &state, const QString &project, const QString &small)
{
    LoadAndBuild(small, ModelHost::KeepBitmaps::None);
    Peak lean, all;
    for (auto _ : state) {
        lean = LoadAndBuild(project, ModelHost::KeepBitmaps::None);
        all = LoadAndBuild(project, ModelHost::KeepBitmaps::All);
        if (lean.aboveStartMegabytes < 0 || all.aboveStartMegabytes < 0) {
            state.SkipWithError("the build failed or the peak resident size cannot be reset");
            return;
        }
    }
    const double imageMegabytes = double(lean.imageBytes) / 1024.0 / 1024.0;
    state.counters["image_MB"] = imageMegabytes;
    state.counters["peak_MB"] = lean.aboveStartMegabytes;
    state.counters["peak_MB_keeping_all"] = all.aboveStartMegabytes;
    // The goal: at most 4 times the image above the process baseline.
    state.counters["x_image"] = imageMegabytes > 0 ? lean.aboveStartMegabytes / imageMegabytes : 0;
}

// 255 programs of a one-colour 512 x 128 screen.
void BM_BuildPeakMemory(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("large.qzled"));
    const QString small = dir.filePath(QStringLiteral("small.qzled"));
    if (!WriteManyProgramsProject(project, int(state.range(0))) || !WriteManyProgramsProject(small, 1)) {
        state.SkipWithError("cannot write the project");
        return;
    }
    MeasurePeaks(state, project, small);
}
BENCHMARK(BM_BuildPeakMemory)->Arg(255)->Unit(benchmark::kMillisecond)->Iterations(1);

// One item whose content is as wide as an item can be, 2048 dots high: the command
// line packs it band by band; keeping every item's bitmaps draws it whole, as the
// editor does for the screen on show.
void BM_BuildPeakMemoryOfOneHugeItem(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("huge.qzled"));
    const QString small = dir.filePath(QStringLiteral("small.qzled"));
    if (!WriteHugeItemProject(project) || !WriteManyProgramsProject(small, 1)) {
        state.SkipWithError("cannot write the project");
        return;
    }
    MeasurePeaks(state, project, small);
}
BENCHMARK(BM_BuildPeakMemoryOfOneHugeItem)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
