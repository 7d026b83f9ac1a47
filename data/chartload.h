// Moving stored data into a chart. The chart type is a template parameter so
// that the data library needs no chart; it must offer:
//   bool Active() const;            void SetActive(bool);
//   void SetGregorianStart(PackedDate);
//   void SetPlaceName(std::string); void SetStateName(std::string);
//   void SetFirstName(std::string); void SetLastName(std::string);
//   void SetSex(std::string);
//   void SetLatitude(PackedDM);     void SetLongitude(PackedDM);
//   void SetBirthDate(PackedDate);  void SetBirthTime(PackedHM);
//   void SetSummerTime(PackedHM);   void SetTimeUnknown(bool);
//   void SetZoneTime(PackedHM);
//   void SetOrbs(const TOrbTable&);
#pragma once

#include "data/datacollection.h"

#include <string_view>

namespace zyn {

// Assigns a stored person with the chart inactive, so that the chart
// recomputes once when it was active before. A setter that refuses a value
// (a damaged record) raises; the chart then stays inactive.
template <class Chart>
void AssignBirthData(const TBirthData& person, Chart& chart) {
    const bool wasActive = chart.Active();
    chart.SetActive(false);
    chart.SetGregorianStart(kDefaultGregorianStart);
    chart.SetPlaceName(person.placeName);
    chart.SetStateName(person.stateName);
    chart.SetFirstName(person.firstName);
    chart.SetLastName(person.lastName);
    chart.SetSex(person.sex);
    chart.SetLatitude(person.latitude);
    chart.SetLongitude(person.longitude);
    chart.SetBirthDate(person.birthDate);
    chart.SetBirthTime(person.birthTime);
    chart.SetSummerTime(person.summerTime);
    chart.SetTimeUnknown(person.timeUnknown);
    chart.SetZoneTime(person.zoneTime);
    chart.SetGregorianStart(person.gregorianStart);
    chart.SetActive(wasActive);
}

// The one way a stored person reaches a chart. False (chart unchanged) when
// "NAME" has no such person; a damaged record raises EDamagedRecord and a
// failing database ESqliteError, with the chart unchanged too.
template <class Chart>
bool LoadPersonIntoChart(TDataCollection& data, std::string_view firstName,
                         std::string_view lastName, Chart& chart) {
    const std::optional<TBirthData> person = data.LoadPerson(firstName, lastName);
    if (!person) return false;
    AssignBirthData(*person, chart);
    return true;
}

// Replaces the chart's orb table: an active chart recalculates once when it
// changed.
template <class Chart>
void AssignOrbSet(const TOrbTable& orbs, Chart& chart) {
    chart.SetOrbs(orbs);
}

template <class Chart>
void LoadOrbSet(TDataCollection& data, Chart& chart, std::string_view orbSetName) {
    AssignOrbSet(data.LoadOrbSet(orbSetName), chart);
}

} // namespace zyn
