// The windows that list stored persons, with a collection of 10,000 persons
// (imported from an AAF file into a copy of the delivered database): the
// name list shown with every person and group, and the search dialog's
// person list filled. Offscreen; run with QT_QPA_PLATFORM=offscreen.
#include "data/import.h"
#include "data/ui/namelist.h"
#include "data/ui/searchdlg.h"
#include "shell/appstate.h"
#include "shell/programdata.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using namespace zyn;

struct Collection {
    fs::path folder;
    std::unique_ptr<TAppState> state;
    Collection() {
        folder = fs::temp_directory_path() / ("zyn-persons-ui-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        state =
            std::make_unique<TAppState>(ProgramFolders{folder, fs::path(ZYN_BUILD_RESOURCES_DIR)});
        state->Connect(ConnectProgramData);
        ProgramData& db = *state->Data();
        db.SetLanguage("UK");
        db.SetTablesActive(true);
        TLanguage& language = state->Language();
        language.SetHelpTable([&db](std::string_view code) { return db.TokenText(code); });
        language.SetCountry("UK");
        language.SetActive(true);
        std::string text;
        for (int i = 0; i < 10000; ++i)
            text += "#A93:Person " + std::to_string(i) + ",Test,f,12.5.1945,6:30,Copenhagen," +
                    "Denmark\n";
        ImportPersons(*db.Collection(), ReadAaf(text), TImportOptions{"collection", false});
    }
    ~Collection() {
        state.reset();
        fs::remove_all(folder);
    }
};

// Made on first use and ended before the application object.
std::unique_ptr<Collection> collection;
Collection& TheCollection() {
    if (!collection) collection = std::make_unique<Collection>();
    return *collection;
}

void BM_NameListShown(benchmark::State& s) {
    TAppState& state = *TheCollection().state;
    for (auto _ : s) {
        TWinNames names(state);
        names.show();
        if (!QTest::qWaitForWindowExposed(&names)) s.SkipWithError("not shown");
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_NameListShown)->Unit(benchmark::kMillisecond);

void BM_SearchDialogPersonsListed(benchmark::State& s) {
    TAppState& state = *TheCollection().state;
    for (auto _ : s) {
        TSearchDlg& dialog = TSearchDlg::Of(state);
        dialog.Open(TSearchDlg::TKind::Person);
        dialog.show();
        // Shown, then filled while the program is idle.
        while (!dialog.isVisible() || dialog.Loading()) QCoreApplication::processEvents();
        s.PauseTiming();
        dialog.reject();
        QCoreApplication::processEvents();
        s.ResumeTiming();
    }
}
BENCHMARK(BM_SearchDialogPersonsListed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    collection.reset();
    return 0;
}
