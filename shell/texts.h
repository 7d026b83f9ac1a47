// Fixed texts of the product, token texts with a built-in fallback, and file
// names as texts.
#pragma once

#include <QString>

#include <filesystem>

namespace zyn {

class TLanguage;

// Token n of the language; `fallback` when the token is empty.
QString TokenOr(const TLanguage& language, int token, const QString& fallback);

// Paths keep the file system's own bytes: a name that is not valid UTF-8 still
// names the same file after a round trip through Qt.
QString PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(const QString& text);
// The bytes of a file opened by its native name; empty when it cannot be read.
QByteArray ReadFileBytes(const std::filesystem::path& path);

// The product's fixed texts.
inline const QString kProductTitle = QStringLiteral("Zyn Duvessa");
inline const QString kVersionText = QStringLiteral("Version 3.1");
inline const QString kMainCaption = QStringLiteral("Zyn Duvessa v.3.1");

} // namespace zyn
