// What the interpretation window shows around a text: the elements the
// wheels mark for an entry, and the aspect, strength and harmony markers of
// its header.
#pragma once

#include "calc/reftypes.h"
#include "interp/entrylist.h"
#include "shell/appstate.h"

#include <array>
#include <optional>
#include <string_view>

namespace zyn {

class THoroscope;

// The point of a code in a chart: "DR" is the chart's Descendant ruler.
std::optional<TPlanet> PointIn(const THoroscope& chart, std::string_view code);

// The elements of an entry on the wheels: [0] in person 1's chart, [1] in
// person 2's. A point in a sign or house marks the point and that sign or
// house of the owner; an aspect within a chart both points; a contact the
// owner's point and the partner's point or house.
std::array<TWheelMarks, 2> EntryMarks(const interp::TEntry& entry, const THoroscope& one,
                                      const THoroscope* two);

struct TEntryMarkers {
    AspectKind kind = -1; // aspect of the header; -1 none
    int strength = -1;    // 0..100; -1 when no aspect is recorded
    bool positive = true; // a contact is positive unless its sign mark is "-"
    int icons = 0;        // harmony icons per side of a contact, 0 none
    bool meter = false;   // the strength shows on the meter (aspects within a chart)
};

// The aspect and markers of an aspect within the owner's chart or of a
// contact with a partner point; nothing for positions.
TEntryMarkers MarkersOf(const interp::TEntry& entry, const THoroscope& one, const THoroscope* two);

} // namespace zyn
