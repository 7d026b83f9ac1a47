// Language texts for the shell's own windows. The main window points the
// lookup at its language component; until then (and in tests) every token is
// empty and the windows show their built-in English texts.
#pragma once

#include <QString>

#include <functional>
#include <string>

namespace zyn {

// Returns the text of token n, empty when the active language has none.
using TokenLookup = std::function<std::string(int n)>;

void SetTokenLookup(TokenLookup lookup);
// Token n as shown on screen; `fallback` when the token is empty.
QString TokenText(int n, const QString& fallback = {});

// The product's fixed texts.
inline const QString kProductTitle = QStringLiteral("Zyn Duvessa");
inline const QString kVersionText = QStringLiteral("Version 3.1");
inline const QString kMainCaption = QStringLiteral("Zyn Duvessa v.3.1");

} // namespace zyn
