// THoroscope, the chart: one person's birth data, validated on assignment;
// times, houses, planet positions and aspects recomputed lazily; a partner
// chart for the aspects between two people; the position, house, sign and
// aspect queries every other part of the program asks.
#pragma once

#include "calc/ephemeris.h"
#include "calc/errors.h"
#include "calc/houses.h"
#include "calc/orbs.h"
#include "calc/reftypes.h"
#include "calc/timecalc.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

class THoroscope;

// What a chart tells its observers.
enum class TChartEvent : std::uint8_t {
    // The chart recalculated: drop cached layout and read it again.
    Recalculated,
    // The chart is being destroyed: drop every reference to it. The
    // subscription is inert from here on.
    Destroyed,
};

using TChartHandler = std::function<void(THoroscope&, TChartEvent)>;

namespace detail {
struct ChartObserver;
}

// An observer's registration with one chart. Move-only; destroying or
// resetting it unsubscribes. When the chart goes first, the observer hears
// TChartEvent::Destroyed and the subscription becomes inert, so either side
// may end first.
class TChartSubscription {
public:
    TChartSubscription() = default;
    ~TChartSubscription() { Reset(); }
    TChartSubscription(TChartSubscription&& other) noexcept = default;
    TChartSubscription& operator=(TChartSubscription&& other) noexcept;
    TChartSubscription(const TChartSubscription&) = delete;
    TChartSubscription& operator=(const TChartSubscription&) = delete;

    // Unsubscribes now; nothing when already inert.
    void Reset() noexcept;
    // True while the chart exists and the subscription holds.
    bool Connected() const noexcept;

private:
    friend class THoroscope;
    explicit TChartSubscription(std::shared_ptr<detail::ChartObserver> observer)
        : observer_(std::move(observer)) {}
    std::shared_ptr<detail::ChartObserver> observer_;
};

// Called around each recalculation, e.g. to show the busy cursor; both
// functions may be empty. Process-wide, set by the application shell.
struct TBusyHooks {
    std::function<void()> begin;
    std::function<void()> end;
};
void SetBusyHooks(TBusyHooks hooks);

// A text of at most 48 characters (UTF-8; cut at a character boundary).
std::string String48(std::string_view text);

// The 100-byte house-story record of houses 6 and 7 (transit periods); no
// step of the chart fills it.
using THouseStory = std::array<std::uint8_t, 100>;

// House cusps in D.MM, entries 1..13 (entry 0 unused, 13 = cusp 1 again).
using THouseCuspsDeg = std::array<PackedDM, kHouseCount + 2>;
// The house 1..12 of a position in D.MM among the cusps (cusp n inclusive,
// cusp n+1 exclusive, across 0° where a house wraps); 0 when none.
int HouseAmongCusps(const THouseCuspsDeg& cusps, PackedDM position);

// The sky of a derived chart (a composite): body longitudes and retrograde
// flags in place of the ephemeris's, and the sidereal angle and obliquity the
// houses are cast with in place of those of the birth moment. The chart's
// latitude still gives the houses' latitude.
struct TDerivedSky {
    std::array<Radians, kBodySlotCount + 1> longitude{}; // slots 1..12, [0, 2π)
    std::array<bool, kBodySlotCount + 1> retrograde{};
    Radians ramc = 0;
    Radians obliquity = 0;
    friend bool operator==(const TDerivedSky&, const TDerivedSky&) = default;
};

class THoroscope {
public:
    // Pending-work flags.
    static constexpr std::uint16_t kPendingPlanets = 1 << 0;
    static constexpr std::uint16_t kPendingAspects = 1 << 1;
    static constexpr std::uint16_t kAllPending = kPendingPlanets | kPendingAspects;

    static constexpr int kFirstYear = 1500; // FromYear 1500..2099, ToYear 1501..2100
    static constexpr int kLastYear = 2100;
    static constexpr int kMaxYearSpan = 3;

    THoroscope();
    ~THoroscope();
    THoroscope(const THoroscope&) = delete;
    THoroscope& operator=(const THoroscope&) = delete;

    // ---- Properties ---------------------------------------------------------
    // Setters with a range do nothing for the stored value, and raise
    // EHoroscopeException with the property's message (value kept) outside it.

    bool Active() const { return active_; }
    // True: opens the ephemeris when needed (EZynError when the file is
    // missing), becomes active when it is open and recalculates, also when
    // already active. False: only deactivates.
    void SetActive(bool value);

    PackedDMS Latitude() const { return in_.latitude; }
    void SetLatitude(PackedDMS value); // −90..90, "Incorrect Latitude Value!"
    PackedDMS Longitude() const { return in_.longitude; }
    void SetLongitude(PackedDMS value); // −180..180 positive west, "Incorrect Longitude Value!"
    PackedDate BirthDate() const { return in_.birthDate; }
    void SetBirthDate(PackedDate value);
    PackedHM BirthTime() const { return in_.birthTime; }
    void SetBirthTime(PackedHM value); // 0..24, "Incorrect Time Value!"
    PackedHM ZoneTime() const { return in_.zoneTime; }
    void SetZoneTime(PackedHM value); // −12..12 positive west, "Incorrect Zone Time!"
    PackedHM SummerTime() const { return in_.summerTime; }
    void SetSummerTime(PackedHM value); // −12..12, "Incorrect Summer Time!"
    PackedDate GregorianStart() const { return in_.gregorianStart; }
    void SetGregorianStart(PackedDate value);
    bool TimeUnknown() const { return timeUnknown_; }
    void SetTimeUnknown(bool value);

    // Equal houses once the birth data lie where quadrant houses fail.
    HouseSystemCode HouseSystem() const;
    // Any byte is stored; one outside 0..2 fails at the next calculation.
    void SetHouseSystem(HouseSystemCode value);
    std::uint8_t AspectOptions() const { return aspectOptions_; }
    void SetAspectOptions(std::uint8_t value);

    // The analysis years of the transit lists: stored and kept in range, no
    // calculation reads them.
    int FromYear() const { return fromYear_; }
    void SetFromYear(int year);
    int ToYear() const { return toYear_; }
    void SetToYear(int year);

    const std::string& FirstName() const { return firstName_; }
    void SetFirstName(std::string_view value) { firstName_ = String48(value); }
    const std::string& LastName() const { return lastName_; }
    void SetLastName(std::string_view value) { lastName_ = String48(value); }
    const std::string& Sex() const { return sex_; }
    void SetSex(std::string_view value) { sex_ = std::string(value); }
    const std::string& PlaceName() const { return placeName_; }
    void SetPlaceName(std::string_view value) { placeName_ = std::string(value); }
    const std::string& StateName() const { return stateName_; }
    void SetStateName(std::string_view value) { stateName_ = String48(value); }

    // A derived sky replaces the ephemeris and the birth moment's frame (see
    // TDerivedSky); nothing casts the chart from its birth data again. Every
    // step becomes pending; an active chart recalculates.
    const std::optional<TDerivedSky>& DerivedSky() const { return derivedSky_; }
    void SetDerivedSky(std::optional<TDerivedSky> sky);

    // ---- Links --------------------------------------------------------------

    THoroscope* Partner() const { return partner_; }
    // Stores (also when unchanged), marks the aspects pending, recalculates
    // when active. A destroyed partner unlinks itself.
    void SetPartner(THoroscope* chart);

    // ---- Observers ----------------------------------------------------------

    // Registers a handler for the chart's events until the returned
    // subscription ends. Handlers run in subscription order; one may end its
    // own or another subscription, or subscribe anew (heard from the next
    // event on).
    [[nodiscard]] TChartSubscription Subscribe(TChartHandler handler);
    int SubscriberCount() const { return static_cast<int>(observers_.size()); }

    // Copies the birth data of another chart (not its Gregorian start, orbs or
    // partner) with one recalculation when this chart is active.
    void Assign(const THoroscope& source);

    // ---- Orbs ---------------------------------------------------------------

    // Stores degrees · 60 for aspect slot 0..14 and point number 0..21; a
    // change makes every step pending and recalculates when active.
    void SetOrb(int slot, PointNumber point, int degrees);
    ArcMinutes Orb(int slot, PointNumber point) const;
    const TOrbTable& Orbs() const { return orbs_; }
    // A whole orb table at once: one recalculation when it differs.
    void SetOrbs(const TOrbTable& table);

    // ---- Calculation --------------------------------------------------------

    // Runs the pending steps on an active chart (retrying with Equal houses
    // after a numerical failure), then tells each observer once. A mutual
    // partner's inter-chart list is renewed too, silently: whoever shows the
    // aspects between two charts watches both. Does nothing on an inactive
    // chart. On an error the pending flags stay set, nobody is told and the
    // error propagates.
    void Recalculate();
    std::uint16_t PendingFlags() const { return pending_; }
    bool RetryFlag() const { return retry_; }
    // Times of the current birth data (computed when first asked after a change).
    const TimeResults& Times() const;

    // ---- Positions and houses ------------------------------------------------

    Radians PositionRad(PositionSlot slot) const; // slot 1..18
    PackedDM PositionDeg(PositionSlot slot) const;
    Radians CuspRad(CuspIndex i) const; // cusp array entry 0..13
    PackedDM CuspDeg(CuspIndex i) const;
    // 2π − cusp 1: turns the zodiac so that the Ascendant lies on the left.
    Radians WheelRotation() const;
    // The slot at rank 1..12 of the longitude order; slot 0 for other ranks.
    PositionSlot PointInOrder(int rank) const;
    // False for slots without a body (0, 13..18).
    bool IsRetrograde(PositionSlot slot) const;
    // The house 1..12 of a position in D.MM (cusp n inclusive, cusp n+1
    // exclusive); 0 when none.
    int HouseOf(PackedDM position) const;
    // Cusps 1..13 in D.MM (entry 0 unused, 13 = cusp 1), for callers that
    // place many points at once with HouseAmongCusps.
    THouseCuspsDeg CuspsDeg() const;
    int HouseOfPlanet(TPlanet body) const; // Sun .. South Node
    TPlanetSet PlanetsInHouse(int house) const;
    TPlanetSet PlanetsInSign(TSign sign) const;
    // Bit h − 1 for each house h whose cusp lies in the sign, both ends included.
    std::uint16_t HousesInSign(TSign sign) const;
    TSign SignOfPoint(TPlanet point) const;
    THouseStory GetTxHouseStory(int house) const; // house 6 or 7

    // ---- Aspects --------------------------------------------------------------

    int AspectCount() const { return inChart_.Count(); }
    int InterAspectCount() const { return InterList().Count(); }
    std::optional<TAspectRecord> GetAspect(int n) const { return inChart_.Get(n); }
    std::optional<TAspectRecord> GetInterAspect(int n) const { return InterList().Get(n); }
    const TAspectList& Aspects() const { return inChart_; }
    const TAspectList& InterAspects() const { return InterList(); }
    // Longitude of aspect point 1..14; "Incorrect Aspect Index." otherwise.
    Radians AspectPointPosition(PointNumber point) const;

    // ---- Lookups by code ("SU" .. "IC", "DR" the Descendant's ruler) ----------

    // The ruler code of the Descendant's sign.
    std::string_view DescendantRuler() const;
    int SlotIndexOfCode(std::string_view code) const;
    int PointOrdinalOfCode(std::string_view code) const;
    std::string_view SignCodeOf(std::string_view code) const;
    std::string HouseCodeOf(std::string_view code) const;
    std::string PartnerHouseCodeOf(std::string_view code) const;
    // "X" when this chart's point A comes first, "Z" otherwise, "U" without partner.
    std::string_view PositionOrder(std::string_view codeA, std::string_view codeB) const;

    // In-chart aspect lookups; −1 or Unknown when there is none.
    AspectKind AspectKindOf(std::string_view codeA, std::string_view codeB) const;
    int AspectRecordOf(std::string_view codeA, std::string_view codeB) const;
    Harmony AspectHarmony(std::string_view codeA, std::string_view codeB) const;
    // Inter-chart lookups: A names a point of this chart, B one of the partner.
    Extended InterAspectOrb(std::string_view codeA, std::string_view codeB) const;
    AspectKind InterAspectKindOf(std::string_view codeA, std::string_view codeB) const;
    Harmony InterAspectHarmony(std::string_view codeA, std::string_view codeB) const;

private:
    friend class TChartSubscription;
    void BirthDataChanged();
    void SyncTimes() const;
    void PlanetsStep();
    // The aspects of this chart, and a mutual partner's inter-chart list.
    void AspectsStep();
    const TAspectSearchOrbs& SearchOrbs() const;
    // The inter-chart list, renewed first when a recalculation left it due.
    const TAspectList& InterList() const {
        if (interPending_) SyncInterLists();
        return interChart_;
    }
    // Renews both mutual partners' due inter-chart lists at once.
    void SyncInterLists() const;
    void Notify(TChartEvent event);
    void MarkAllPending();
    AspectPoints OwnAspectPoints() const;
    int AspectPointCount() const { return timeUnknown_ ? 12 : kAspectPointCount; }
    void SetRangedValue(PackedDMS& field, Extended value, Extended low, Extended high,
                        const char* message);
    PackedDM DegreesOfCode(std::string_view code) const;
    PackedDM HousePositionOfCode(std::string_view code) const;
    std::string_view ResolveCode(std::string_view code) const;
    std::optional<int> RecordUnder(const TAspectList& list, int indexPoint, int first,
                                   int second) const;
    std::optional<int> AnyRecordUnder(const TAspectList& list, int indexPoint, int a, int b) const;

    bool active_ = false;
    TimeInputs in_;
    bool timeUnknown_ = false;
    mutable HouseSystemCode houseSystem_ = kPlacidus;
    std::uint8_t aspectOptions_ = 0;
    int fromYear_ = 1996;
    int toYear_ = 1997;
    std::string firstName_, lastName_, sex_, placeName_, stateName_;

    std::uint16_t pending_ = 0;
    bool retry_ = false;
    // Times follow the birth data lazily: several setters in a row compute
    // them once. The Equal-houses fallback they force lands in houseSystem_.
    mutable bool timesPending_ = false;
    mutable TimeResults times_;
    std::optional<TDerivedSky> derivedSky_;

    PositionArray positions_{};
    std::array<bool, kBodySlotCount + 1> retrograde_{};
    std::array<int, kBodySlotCount + 2> order_{};
    CuspArray cusps_{};

    TOrbTable orbs_;
    // orbs_ laid out for the aspect searches; null after an orb change until
    // the next search lays them out.
    mutable std::shared_ptr<const TAspectSearchOrbs> searchOrbs_;
    TAspectList inChart_;
    // Between mutual partners the inter-chart lists are due after a
    // recalculation and computed when first read: when both charts change
    // together, once. Whatever would change what they are computed from
    // (link, orbs, point count, a partner's end) renews them first.
    mutable TAspectList interChart_;
    mutable bool interPending_ = false;
    bool inChartCleared_ = false; // emptied by the aspect options, not recomputed
    std::array<THouseStory, 2> houseStories_{};

    THoroscope* partner_ = nullptr;
    std::vector<THoroscope*> namedBy_; // charts whose partner is this one
    std::vector<std::shared_ptr<detail::ChartObserver>> observers_;
};

// A person's whole birth data from one chart into another: what Assign copies
// plus the Gregorian start; the target ends active when the source is.
void CopyPerson(const THoroscope& from, THoroscope& to);

} // namespace zyn
