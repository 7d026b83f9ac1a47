// What the interpretation asks of a chart: its person, and the sign, house
// and aspect answers by point code ("SU" .. "IC", "DR" the ruler of the
// Descendant's sign). The charts of the program answer through
// THoroscopeFacts; tests give exact answers through a table of their own.
#pragma once

#include "calc/reftypes.h"

#include <string>
#include <string_view>

namespace zyn {
class THoroscope;
}

namespace zyn::interp {

struct TPerson {
    std::string firstName;
    std::string lastName;
    std::string sex; // "M" counts as male; any other value as not male; empty: not given
    bool IsMale() const { return sex == "M"; }
    bool SexGiven() const { return !sex.empty(); }
};

class TChartFacts {
public:
    virtual ~TChartFacts() = default;
    virtual TPerson Person() const = 0;
    // The chart is linked to a partner chart.
    virtual bool HasPartner() const = 0;
    // Two-letter sign code of the point.
    virtual std::string SignCodeOf(std::string_view point) const = 0;
    // House "01".."12" of the point in this chart.
    virtual std::string HouseCodeOf(std::string_view point) const = 0;
    // House of this chart's point in the partner's chart; "99" without partner.
    virtual std::string PartnerHouseCodeOf(std::string_view point) const = 0;
    // The point code that rules the sign on the Descendant.
    virtual std::string DescendantRuler() const = 0;
    // Harmony of the aspect A–B within this chart, as recorded with A first.
    virtual Harmony AspectHarmony(std::string_view a, std::string_view b) const = 0;
    // Harmony of the aspect between this chart's A and the partner's B.
    virtual Harmony InterAspectHarmony(std::string_view a, std::string_view b) const = 0;
    // 'X' when this chart's A leads the partner's B, 'Z' when B leads, 'U'
    // without partner.
    virtual char PositionOrder(std::string_view a, std::string_view b) const = 0;
};

// The facts of a chart of the program (which keeps its partner link).
class THoroscopeFacts final : public TChartFacts {
public:
    explicit THoroscopeFacts(const THoroscope& chart)
        : chart_(chart) {}
    TPerson Person() const override;
    bool HasPartner() const override;
    std::string SignCodeOf(std::string_view point) const override;
    std::string HouseCodeOf(std::string_view point) const override;
    std::string PartnerHouseCodeOf(std::string_view point) const override;
    std::string DescendantRuler() const override;
    Harmony AspectHarmony(std::string_view a, std::string_view b) const override;
    Harmony InterAspectHarmony(std::string_view a, std::string_view b) const override;
    char PositionOrder(std::string_view a, std::string_view b) const override;

private:
    const THoroscope& chart_;
};

} // namespace zyn::interp
