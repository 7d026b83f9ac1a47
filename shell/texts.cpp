/*
 * Converts between language tokens, file paths and Qt text, and reads whole files. Paths go
 * through QFile's local name encoding, so their native bytes come back unchanged, and files are
 * opened by the native path, never by a QString.
 */
#include "shell/texts.h"

#include "settings/language.h"

#include <QFile>

#include <fstream>
#include <iterator>

namespace zyn {

QString TokenOr(const TLanguage& language, int token, const QString& fallback) {
    const std::string& t = language.Token(token);
    return t.empty() ? fallback : QString::fromStdString(t);
}

QString PathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::filesystem::path PathFromText(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

QByteArray ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    if (!in) return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    return QByteArray::fromStdString(bytes);
}

} // namespace zyn
