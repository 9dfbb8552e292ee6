// Loading a large project into the editor beside loading the same file without a
// window: screens of 20 programs with 8 subtitle areas each.
#include "items/subtitleitem.h"
#include "items/fontsubstitution.h"
#include "items/itemfactory.h"
#include "model/projectdocument.h"
#include "persistence/datadirectory.h"
#include "persistence/messenger.h"
#include "persistence/projectfile.h"
#include "shell/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds the host that turns an item type number into an item through CreateItem; the document
// that writes the project and every document that reads it back are given one of these.
ModelHost ItemHost()
{
    ModelHost host;
    host.createItem = [](int type) { return CreateItem(type); };
    return host;
}

// A data directory with the shipped configuration and language and a working copy
// of `screens` screens.
std::unique_ptr<QTemporaryDir> MakeDataDirectory(int screens)
{
    InstallFontSubstitutions();
    auto dir = std::make_unique<QTemporaryDir>();
    // The Language folder is made first because QFile::copy does not create missing folders; the
    // copies' results are not checked.
    QDir().mkpath(dir->filePath(QStringLiteral("Language")));
    for (const char *name : {"LedConfig.ini", "Language/Chinese.xml"})
        QFile::copy(QStringLiteral(BRIVANE_SOURCE_DIR "/data/") + QString::fromLatin1(name),
                    dir->filePath(QString::fromLatin1(name)));
    // Set before the save and before the timed loops, all of which use
    // ProjectFile::WorkingCopyPath().
    SetDataDirectory(dir->path());
    ProjectDocument document(ItemHost());
    // Each screen holds 20 programs of 8 subtitle areas, so 160 areas per screen; the largest
    // argument, 100, writes 2000 programs and 16000 areas.
    for (int s = 0; s < screens; ++s) {
        auto screen = std::make_unique<Screen>();
        screen->Name = QStringLiteral("Screen%1").arg(s + 1);
        screen->Width = 320;
        screen->Height = 64;
        const NodeId screenNode = document.AppendScreen(std::move(screen));
        for (int p = 0; p < 20; ++p) {
            auto program = std::make_unique<Program>();
            program->Name = QStringLiteral("Program%1").arg(p + 1);
            const NodeId programNode = document.AppendProgram(screenNode, std::move(program));
            for (int a = 0; a < 8; ++a) {
                auto area = std::make_unique<Area>(KindSubtitle);
                area->Name = QStringLiteral("Subtitle%1").arg(a + 1);
                // Area a spans x from a * 40 to a * 40 + 40, so area 0 covers 0 to 40 and area 7
                // covers 280 to 320: the eight areas lie side by side across the 320 dot width at
                // the full 64 dot height.
                area->rect = {a * 40, 0, a * 40 + 40, 64};
                // The pointer is taken before the move, because the unique_ptr is empty afterwards
                // and AddInfo still needs the area.
                const Area *added = area.get();
                document.AppendArea(programNode, std::move(area));
                document.AddInfo(added, KindSubtitle);
            }
        }
    }
    // On a failed save the temporary folder is dropped and nullptr tells the caller to skip; on
    // success the folder is handed back, so it outlives the benchmark loop.
    if (ProjectFile::SaveProject(document, ProjectFile::WorkingCopyPath(), false) != ProjectFileError::None)
        return nullptr;
    return dir;
}

void BM_HeadlessLoad(benchmark::State &state)
{
    const auto dir = MakeDataDirectory(int(state.range(0)));
    if (!dir) {
        state.SkipWithError("cannot write the project");
        return;
    }
    // Only this loop is timed, so building and saving the project is not counted; each pass loads
    // into a new, empty document.
    for (auto _ : state) {
        ProjectDocument document(ItemHost());
        if (ProjectFile::LoadProject(document, ProjectFile::WorkingCopyPath()) != ProjectFileError::None
            || document.screenNodes().size() != size_t(state.range(0)))
            state.SkipWithError("load failed");
    }
}
// The argument is the screen count; two passes each, reported in milliseconds.
BENCHMARK(BM_HeadlessLoad)->Arg(1)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

// Times a whole main window built and loading the same working copy at start-up, for comparison
// with the headless load.
void BM_EditorStartUp(benchmark::State &state)
{
    const auto dir = MakeDataDirectory(int(state.range(0)));
    if (!dir) {
        state.SkipWithError("cannot write the project");
        return;
    }
    for (auto _ : state) {
        MainWindow window;
        // Set before StartUpLoad so any message raised while loading is answered Ok at once and no
        // dialog stops the run.
        window.messenger()->SetPresenter([](const QString &, const QString &, MessageStyle) { return MessageAnswer::Ok; });
        window.StartUpLoad();
        if (window.document()->screenNodes().size() != size_t(state.range(0)))
            state.SkipWithError("the editor did not load the whole project");
    }
}
// Uses the same screen counts as the headless case, so the two results can be compared one to one.
BENCHMARK(BM_EditorStartUp)->Arg(1)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
