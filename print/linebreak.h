// Breaking a composed report block into printed lines. A block is a stream
// of words: blanks and line breaks separate words; the paragraph mark "`"
// and the bar "|" are words of their own; "BoldStart" and "BoldEnd" switch
// bold on and off. After a bar inside bold text, the rest up to "BoldEnd" is
// set in italic (a heading, then its title).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn::print {

inline constexpr std::string_view kBoldStart = "BoldStart";
inline constexpr std::string_view kBoldEnd = "BoldEnd";

struct TLine {
    std::string text; // words joined by single blanks; empty for a blank line
    bool bold = false;
    bool italic = false;
    bool Blank() const { return text.empty(); }
    // Headings (bold or italic lines) are kept with the line after them.
    bool Heading() const { return !text.empty() && (bold || italic); }
};

// Width in pixels of a word followed by a blank, in bold or italic.
using TMeasure = std::function<int(std::string_view word, bool bold, bool italic)>;

// Lines no wider than `width` (a single word wider than that is cut into
// pieces that fit, at least one character a line). Paragraph marks become
// one blank line between paragraphs; blank lines never start or end the
// result and never come twice in a row.
std::vector<TLine> BreakLines(std::string_view block, int width, const TMeasure& measure);

} // namespace zyn::print
