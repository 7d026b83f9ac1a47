/*
 * Splits a report block into words and fills lines greedily: each word is measured in the current
 * style with the caller's TMeasure and appended while the running width stays within the limit,
 * otherwise the line is closed first. Style words and bars close the current line, so each TLine
 * carries a single style, and a word too wide for an empty line is cut at UTF-8 character
 * boundaries by FittingPrefix.
 */
#include "print/linebreak.h"

namespace zyn::print {

namespace {

// Backticks and bars become one-character words even when glued to text, so "a|b" yields "a", "|",
// "b".
std::vector<std::string> Words(std::string_view block) {
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    for (char c : block) {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            flush();
        } else if (c == '`' || c == '|') {
            flush();
            words.emplace_back(1, c);
        } else {
            word += c;
        }
    }
    flush();
    return words;
}

// Length of the longest UTF-8 prefix of `word` (at least one character)
// that fits into `width`.
std::size_t FittingPrefix(const std::string& word, int width, bool bold, bool italic,
                          const TMeasure& measure) {
    // A byte with bits 10xxxxxx continues a UTF-8 character, so the inner loop moves `next` past
    // the whole character and a cut never splits one.
    std::size_t best = 0, i = 0;
    while (i < word.size()) {
        std::size_t next = i + 1;
        while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80)
            ++next;
        // The first character is taken without measuring, so the result is never 0 and BreakLines
        // always makes progress.
        if (best != 0 && measure(std::string_view(word).substr(0, next), bold, italic) > width)
            break;
        best = next;
        i = next;
    }
    return best;
}

} // namespace

std::vector<TLine> BreakLines(std::string_view block, int width, const TMeasure& measure) {
    std::vector<TLine> lines;
    bool bold = false, italic = false;
    TLine line;
    int used = 0;
    const auto flush = [&] {
        if (!line.text.empty()) lines.push_back(line);
        line = TLine{};
        used = 0;
    };
    const auto blank = [&] {
        flush();
        if (!lines.empty() && !lines.back().Blank()) lines.push_back(TLine{});
    };
    for (std::string word : Words(block)) {
        if (word == kBoldStart) {
            flush();
            bold = true;
            italic = false;
        } else if (word == kBoldEnd) {
            flush();
            bold = italic = false;
        } else if (word == "`") {
            blank();
        } else if (word == "|") {
            flush();
            if (bold) italic = true;
        } else {
            // After a bar the line is italic and no longer bold; this is what TLine::Heading sees.
            const bool b = bold && !italic;
            while (!word.empty()) {
                const int w = measure(word, b, italic);
                if (!line.text.empty() && used + w > width) flush();
                line.bold = b;
                line.italic = italic;
                // Only an empty line cuts a word; a too-wide word on a non-empty line first closes
                // that line, then is cut on the fresh line and its rest is measured again.
                if (line.text.empty() && w > width) {
                    const std::size_t n = FittingPrefix(word, width, b, italic, measure);
                    line.text = word.substr(0, n);
                    word.erase(0, n);
                    flush();
                    continue;
                }
                if (!line.text.empty()) line.text += ' ';
                line.text += word;
                used += w;
                word.clear();
            }
        }
    }
    flush();
    while (!lines.empty() && lines.back().Blank()) lines.pop_back();
    return lines;
}

} // namespace zyn::print
