#include "shell/texts.h"

namespace zyn {
namespace {
TokenLookup& Lookup() {
    static TokenLookup lookup;
    return lookup;
}
} // namespace

void SetTokenLookup(TokenLookup lookup) { Lookup() = std::move(lookup); }

QString TokenText(int n, const QString& fallback) {
    const auto& lookup = Lookup();
    if (!lookup) return fallback;
    const std::string text = lookup(n);
    return text.empty() ? fallback : QString::fromStdString(text);
}

} // namespace zyn
