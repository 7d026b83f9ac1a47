/*
 * Works out, from an entry's code, what the two chart wheels mark and which header markers the
 * interpretation window shows. EntryMarks parses the code once and marks the owner's own point.
 * Then, by code kind, it adds a sign or house, a second point in the same chart, or the partner's
 * point or house. MarkersOf takes aspect kind and strength from the owner's aspect record for
 * aspects within a chart, or from the inter-chart orb for contacts with a partner point. Both
 * return empty results when the owner's chart is null.
 */
#include "interp/ui/markers.h"

#include "calc/horoscope.h"
#include "interp/codes.h"

#include <charconv>

namespace zyn {
namespace {

// The whole text must parse as a number from 1 to 12; text such as "12a" or "13" gives 0, meaning
// no house.
int HouseNumber(std::string_view text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() && n >= 1 && n <= 12 ? n : 0;
}

void MarkPoint(TWheelMarks& marks, const THoroscope& chart, std::string_view code) {
    if (const auto p = PointIn(chart, code)) marks.points.insert(*p);
}

} // namespace

std::optional<TPlanet> PointIn(const THoroscope& chart, std::string_view code) {
    if (code == kDescendantRulerCode) return PointOfCode(chart.DescendantRuler());
    return PointOfCode(code);
}

std::array<TWheelMarks, 2> EntryMarks(const interp::TEntry& entry, const THoroscope& one,
                                      const THoroscope* two) {
    std::array<TWheelMarks, 2> marks;
    // Index 0 is person 1, and any owner other than 2 counts as person 1.
    const std::size_t o = entry.owner == 2 ? 1 : 0;
    const THoroscope* own = o == 0 ? &one : two;
    const THoroscope* partner = o == 0 ? two : &one;
    if (own == nullptr) return marks;
    const interp::TParsedCode c = interp::ParseCode(entry.code);
    MarkPoint(marks[o], *own, c.own);
    switch (c.kind) {
    case interp::TCodeKind::Norm:
        // For Norm codes, the other part marks a sign when it parses as one, else a house number.
        if (const auto sign = SignOfCode(c.other))
            marks[o].sign = sign;
        else
            marks[o].house = HouseNumber(c.other);
        break;
    case interp::TCodeKind::Asps:
        MarkPoint(marks[o], *own, c.other);
        break;
    case interp::TCodeKind::Cross:
        if (partner == nullptr) break;
        if (c.PartnerIsPoint())
            MarkPoint(marks[1 - o], *partner, c.other);
        else
            marks[1 - o].house = HouseNumber(c.other);
        break;
    }
    return marks;
}

TEntryMarkers MarkersOf(const interp::TEntry& entry, const THoroscope& one, const THoroscope* two) {
    TEntryMarkers m;
    const THoroscope* own = entry.owner == 2 ? two : &one;
    if (own == nullptr) return m;
    const interp::TParsedCode c = interp::ParseCode(entry.code);
    if (c.kind == interp::TCodeKind::Asps) {
        m.meter = true;
        m.kind = own->AspectKindOf(c.own, c.other);
        const int record = own->AspectRecordOf(c.own, c.other);
        // A record of 0 or less means no aspect. The orb is divided by 60 before rating, so 90
        // gives 1.5.
        if (const auto a = record > 0 ? own->GetAspect(record) : std::nullopt)
            m.strength = interp::ContactStrength(a->kind, static_cast<double>(a->orb) / 60.0);
    } else if (c.PartnerIsPoint() && own->Partner() != nullptr) {
        m.positive = c.mark != "-";
        m.kind = own->InterAspectKindOf(c.own, c.other);
        const Extended orb = own->InterAspectOrb(c.own, c.other);
        if (m.kind >= 0 && orb >= 0)
            m.strength = interp::ContactStrength(m.kind, static_cast<double>(orb) / 60.0);
        // A strength of -1, meaning no aspect, counts as 0 icons.
        m.icons = interp::IconCount(m.strength < 0 ? 0 : m.strength);
    }
    return m;
}

} // namespace zyn
