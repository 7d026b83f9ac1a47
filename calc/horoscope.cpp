/*
 * Holds one birth chart and keeps its derived data current. Setters check the birth data, mark
 * work in pending_ and, while the chart is active, call Recalculate. Recalculate first brings the
 * times up to date through SyncTimes, then runs PlanetsStep and AspectsStep as the pending bits
 * ask, and falls back to Equal houses when the cusps fail. Charts link through partner_ and
 * namedBy_; when two charts name each other, their inter-chart lists are deferred through
 * interPending_ and filled together by SyncInterLists. Observers hold shared ChartObserver records
 * that either side can cut, busy hooks bracket each recalculation, and code lookups map point
 * codes to slots, signs, houses and aspect records.
 */
#include "calc/horoscope.h"

#include "calc/ephemeris_detail.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zyn {
namespace {

// A function-local static, so the hooks exist on first use whatever the order of static
// initialization; SetBusyHooks replaces them wholesale for every chart.
TBusyHooks& BusyHooks() {
    static TBusyHooks hooks;
    return hooks;
}

// Shows the busy state for the life of a recalculation, also when it fails.
class BusyScope {
public:
    // The begin hook runs on construction; the end hook runs through End or the destructor, so a
    // step that throws still closes the busy state.
    BusyScope() {
        if (BusyHooks().begin) BusyHooks().begin();
    }
    ~BusyScope() { End(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    void End() {
        // std::exchange clears open_ before the hook runs, so End followed by the destructor calls
        // the end hook only once. A hook that is empty at that moment is skipped.
        if (std::exchange(open_, false) && BusyHooks().end) BusyHooks().end();
    }

private:
    bool open_ = true;
};

// Birth data outside these magnitudes cannot be a date and would overflow the
// calendar arithmetic.
constexpr Extended kMaxPackedDate = 100000.0L;

// The negated comparison rejects NaN and infinity as well, because every comparison with NaN is
// false; 99999.9 passes, while 100000 and -100000 throw.
void CheckDate(PackedDate value, const char* message) {
    if (!(std::fabs(value) < kMaxPackedDate)) throw EHoroscopeException(message);
}

// Fixed slots of the Ascendant and Midheaven, read where the Descendant and Imum Coeli are taken
// as their opposite points.
constexpr PositionSlot kAscendantSlot = *SlotOf(TPlanet::plAsc);
constexpr PositionSlot kMidheavenSlot = *SlotOf(TPlanet::plMc);

// Sign ordinal of a position in D.MM: Trunc(L / 30) mod 12.
int SignOrdinalOf(PackedDM position) {
    // Example: 45.30 / 30 = 1.51, Int gives 1, so the ordinal is 1; 359.59 gives 11.
    return Ordinal(SignFromOrdinal(static_cast<int>(Int(position / 30.0L))));
}

// A position in D.MM taken onto [0, 360): 360° is 0°, otherwise a point
// exactly there would find no house; so is a tiny negative value, which
// adding 360 would round up to 360.
PackedDM OnCircle(PackedDM l) {
    // fmod keeps the sign of its argument: 725 gives 5, and -10 gives -10, which the next line
    // turns into 350.
    l = std::fmod(l, 360.0L);
    if (l < 0) l += 360.0L;
    return l < 360.0L ? l : 0.0L;
}

// Houses are half-open [cusp, next). When a house spans 0°, for example a cusp at 350 with the
// next at 20, the second branch accepts 350 up to 360 and 0 up to 20. If both cusps are equal, the
// house holds nothing.
bool InHouse(PackedDM l, PackedDM cusp, PackedDM next) {
    if (cusp <= next) return cusp <= l && l < next;
    return (cusp <= l && l < 360.0L) || (0.0L <= l && l < next);
}

// "01" .. "12": a house number where a point code is expected.
bool IsHouseNumberCode(std::string_view code) {
    if (code.size() != 2 || code[0] < '0' || code[0] > '9' || code[1] < '0' || code[1] > '9')
        return false;
    // "07" gives 7 and is accepted; "00" and "13" fail the range, and "7" fails on its length.
    const int n = (code[0] - '0') * 10 + (code[1] - '0');
    return n > 0 && n < 13;
}

} // namespace

namespace detail {
// One observer's handler and the chart it watches (null once either side ended).
struct ChartObserver {
    // Non-owning back pointer. TChartSubscription::Reset and ~THoroscope clear it, so neither side
    // reaches the other after it ends.
    THoroscope* chart = nullptr;
    TChartHandler handler;
};
} // namespace detail

// ---- Subscriptions ---------------------------------------------------------------

TChartSubscription& TChartSubscription::operator=(TChartSubscription&& other) noexcept {
    // The self check matters: Reset would otherwise detach and drop the observer that is about to
    // be taken over. Reset detaches the current observer before the other one is moved in.
    if (this != &other) {
        Reset();
        observer_ = std::move(other.observer_);
    }
    return *this;
}

void TChartSubscription::Reset() noexcept {
    if (!observer_) return;
    // The pointer is nulled before the erase, so a Notify round already holding a copy skips this
    // observer. Its record lives on while that copy does.
    if (THoroscope* chart = std::exchange(observer_->chart, nullptr))
        std::erase(chart->observers_, observer_);
    observer_.reset();
}

bool TChartSubscription::Connected() const noexcept {
    // False after Reset, after being moved from (observer_ is null), or once the chart is
    // destroyed.
    return observer_ && observer_->chart != nullptr;
}

TChartSubscription THoroscope::Subscribe(TChartHandler handler) {
    // One record is shared by the chart's observers_ list and the returned subscription. chart is
    // set before the record is listed, so it is connected at once.
    auto observer = std::make_shared<detail::ChartObserver>();
    observer->chart = this;
    observer->handler = std::move(handler);
    observers_.push_back(observer);
    return TChartSubscription(std::move(observer));
}

void THoroscope::Notify(TChartEvent event) {
    // A copy: handlers may end or add subscriptions meanwhile. An ended one
    // is skipped; its handler stays alive until this round is over.
    const auto round = observers_;
    for (const auto& observer : round)
        if (observer->chart == this && observer->handler) observer->handler(*this, event);
}

// Process-wide: every chart's later recalculations use the new hooks.
void SetBusyHooks(TBusyHooks hooks) { BusyHooks() = std::move(hooks); }

// Counts characters by their UTF-8 lead bytes (ASCII included) and cuts just before the 49th one
// begins, so no multibyte character is split. Example: 50 ASCII letters keep the first 48.
// Continuation bytes that follow the 48th lead byte are kept, because they never raise the count.
std::string String48(std::string_view text) {
    constexpr int kMaxCharacters = 48;
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte that does not continue a UTF-8 sequence starts a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > kMaxCharacters)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// ---- Life cycle ----------------------------------------------------------------

THoroscope::THoroscope()
    : orbs_(TOrbTable::Synastry()) {
    // The initial order is the identity 1..kBodySlotCount. The entry past the last one repeats the
    // first slot.
    for (int i = 1; i <= kBodySlotCount; ++i) order_[static_cast<size_t>(i)] = i;
    order_[kBodySlotCount + 1] = 1;
    // Times of the default birth data, so that a chart activated before any
    // assignment shows 1 January 1900 rather than failing.
    BirthDataChanged();
}

THoroscope::~THoroscope() {
    // SyncInterLists fills both inter-chart lists in one pass, so it must run while partner_ still
    // points at a living chart.
    if (interPending_) SyncInterLists(); // the partner keeps its list
    // Charts that name this one as their partner lose it, and their aspects are marked for the
    // next recalculation. A chart that names itself is skipped because it is the one being
    // destroyed.
    for (THoroscope* chart : namedBy_) {
        if (chart == this) continue;
        chart->partner_ = nullptr;
        chart->pending_ |= kPendingAspects;
    }
    // Removes this chart from the partner's back-links, so the partner's destructor never writes
    // through a pointer to this chart.
    if (partner_ != nullptr && partner_ != this) std::erase(partner_->namedBy_, this);
    // Sent while the chart is still whole, so handlers may still read it during the Destroyed
    // event.
    Notify(TChartEvent::Destroyed);
    // Whatever subscriptions remain become inert.
    for (const auto& observer : observers_) observer->chart = nullptr;
}

// ---- Properties ------------------------------------------------------------------

void THoroscope::SetActive(bool value) {
    // Deactivating only clears the flag; pending work stays marked until the chart is activated
    // again.
    if (!value) {
        active_ = false;
        return;
    }
    // If the ephemeris still cannot be opened, the chart stays inactive and nothing is computed.
    if (!EphemerisIsOpen()) OpenEphemeris();
    if (EphemerisIsOpen()) {
        active_ = true;
        Recalculate();
    }
}

void THoroscope::SetRangedValue(Extended& field, Extended value, Extended low, Extended high,
                                const char* message) {
    // An unchanged value returns early and triggers no recomputation. The bounds are inclusive, so
    // a latitude of 90 passes and 90.0001 throws; a throw leaves the field unchanged.
    if (value == field) return;
    // Written so that a NaN fails too.
    if (!(value >= low && value <= high)) throw EHoroscopeException(message);
    field = value;
    BirthDataChanged();
}

void THoroscope::SetLatitude(PackedDMS value) {
    SetRangedValue(in_.latitude, value, -90, 90, "Incorrect Latitude Value!");
}

void THoroscope::SetLongitude(PackedDMS value) {
    SetRangedValue(in_.longitude, value, -180, 180, "Incorrect Longitude Value!");
}

void THoroscope::SetBirthTime(PackedHM value) {
    SetRangedValue(in_.birthTime, value, 0, 24, "Incorrect Time Value!");
}

void THoroscope::SetZoneTime(PackedHM value) {
    SetRangedValue(in_.zoneTime, value, -12, 12, "Incorrect Zone Time!");
}

void THoroscope::SetSummerTime(PackedHM value) {
    SetRangedValue(in_.summerTime, value, -12, 12, "Incorrect Summer Time!");
}

void THoroscope::SetBirthDate(PackedDate value) {
    // Same pattern as SetRangedValue, but checked with CheckDate's magnitude limit instead of a
    // range.
    if (value == in_.birthDate) return;
    CheckDate(value, "Incorrect Birth Date!");
    in_.birthDate = value;
    BirthDataChanged();
}

void THoroscope::SetGregorianStart(PackedDate value) {
    if (value == in_.gregorianStart) return;
    CheckDate(value, "Incorrect Gregorian Start!");
    in_.gregorianStart = value;
    BirthDataChanged();
}

void THoroscope::SetDerivedSky(std::optional<TDerivedSky> sky) {
    // While set, the derived sky replaces the RAMC and obliquity in SyncTimes, and the body
    // longitudes and retrograde flags in PlanetsStep.
    if (sky == derivedSky_) return;
    derivedSky_ = std::move(sky);
    BirthDataChanged();
}

void THoroscope::SetTimeUnknown(bool value) {
    if (value == timeUnknown_) return;
    // The deferred inter-chart lists must be settled before the flag changes what AspectPointCount
    // returns.
    if (interPending_) SyncInterLists(); // computed with the point count of their day
    timeUnknown_ = value;
    BirthDataChanged();
}

HouseSystemCode THoroscope::HouseSystem() const {
    // SyncTimes runs first because a polar latitude can switch houseSystem_ to Equal houses
    // lazily, and a reader must see that switch.
    SyncTimes();
    return houseSystem_;
}

void THoroscope::SetHouseSystem(HouseSystemCode value) {
    SyncTimes(); // a pending Equal-houses fallback comes first, as if computed at once
    if (value == houseSystem_) return;
    houseSystem_ = value;
    // Cusps shape the body slots and the aspect points, so both steps are marked.
    MarkAllPending();
    if (active_) Recalculate();
}

void THoroscope::SetAspectOptions(std::uint8_t value) {
    if (value == aspectOptions_) return;
    // Only bit 0 empties the in-chart list. Setting it schedules aspects; clearing it drops any
    // pending aspect work. inChartCleared_ tells a mutual partner's AspectsStep that this list
    // must be rebuilt. Changes in the other bits are just stored before the recalculation.
    if (((value ^ aspectOptions_) & 1) != 0) {
        inChart_.Clear();
        inChartCleared_ = true;
        if ((value & 1) != 0)
            pending_ |= kPendingAspects;
        else
            pending_ &= static_cast<std::uint16_t>(~kPendingAspects);
    }
    aspectOptions_ = value;
    if (active_) Recalculate();
}

void THoroscope::SetFromYear(int year) {
    // Out-of-range or unchanged years are ignored silently. toYear_ moves to keep fromYear_ <
    // toYear_ <= fromYear_ + kMaxYearSpan. Example: from 2000 and to 2010, SetFromYear(2015) sets
    // to 2016.
    if (year == fromYear_ || year < kFirstYear || year >= kLastYear) return;
    if (year >= toYear_ || toYear_ > year + kMaxYearSpan) toYear_ = year + 1;
    fromYear_ = year;
}

void THoroscope::SetToYear(int year) {
    // The mirror of SetFromYear: with from 2000, SetToYear(1990) moves from to 1989.
    if (year == toYear_ || year <= kFirstYear || year > kLastYear) return;
    if (fromYear_ >= year || year > fromYear_ + kMaxYearSpan) fromYear_ = year - 1;
    toYear_ = year;
}

// ---- Links ---------------------------------------------------------------------

void THoroscope::SetPartner(THoroscope* chart) {
    if (chart != partner_) {
        // Both sides' deferred lists are computed while the old link still stands, since
        // SyncInterLists reads partner_. The namedBy_ back-links let the destructor clear pointers
        // to a chart that is gone.
        if (interPending_) SyncInterLists();
        if (partner_ != nullptr && partner_->interPending_) partner_->SyncInterLists();
        if (partner_ != nullptr) std::erase(partner_->namedBy_, this);
        if (chart != nullptr) chart->namedBy_.push_back(this);
        partner_ = chart;
    }
    // Even when the partner is unchanged, aspects are marked and recomputed.
    pending_ |= kPendingAspects;
    if (active_) Recalculate();
}

void THoroscope::Assign(const THoroscope& source) {
    if (&source == this) return;
    // The chart is deactivated so that each setter only marks work; SetActive(wasActive) then runs
    // at most one recalculation. Gregorian start, derived sky, orbs, aspect options and partner
    // are not taken from the source.
    const bool wasActive = active_;
    SetActive(false);
    firstName_ = String48(source.firstName_);
    lastName_ = String48(source.lastName_);
    sex_ = source.sex_;
    SetBirthDate(source.BirthDate());
    SetBirthTime(source.BirthTime());
    SetZoneTime(source.ZoneTime());
    SetSummerTime(source.SummerTime());
    SetLatitude(source.Latitude());
    SetLongitude(source.Longitude());
    SetPlaceName(source.PlaceName());
    stateName_ = source.stateName_;
    // HouseSystem() on the source syncs the source's times first, so a forced Equal-houses
    // fallback is copied too.
    SetHouseSystem(source.HouseSystem());
    SetTimeUnknown(source.TimeUnknown());
    SetActive(wasActive);
}

void CopyPerson(const THoroscope& from, THoroscope& to) {
    if (&from == &to) return;
    to.SetActive(false);
    // The Gregorian start is set before the birth data, so a SyncTimes that a date setter runs at
    // once already uses the new start.
    to.SetGregorianStart(from.GregorianStart());
    to.Assign(from); // stays inactive: one recalculation below at most
    if (from.Active()) to.SetActive(true);
}

// ---- Orbs ---------------------------------------------------------------------

void THoroscope::SetOrb(int slot, PointNumber point, int degrees) {
    if (!TOrbTable::ValidIndex(slot, point.value))
        throw EHoroscopeException("Incorrect Orb Index.");
    const ArcMinutes minutes = TOrbTable::FromDegrees(degrees);
    // Compared after conversion, so a degree value that maps to the stored minutes changes
    // nothing.
    if (orbs_.At(slot, point.value) == minutes) return;
    if (interPending_) SyncInterLists();
    orbs_.Set(slot, point.value, minutes);
    // searchOrbs_ is a derived cache rebuilt lazily by SearchOrbs.
    searchOrbs_.reset(); // laid out anew by the next aspect search
    MarkAllPending();
    if (active_) Recalculate();
}

ArcMinutes THoroscope::Orb(int slot, PointNumber point) const {
    if (!TOrbTable::ValidIndex(slot, point.value))
        throw EHoroscopeException("Incorrect Orb Index.");
    return orbs_.At(slot, point.value);
}

void THoroscope::SetOrbs(const TOrbTable& table) {
    if (table == orbs_) return;
    if (interPending_) SyncInterLists();
    orbs_ = table;
    searchOrbs_.reset();
    MarkAllPending();
    if (active_) Recalculate();
}

// ---- Calculation -----------------------------------------------------------------

void THoroscope::MarkAllPending() { pending_ = kAllPending; }

void THoroscope::BirthDataChanged() {
    timesPending_ = true;
    // The Equal-houses fallback stays once made, so wherever these data could
    // make it the times are computed now, as each change of data would see
    // them; elsewhere the next reader computes them. From 1000 to 3000 the
    // true obliquity stays below 23.58°, so no latitude below 66.4° is polar
    // there; any other date is checked at once (the obliquity stays below 37°
    // for any date before 100000).
    // A packed latitude below 65 (65°00'00") stays below 65.7° even with
    // minutes and seconds beyond 59, which spares the conversion.
    constexpr Degrees kNeverPolarNearOurEra = 66.4L;
    constexpr PackedDMS kPackedBelowNeverPolar = 65;
    // The cheap test on the packed value short-circuits past DmsToDec. Example: a packed latitude
    // of 60.3000 is below 65 and is not converted; 67.0000 converts to 67° >= 66.4° and counts as
    // maybe polar.
    const bool maybePolar = std::fabs(in_.latitude) >= kPackedBelowNeverPolar &&
                            std::fabs(DmsToDec(in_.latitude)) >= kNeverPolarNearOurEra;
    if (maybePolar || !(in_.birthDate > 1000 && in_.birthDate < 3000)) SyncTimes();
    MarkAllPending();
    if (active_) Recalculate();
}

void THoroscope::SyncTimes() const {
    if (!timesPending_) return;
    // Runs on a const chart and rewrites times_, timesPending_ and houseSystem_. A derived sky
    // overrides the RAMC and obliquity, and the polar test is repeated with its obliquity.
    times_ = zyn::ComputeTimes(in_);
    if (derivedSky_) {
        times_.ramc = derivedSky_->ramc;
        times_.obliquity = derivedSky_->obliquity;
        times_.forcesEqualHouses = IsPolar(in_.latitude, times_.obliquity);
    }
    timesPending_ = false;
    if (times_.forcesEqualHouses) houseSystem_ = kEqualHouses;
}

const TimeResults& THoroscope::Times() const {
    SyncTimes();
    return times_;
}

void THoroscope::Recalculate() {
    // The order is: times, then Equal houses forced for an unknown birth time, then the steps.
    if (!active_) return;
    SyncTimes();
    if (timeUnknown_) houseSystem_ = kEqualHouses;
    BusyScope busy;
    // pending_ is cleared only after the loop, so a retry reruns both steps with Equal houses. A
    // second pass always breaks, because the system is then Equal. If a step throws, pending_
    // stays set, the busy scope still ends, and no event is sent.
    for (;;) {
        retry_ = false;
        if ((pending_ & kPendingPlanets) != 0) PlanetsStep();
        if ((pending_ & kPendingAspects) != 0) AspectsStep();
        if (!retry_ || houseSystem_ == kEqualHouses) break;
        houseSystem_ = kEqualHouses;
    }
    pending_ = 0;
    // The busy state ends before Notify, so handlers run outside it.
    busy.End();
    Notify(TChartEvent::Recalculated);
}

void THoroscope::PlanetsStep() {
    // Everything is computed aside and kept only when the ephemeris read
    // succeeds, so a failed step leaves the last positions intact.
    const HouseFrame frame{times_.ramc, times_.obliquity, DegToRad(DmsToDec(in_.latitude))};
    // Starts from a copy of the current positions; ComputeCuspSlots writes into it using the house
    // frame.
    PositionArray positions = positions_;
    CuspFailure failure;
    ComputeCuspSlots(positions, houseSystem_, frame, failure);
    // The step goes on after a cusp failure; Recalculate decides whether to retry.
    if (failure.failed) retry_ = true;

    BodyPositions bodies;
    if (derivedSky_) {
        bodies.longitude = derivedSky_->longitude;
        bodies.retrograde = derivedSky_->retrograde;
        // The derived longitudes are sorted here, since order_ is taken from bodies.order below.
        ephemeris_detail::ExchangeSortByLongitude(bodies);
    } else {
        ReadPositions(bodies, kAllBodies, times_.julianDay);
    }
    for (int slot = 1; slot <= kBodySlotCount; ++slot)
        positions[static_cast<size_t>(slot)] = bodies.longitude[static_cast<size_t>(slot)];
    CuspArray cusps = BuildCuspArray(positions);
    // With the birth time unknown, the cusps are rotated using the longitude in slot 1.
    if (timeUnknown_) RotateToSunSign(cusps, positions[1]);

    // All four members are committed together, only after every read has succeeded.
    positions_ = positions;
    retrograde_ = bodies.retrograde;
    order_ = bodies.order;
    cusps_ = cusps;
}

AspectPoints THoroscope::OwnAspectPoints() const {
    AspectPoints p{};
    for (int i = 1; i <= kBodySlotCount; ++i)
        p[static_cast<size_t>(i)] = positions_[static_cast<size_t>(i)];
    // Points 1..kBodySlotCount are the body slots; points 13 and 14 are cusps 1 and 10. Entry 0
    // stays zero.
    p[13] = cusps_[1];
    p[14] = cusps_[10];
    return p;
}

const TAspectSearchOrbs& THoroscope::SearchOrbs() const {
    // Built lazily from orbs_ and cleared by the orb setters.
    if (!searchOrbs_) searchOrbs_ = SearchOrbsOf(orbs_);
    return *searchOrbs_;
}

void THoroscope::AspectsStep() {
    const AspectPoints own = OwnAspectPoints();
    const int n = AspectPointCount();
    inChartCleared_ = false;
    // Cleared first, so every early return below leaves nothing deferred; the mutual-partner path
    // sets it again at the end.
    interPending_ = false; // renewed below, or due again
    THoroscope* const p = partner_;
    // A chart with no partner, or partnered with itself, fills both of its lists from its own
    // points.
    if (p == nullptr || p == this) {
        FindAspectsOfLoneChart(inChart_, interChart_, SearchOrbs(), own, n);
        return;
    }
    FindAspectsWithinChart(inChart_, SearchOrbs(), own, n);
    // Each chart's Ascendant and Midheaven take part when its own birth time
    // is known, so that both partners' lists hold the same contacts.
    const AspectPoints other = p->OwnAspectPoints();
    const int m = p->AspectPointCount();
    // A one-sided partner never reads this chart's list, so the inter-chart list is filled now,
    // from this side only.
    if (p->partner_ != this) {
        FindAspectsBetweenCharts(interChart_, SearchOrbs(), own, n, other, m);
        return;
    }
    // A mutual partner's inter-chart list mirrors this one and is renewed with
    // it. Its own list needs renewing only when its points or orbs changed
    // since its last recalculation, or its aspect options emptied it.
    if ((p->pending_ & kAllPending) != 0 || p->inChartCleared_) {
        FindAspectsWithinChart(p->inChart_, p->SearchOrbs(), other, m);
        p->inChartCleared_ = false;
    }
    // Both inter-chart lists follow when first read.
    interPending_ = true;
    p->interPending_ = true;
}

void THoroscope::SyncInterLists() const {
    // Both flags are cleared before the search. FindAspectsBetweenPartners then fills both
    // interChart_ lists in one pass, each side with its own points, point count, orbs and search
    // orbs.
    interPending_ = false;
    const THoroscope* const p = partner_;
    if (p == nullptr || p == this || p->partner_ != this) return; // never left due
    p->interPending_ = false;
    FindAspectsBetweenPartners(
        {OwnAspectPoints(), AspectPointCount(), orbs_, interChart_, &SearchOrbs()},
        {p->OwnAspectPoints(), p->AspectPointCount(), p->orbs_, p->interChart_, &p->SearchOrbs()});
}

// ---- Positions and houses -----------------------------------------------------------

Radians THoroscope::PositionRad(PositionSlot slot) const {
    // Accepts the cusp slots past the bodies, up to kLastCuspSlot.
    if (slot.value < 1 || slot.value > kLastCuspSlot)
        throw EHoroscopeException("Incorrect Position Index.");
    return positions_[static_cast<size_t>(slot.value)];
}

PackedDM THoroscope::PositionDeg(PositionSlot slot) const {
    return DecToSexa(RadToDeg(PositionRad(slot)));
}

Radians THoroscope::CuspRad(CuspIndex i) const {
    if (i.value < 0 || i.value >= kCuspArraySize)
        throw EHoroscopeException("Incorrect Cusp Index.");
    return cusps_[static_cast<size_t>(i.value)];
}

PackedDM THoroscope::CuspDeg(CuspIndex i) const { return DecToSexa(RadToDeg(CuspRad(i))); }

// Example: cusp 1 at π/2 gives a rotation of 3π/2.
Radians THoroscope::WheelRotation() const { return kTwoPi - cusps_[1]; }

PositionSlot THoroscope::PointInOrder(int rank) const {
    // A rank outside 1..kBodySlotCount gives slot 0.
    if (rank < 1 || rank > kBodySlotCount) return PositionSlot{0};
    return PositionSlot{order_[static_cast<size_t>(rank)]};
}

bool THoroscope::IsRetrograde(PositionSlot slot) const {
    if (slot.value < 1 || slot.value > kBodySlotCount) return false;
    return retrograde_[static_cast<size_t>(slot.value)];
}

int HouseAmongCusps(const THouseCuspsDeg& cusps, PackedDM position) {
    // A non-finite position is in no house. Entry n + 1 closes house n, so the thirteenth entry
    // closes house 12. Example: a position of 460 wraps to 100, which falls in the house whose
    // cusp interval holds 100.
    if (!std::isfinite(position)) return 0;
    const PackedDM l = OnCircle(position);
    for (std::size_t n = 1; n <= kHouseCount; ++n)
        if (InHouse(l, cusps[n], cusps[n + 1])) return static_cast<int>(n);
    return 0;
}

THouseCuspsDeg THoroscope::CuspsDeg() const {
    THouseCuspsDeg cusps{};
    for (int n = 1; n <= kHouseCount + 1; ++n)
        cusps[static_cast<std::size_t>(n)] = CuspDeg(CuspIndex{n});
    return cusps;
}

int THoroscope::HouseOf(PackedDM position) const { return HouseAmongCusps(CuspsDeg(), position); }

int THoroscope::HouseOfPlanet(TPlanet body) const {
    const auto slot = SlotOf(body);
    if (!slot || slot->value > kBodySlotCount)
        throw EHoroscopeException("Incorrect Position Index.");
    return HouseOf(PositionDeg(*slot));
}

TPlanetSet THoroscope::PlanetsInHouse(int house) const {
    TPlanetSet set;
    // A house outside 1..12 gives an empty set. Body slot s maps to the enum value s - 1.
    if (house < 1 || house > kHouseCount) return set;
    for (int slot = 1; slot <= kBodySlotCount; ++slot) {
        if (InHouse(OnCircle(PositionDeg(PositionSlot{slot})), CuspDeg(CuspIndex{house}),
                    CuspDeg(CuspIndex{house + 1})))
            set.insert(static_cast<TPlanet>(slot - 1));
    }
    return set;
}

TPlanetSet THoroscope::PlanetsInSign(TSign sign) const {
    // The packed D.MM positions are compared directly with [low, low + 30); sign ordinal 2 covers
    // 60 up to 90.
    const Extended low = 30.0L * Ordinal(sign);
    TPlanetSet set;
    for (int slot = 1; slot <= kBodySlotCount; ++slot) {
        const PackedDM l = PositionDeg(PositionSlot{slot});
        if (low <= l && l < low + 30.0L) set.insert(static_cast<TPlanet>(slot - 1));
    }
    return set;
}

std::uint16_t THoroscope::HousesInSign(TSign sign) const {
    const Extended low = 30.0L * Ordinal(sign);
    std::uint16_t bits = 0;
    for (int h = 1; h <= kHouseCount; ++h) {
        const PackedDM c = CuspDeg(CuspIndex{h});
        // House h sets bit h - 1. The upper bound is inclusive, so sign ordinal 1 takes cusps from
        // 30 through 60.
        if (low <= c && c <= low + 30.0L) bits = static_cast<std::uint16_t>(bits | (1u << (h - 1)));
    }
    return bits;
}

TSign THoroscope::SignOfPoint(TPlanet point) const {
    // The Descendant and Imum Coeli have no slot: opposite the Ascendant and Midheaven.
    if (point == TPlanet::plDsc)
        return SignFromOrdinal(SignOrdinalOf(PositionDeg(kAscendantSlot)) + 6);
    if (point == TPlanet::plIc)
        return SignFromOrdinal(SignOrdinalOf(PositionDeg(kMidheavenSlot)) + 6);
    return SignFromOrdinal(SignOrdinalOf(PositionDeg(*SlotOf(point))));
}

THouseStory THoroscope::GetTxHouseStory(int house) const {
    if (house != 6 && house != 7) throw EHoroscopeException("Invalid index in GetTxHouseStory!");
    // Only houses 6 and 7 are stored, at entries 0 and 1.
    return houseStories_[static_cast<size_t>(house - 6)];
}

// ---- Aspects ------------------------------------------------------------------------

Radians THoroscope::AspectPointPosition(PointNumber point) const {
    if (point.value < 1 || point.value > kAspectPointCount)
        throw EHoroscopeException("Incorrect Aspect Index.");
    // Rebuilt from the current positions and cusps on each call.
    return OwnAspectPoints()[static_cast<size_t>(point.value)];
}

// ---- Lookups by code --------------------------------------------------------------------

std::string_view THoroscope::DescendantRuler() const {
    // The sign of the Descendant, then its ruling planet, then that planet's code.
    return PointCode(RulerOf(SignOfPoint(TPlanet::plDsc)));
}

std::string_view THoroscope::ResolveCode(std::string_view code) const {
    // kDescendantRulerCode becomes the code of the planet ruling this chart's Descendant sign;
    // every other code passes through unchanged.
    return code == kDescendantRulerCode ? DescendantRuler() : code;
}

int THoroscope::SlotIndexOfCode(std::string_view code) const {
    code = ResolveCode(code);
    const auto point = PointOfCode(code);
    // An unknown code gives 0. The callers below add 1 to turn the result into a position slot.
    if (!point) return 0;
    switch (*point) {
    case TPlanet::plMc:
        return 12;
    case TPlanet::plAsc:
        return 15;
    case TPlanet::plDsc:
        return 18;
    case TPlanet::plIc:
        return 21;
    default:
        return Ordinal(*point);
    }
}

int THoroscope::PointOrdinalOfCode(std::string_view code) const {
    const auto point = PointOfCode(ResolveCode(code));
    return point ? Ordinal(*point) : 0;
}

std::string_view THoroscope::SignCodeOf(std::string_view code) const {
    // Codes of three or more characters give kInvalidSignCode before they are resolved.
    if (code.size() >= 3) return kInvalidSignCode;
    code = ResolveCode(code);
    if (code == PointCode(TPlanet::plDsc)) return SignCode(SignOfPoint(TPlanet::plDsc));
    if (code == PointCode(TPlanet::plIc)) return SignCode(SignOfPoint(TPlanet::plIc));
    return SignCode(
        SignFromOrdinal(SignOrdinalOf(PositionDeg(PositionSlot{SlotIndexOfCode(code) + 1}))));
}

// The position a code stands for in house lookups. The Descendant and Imum
// Coeli are the points exactly opposite the Ascendant and Midheaven slots,
// computed as the cusp array computes cusps 7 and 4, so that the Descendant
// lies in house 7 (and the Imum Coeli in house 4 outside Equal houses).
PackedDM THoroscope::HousePositionOfCode(std::string_view code) const {
    if (code == PointCode(TPlanet::plDsc) || code == PointCode(TPlanet::plIc)) {
        const PositionSlot slot =
            code == PointCode(TPlanet::plDsc) ? kAscendantSlot : kMidheavenSlot;
        // Example: an Ascendant at 10° gives 10 - 180 = -170°, which wraps to 190°.
        return DecToSexa(RadToDeg(Wrap2Pi(positions_[static_cast<size_t>(slot.value)] - kPi)));
    }
    return PositionDeg(PositionSlot{SlotIndexOfCode(code) + 1});
}

std::string THoroscope::HouseCodeOf(std::string_view code) const {
    return TwoDigits(HouseOf(HousePositionOfCode(ResolveCode(code))));
}

std::string THoroscope::PartnerHouseCodeOf(std::string_view code) const {
    // "99" stands for no partner. Otherwise the position comes from this chart and the house from
    // the partner's cusps.
    if (partner_ == nullptr) return "99";
    return TwoDigits(partner_->HouseOf(HousePositionOfCode(ResolveCode(code))));
}

PackedDM THoroscope::DegreesOfCode(std::string_view code) const {
    code = ResolveCode(code);
    // The Midheaven and Ascendant read cusps 10 and 1 instead of their slots; the Descendant and
    // Imum Coeli give 0.
    if (code == PointCode(TPlanet::plMc)) return CuspDeg(CuspIndex{10});
    if (code == PointCode(TPlanet::plAsc)) return CuspDeg(CuspIndex{1});
    if (code == PointCode(TPlanet::plDsc) || code == PointCode(TPlanet::plIc)) return 0;
    return PositionDeg(PositionSlot{SlotIndexOfCode(code) + 1});
}

std::string_view THoroscope::PositionOrder(std::string_view codeA, std::string_view codeB) const {
    if (partner_ == nullptr) return "U";
    PackedDM p = DegreesOfCode(codeA);
    PackedDM q = partner_->DegreesOfCode(codeB);
    // Example: p = 358 and q = 3 differ by more than 15, giving 28 and 3 within their signs. Since
    // p - q = 25 > 15, q becomes 33, and 28 < 33 returns "X".
    if (std::fabs(p - q) > 15.0L) {
        // Compare within the signs, across one sign boundary.
        p -= 30.0L * static_cast<Extended>(static_cast<long>(Int(p)) / 30);
        q -= 30.0L * static_cast<Extended>(static_cast<long>(Int(q)) / 30);
        if (q - p > 15.0L)
            p += 30.0L;
        else if (p - q > 15.0L)
            q += 30.0L;
    }
    return p < q ? "X" : "Z";
}

std::optional<int> THoroscope::RecordUnder(const TAspectList& list, int indexPoint, int first,
                                           int second) const {
    // Returns the first record indexed under indexPoint whose pair matches in this exact order;
    // AnyRecordUnder below also accepts the reversed pair.
    for (int n : list.RecordsOf(indexPoint)) {
        const auto r = list.Get(n);
        if (r && r->first == first && r->second == second) return n;
    }
    return std::nullopt;
}

std::optional<int> THoroscope::AnyRecordUnder(const TAspectList& list, int indexPoint, int a,
                                              int b) const {
    for (int n : list.RecordsOf(indexPoint)) {
        const auto r = list.Get(n);
        if (r && ((r->first == a && r->second == b) || (r->first == b && r->second == a))) return n;
    }
    return std::nullopt;
}

AspectKind THoroscope::AspectKindOf(std::string_view codeA, std::string_view codeB) const {
    // Point numbers are code ordinals plus one. The record is looked up under a first, then under
    // b with the pair reversed; -1 means no aspect.
    const int a = PointOrdinalOfCode(codeA) + 1;
    const int b = PointOrdinalOfCode(codeB) + 1;
    auto n = RecordUnder(inChart_, a, a, b);
    if (!n) n = RecordUnder(inChart_, b, b, a);
    return n ? inChart_.Get(*n)->kind : -1;
}

int THoroscope::AspectRecordOf(std::string_view codeA, std::string_view codeB) const {
    const int a = PointOrdinalOfCode(codeA) + 1;
    const int b = PointOrdinalOfCode(codeB) + 1;
    auto n = AnyRecordUnder(inChart_, a, a, b);
    if (!n) n = AnyRecordUnder(inChart_, b, a, b);
    return n ? *n : -1;
}

Harmony THoroscope::AspectHarmony(std::string_view codeA, std::string_view codeB) const {
    // Requires a partner although it reads the in-chart list; false asks HarmonyOf for a
    // within-chart aspect.
    if (partner_ == nullptr) return Harmony::Unknown;
    const int a = PointOrdinalOfCode(codeA) + 1;
    const int b = PointOrdinalOfCode(codeB) + 1;
    auto n = RecordUnder(inChart_, a, a, b);
    if (!n) n = RecordUnder(inChart_, b, b, a);
    return n ? HarmonyOf(*inChart_.Get(*n), false) : Harmony::Unknown;
}

Extended THoroscope::InterAspectOrb(std::string_view codeA, std::string_view codeB) const {
    // Without a partner, codeB is resolved against this chart itself. An orb of -1 means there is
    // no record.
    const THoroscope& other = partner_ != nullptr ? *partner_ : *this;
    const int a = PointOrdinalOfCode(codeA) + 1;
    const int b = other.PointOrdinalOfCode(codeB) + 1;
    const TAspectList& inter = InterList();
    const auto n = RecordUnder(inter, a, a, b);
    return n ? inter.Get(*n)->orb : -1.0L;
}

AspectKind THoroscope::InterAspectKindOf(std::string_view codeA, std::string_view codeB) const {
    const THoroscope& other = partner_ != nullptr ? *partner_ : *this;
    const int a = PointOrdinalOfCode(codeA) + 1;
    const int b = other.PointOrdinalOfCode(codeB) + 1;
    const TAspectList& inter = InterList();
    auto n = RecordUnder(inter, a, a, b);
    if (!n) n = RecordUnder(inter, b, a, b);
    return n ? inter.Get(*n)->kind : -1;
}

Harmony THoroscope::InterAspectHarmony(std::string_view codeA, std::string_view codeB) const {
    // The house-number codes "01" through "12" give Unknown before any lookup.
    if (IsHouseNumberCode(codeA) || IsHouseNumberCode(codeB) || partner_ == nullptr)
        return Harmony::Unknown;
    const int a = PointOrdinalOfCode(codeA) + 1;
    const int b = partner_->PointOrdinalOfCode(codeB) + 1;
    const TAspectList& inter = InterList();
    const auto n = RecordUnder(inter, a, a, b);
    return n ? HarmonyOf(*inter.Get(*n), true) : Harmony::Unknown;
}

} // namespace zyn
