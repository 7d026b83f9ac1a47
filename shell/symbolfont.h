// The symbol fonts "ZYNS.TTF" and "ZYNSS.TTF" (face "ZYN Sans Serif").
#pragma once

#include <QString>
#include <QStringList>

#include "calc/reftypes.h"

namespace zyn {

inline const QString kSymbolFontFamily = QStringLiteral("ZYN Sans Serif");
inline const QStringList kSymbolFontFiles = {QStringLiteral("ZYNS.TTF"),
                                             QStringLiteral("ZYNSS.TTF")};

// Adds both font files from the resources folder to this run of the program.
// Returns the names of the files that could not be added (empty on success).
QStringList InstallSymbolFonts();

// Text that shows the glyph of symbol code `g` in the symbol font.
inline QString SymbolText(GlyphCode g) { return QString(QChar(SymbolCharacter(g))); }

} // namespace zyn
