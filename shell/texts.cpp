#include "shell/texts.h"

#include "settings/language.h"

#include <QFile>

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

} // namespace zyn
