/*
 * Answers the interpretation's questions about a program chart by passing each one to the held
 * THoroscope. Where the chart's answer is not already a std::string it is copied into one, so
 * callers own every code they get back.
 */
#include "interp/chartfacts.h"

#include "calc/horoscope.h"

namespace zyn::interp {

TPerson THoroscopeFacts::Person() const {
    return {chart_.FirstName(), chart_.LastName(), chart_.Sex()};
}

bool THoroscopeFacts::HasPartner() const { return chart_.Partner() != nullptr; }

std::string THoroscopeFacts::SignCodeOf(std::string_view point) const {
    return std::string(chart_.SignCodeOf(point));
}

std::string THoroscopeFacts::HouseCodeOf(std::string_view point) const {
    return chart_.HouseCodeOf(point);
}

std::string THoroscopeFacts::PartnerHouseCodeOf(std::string_view point) const {
    return chart_.PartnerHouseCodeOf(point);
}

std::string THoroscopeFacts::DescendantRuler() const {
    return std::string(chart_.DescendantRuler());
}

Harmony THoroscopeFacts::AspectHarmony(std::string_view a, std::string_view b) const {
    return chart_.AspectHarmony(a, b);
}

Harmony THoroscopeFacts::InterAspectHarmony(std::string_view a, std::string_view b) const {
    return chart_.InterAspectHarmony(a, b);
}

char THoroscopeFacts::PositionOrder(std::string_view a, std::string_view b) const {
    const std::string_view order = chart_.PositionOrder(a, b);
    // When the chart gives no order at all, the answer is 'U', as without a partner. Otherwise the
    // first character of the chart's answer is returned.
    return order.empty() ? 'U' : order.front();
}

} // namespace zyn::interp
