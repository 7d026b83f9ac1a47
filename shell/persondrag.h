// A stored person carried by drag and drop (from the name list onto a wheel):
// the MIME type and its payload, the first and last name in UTF-8 joined by a
// TAB (neither name can hold one).
#pragma once

#include <QMimeData>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace zyn {

inline const QString kPersonMimeType = QStringLiteral("application/x-zyn-person");

inline std::unique_ptr<QMimeData> PersonMimeData(const QString& firstName,
                                                 const QString& lastName) {
    auto data = std::make_unique<QMimeData>();
    data->setData(kPersonMimeType, (firstName + QLatin1Char('\t') + lastName).toUtf8());
    data->setText(firstName + QLatin1Char(' ') + lastName);
    return data;
}

// First and last name; nothing when the data names no person.
inline std::optional<std::pair<QString, QString>> PersonFromMimeData(const QMimeData* data) {
    if (!data || !data->hasFormat(kPersonMimeType)) return std::nullopt;
    const QString text = QString::fromUtf8(data->data(kPersonMimeType));
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab <= 0) return std::nullopt;
    return std::pair{text.left(tab), text.mid(tab + 1)};
}

} // namespace zyn
