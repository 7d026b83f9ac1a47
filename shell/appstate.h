// What the whole program shares apart from its windows: the folders, the
// settings, the language, the named texts of the language, the database, the
// six charts, the current partner and the point last clicked on a wheel.
// Every window receives the one state of the run in its constructor and
// follows its changes through the signals below.
#pragma once

#include "calc/horoscope.h"
#include "calc/reftypes.h"
#include "settings/language.h"
#include "settings/languagetexts.h"
#include "settings/zynsetup.h"
#include "shell/messages.h"
#include "shell/programdata.h"
#include "shell/windowregistry.h"

#include <QObject>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace zyn {

// What a wheel is asked to mark for one person: points, a sign and a house.
struct TWheelMarks {
    TPlanetSet points;
    std::optional<TSign> sign;
    int house = 0; // 1..12; 0 none
    bool Empty() const { return points.Empty() && !sign && house == 0; }
    friend bool operator==(const TWheelMarks&, const TWheelMarks&) = default;
};

// What a click on a wheel hit, as the docked button bar shows it.
enum class TWheelClick { Planet, Sign, House, Cusp, Aspect };

// The state and place lookups of the atlas, given by the program's search
// dialog (the shell does not know that window). Each answers nothing when the
// user cancels.
struct TPlaceSearch {
    std::function<std::optional<QString>()> chooseState;
    std::function<std::optional<QString>(const QString& stateName)> choosePlace;
    explicit operator bool() const { return chooseState && choosePlace; }
};

// The two folders the program works with.
struct ProgramFolders {
    std::filesystem::path user;    // per-user data: "Data/", "ZYN.INI", "ZynPos.ini"
    std::filesystem::path program; // delivered data: fonts, "ZYN.STD", "ZynPos.std"
};

class TAppState : public QObject {
    Q_OBJECT
public:
    static constexpr int kChartSlots = 6;

    // The charts exist from here on; the database is connected by Connect.
    explicit TAppState(ProgramFolders folders, QObject* parent = nullptr);
    ~TAppState() override;

    const ProgramFolders& Folders() const { return folders_; }
    std::filesystem::path UserIni() const { return setup_.UserIniPath(); }
    TZynSetup& Setup() { return setup_; }
    const TZynSetup& Setup() const { return setup_; }
    TLanguage& Language() { return language_; }
    const TLanguage& Language() const { return language_; }
    LanguageTexts& Texts() { return texts_; }
    const LanguageTexts& Texts() const { return texts_; }
    // Null until Connect succeeded.
    ProgramData* Data() { return data_.get(); }
    // Creates the per-user folder and connects the database; throws with a
    // message that names the folder or file.
    void Connect(const DataConnector& connect);
    TWindowRegistry& Windows() { return windows_; }
    // The printer of the run, as "Print Setup" leaves it (made on first use).
    QPrinter& Printer();
    const TPlaceSearch& PlaceSearch() const { return placeSearch_; }
    void SetPlaceSearch(TPlaceSearch search) { placeSearch_ = std::move(search); }

    // ---- Charts: slots 1..6; another slot throws std::out_of_range.
    THoroscope& Chart(int slot);
    bool SlotInUse(int slot) const;
    void SetSlotInUse(int slot, bool inUse);
    int CurrentPartner() const { return currentPartner_; }
    void SetCurrentPartner(int slot);

    // ---- The point last clicked on a wheel (shown on the docked button bar)
    TPlanetSet Planets() const { return planets_; }
    void SetPlanets(TPlanetSet v) { planets_ = v; }
    TSign Sign() const { return sign_; }
    void SetSign(TSign v) { sign_ = v; }
    int House() const { return house_; }
    void SetHouse(int v) { house_ = v; }
    TPlanet Planet() const { return planet_; }
    void SetPlanet(TPlanet v) { planet_ = v; }
    int HouseCusp() const { return houseCusp_; }
    void SetHouseCusp(int v) { houseCusp_ = v; }
    Extended FromPos() const { return fromPos_; }
    void SetFromPos(Extended v) { fromPos_ = v; }

    // ---- Changes that every chart follows (each emits settingsChanged, also
    // when a chart refused the change and the error is on its way up).
    // House system 0 Placidus, 1 Koch, 2 Equal.
    void SetHouseSystem(int system);
    // Orb level 0 strong, 1 medium, 2 weak, 3 synastry: the checked strength,
    // the current orb set and the orbs of every chart.
    void ChooseOrbLevel(int level);
    // Loads the current orb set into one chart.
    void LoadCurrentOrbSet(THoroscope& chart);
    // The analysis years of the settings and the current orb set, to every chart.
    void ApplySettingsToCharts();
    // Activates the tokens of the language of the settings' language item n
    // (1..8) and re-binds the tables; emits languageChanged.
    void SwitchLanguage(int n);

    void NotifyPartnersChanged() { emit partnersChanged(); }
    void NotifyLanguageChanged() { emit languageChanged(); }
    void NotifySettingsChanged() { emit settingsChanged(); }
    // A wheel window tells of a click on person 1's or person 2's chart, after
    // setting the clicked point above (the docked button bar follows).
    void ReportWheelClick(TWheelClick what, int person) { emit wheelClicked(what, person); }
    // Asks the open wheels to mark these elements of person 1's and person 2's chart.
    void RequestHighlight(const TWheelMarks& person1, const TWheelMarks& person2) {
        emit highlightRequested(person1, person2);
    }

    // ---- Messages. A responder answers in place of the message windows (tests,
    // runs without a screen); returns the one installed before.
    MessageResponder SetMessageResponder(MessageResponder responder);
    const MessageResponder& Responder() const { return responder_; }

    // Receivers run inside the change; they report their own errors and throw
    // nothing back.
signals:
    void chartChanged(int slot);
    void partnersChanged();
    void languageChanged();
    void settingsChanged();
    void highlightRequested(const zyn::TWheelMarks& person1, const zyn::TWheelMarks& person2);
    void wheelClicked(zyn::TWheelClick what, int person);

private:
    void WatchChart(int slot);

    ProgramFolders folders_;
    TZynSetup setup_;
    TLanguage language_;
    LanguageTexts texts_;
    std::unique_ptr<ProgramData> data_;
    TWindowRegistry windows_;
    MessageResponder responder_;
    TPlaceSearch placeSearch_;
    std::unique_ptr<QPrinter> printer_;

    std::array<std::unique_ptr<THoroscope>, kChartSlots> charts_;
    // Declared after the charts, so they end first.
    std::array<TChartSubscription, kChartSlots> chartWatches_;
    std::array<bool, kChartSlots> slotInUse_{};
    int currentPartner_ = 0;
    TPlanetSet planets_{};
    TSign sign_ = TSign::siAries;
    int house_ = 1;
    TPlanet planet_ = TPlanet::plSun;
    int houseCusp_ = 1;
    Extended fromPos_ = 0;
};

} // namespace zyn
