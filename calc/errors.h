// Errors raised by the chart calculation.
#pragma once

#include <stdexcept>
#include <string>

namespace zyn {

// The chart's own error; its messages are fixed English texts
// ("Incorrect Latitude Value!", "Invalid House System!", ...).
class EHoroscopeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A general error outside the chart's validation: a missing, unreadable or
// truncated data file.
class EZynError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zyn
