/*
 * Holds the state the whole program shares: settings, language, database handle, six chart slots
 * and the point last clicked on a wheel. Its changes go out as Qt signals. The constructor creates
 * one chart per slot and subscribes to each, so recalculations become chartChanged. The destructor
 * drops those subscriptions before the charts go. LoadCurrentOrbSet does nothing until Connect has
 * set the database. Changes that affect every chart run through ChangeThenNotify, so their signal
 * goes out even when a chart throws partway.
 */
#include "shell/appstate.h"

#include <QPrinter>

#include <stdexcept>
#include <string>

namespace zyn {
namespace {

// Runs a change and then emits its notification, also when the change failed
// part way: the windows then show what did change before the error.
template <class Work, class Notify>
void ChangeThenNotify(Work work, Notify notify) {
    // On failure the notification runs and the same exception is rethrown. On success it runs
    // exactly once after the work.
    try {
        work();
    } catch (...) {
        notify();
        throw;
    }
    notify();
}

// Maps the public 1-based slot to the array index, for example slot 6 to index 5. Slot 0 or 7
// throws std::out_of_range.
std::size_t SlotIndex(int slot) {
    if (slot < 1 || slot > TAppState::kChartSlots)
        throw std::out_of_range("chart slot " + std::to_string(slot) + " does not exist (1..6)");
    return static_cast<std::size_t>(slot - 1);
}

} // namespace

TAppState::TAppState(ProgramFolders folders, QObject* parent)
    : QObject(parent)
    , folders_(std::move(folders))
    , setup_(SettingsPaths{folders_.user, folders_.program})
    , language_(folders_.program) {
    // The orb-level names in the menus follow the language's tokens.
    language_.SetOnTokensLoaded([this] { setup_.SetOrbSetNames(language_.OrbLevelNames()); });
    for (int slot = 1; slot <= kChartSlots; ++slot) {
        charts_[SlotIndex(slot)] = std::make_unique<THoroscope>();
        WatchChart(slot);
    }
}

TAppState::~TAppState() {
    // Charts recalculating while they are taken down must not reach a
    // half-destroyed state.
    for (auto& watch : chartWatches_) watch.Reset();
}

QPrinter& TAppState::Printer() {
    // The printer is created on first request in high resolution and reused afterwards. Choices
    // made in Print Setup therefore last for the run.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TAppState::WatchChart(int slot) {
    // The one place where chart recalculations become notifications.
    chartWatches_[SlotIndex(slot)] =
        Chart(slot).Subscribe([this, slot](THoroscope&, TChartEvent event) {
            if (event == TChartEvent::Recalculated) emit chartChanged(slot);
        });
}

void TAppState::Connect(const DataConnector& connect) {
    std::error_code ec;
    // create_directories reports no error when the folder already exists. The is_directory check
    // catches a plain file of that name, which gets its own message. The connector runs only once
    // the folder exists, and data_ changes only if the connector returns normally.
    std::filesystem::create_directories(folders_.user, ec);
    if (ec || !std::filesystem::is_directory(folders_.user))
        throw std::runtime_error(
            "The folder \"" + folders_.user.string() +
            "\" cannot be created: " + (ec ? ec.message() : std::string("a file has that name")));
    data_ = connect(folders_.user, folders_.program);
}

THoroscope& TAppState::Chart(int slot) { return *charts_[SlotIndex(slot)]; }
bool TAppState::SlotInUse(int slot) const { return slotInUse_[SlotIndex(slot)]; }
void TAppState::SetSlotInUse(int slot, bool inUse) { slotInUse_[SlotIndex(slot)] = inUse; }

void TAppState::SetCurrentPartner(int slot) {
    // A nonzero slot is checked only so that a bad one throws; 0 is accepted as no current
    // partner. Setting the current value again emits nothing.
    if (slot != 0) SlotIndex(slot);
    if (slot == currentPartner_) return;
    currentPartner_ = slot;
    emit partnersChanged();
}

void TAppState::SetHouseSystem(int system) {
    ChangeThenNotify(
        [&] {
            setup_.houseSystem = system;
            // The setting is stored before any chart changes. If one chart throws, the settings
            // and the charts before it already use the new system.
            for (auto& chart : charts_) chart->SetHouseSystem(static_cast<HouseSystemCode>(system));
        },
        [this] { emit settingsChanged(); });
}

void TAppState::LoadCurrentOrbSet(THoroscope& chart) {
    if (!data_) return;
    if (const auto name = setup_.PrepareCurrentOrbSet()) data_->LoadOrbSet(*name, chart);
}

void TAppState::ChooseOrbLevel(int level) {
    // The level is checked before anything changes, so a bad level alters nothing and emits
    // nothing. Afterwards exactly one of the four check flags is set, and the orb set is named
    // after the level's entry in OrbLevelNames.
    if (level < 0 || level > 3) throw std::out_of_range("orb level " + std::to_string(level));
    ChangeThenNotify(
        [&] {
            setup_.chkStrong = level == 0;
            setup_.chkMedium = level == 1;
            setup_.chkWeak = level == 2;
            setup_.chkSynastry = level == 3;
            setup_.SetOrbisName(setup_.OrbLevelNames()[static_cast<std::size_t>(level)]);
            for (auto& chart : charts_) LoadCurrentOrbSet(*chart);
        },
        [this] { emit settingsChanged(); });
}

void TAppState::ApplySettingsToCharts() {
    for (auto& chart : charts_) {
        setup_.ApplyAnalysisYears(*chart);
        LoadCurrentOrbSet(*chart);
    }
}

void TAppState::SwitchLanguage(int n) {
    if (n < 1 || n > setup_.LanguageCount()) return;
    const std::string code = setup_.LanguageCode(n - 1);
    // The orb sets of the fixed levels are named in each language: a checked
    // level goes on with its set under the new language's name.
    const bool levels[] = {setup_.chkStrong, setup_.chkMedium, setup_.chkWeak, setup_.chkSynastry};
    ChangeThenNotify(
        [&] {
            language_.SetActive(false);
            language_.SetCountry(code);
            if (data_) {
                // The database tables are switched off while their language changes and switched
                // on again afterwards.
                data_->SetTablesActive(false);
                data_->SetLanguage(code);
                data_->SetTablesActive(true);
            }
            language_.SetActive(true);
            setup_.SetSelected(n);
            for (std::size_t level = 0; level < 4; ++level)
                if (levels[level]) {
                    setup_.SetOrbisName(setup_.OrbLevelNames()[level]);
                    for (auto& chart : charts_) LoadCurrentOrbSet(*chart);
                    break;
                }
        },
        [this] { emit languageChanged(); });
}

MessageResponder TAppState::SetMessageResponder(MessageResponder responder) {
    // Returns the previous responder so a caller can restore it later.
    return std::exchange(responder_, std::move(responder));
}

} // namespace zyn
