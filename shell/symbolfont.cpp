#include "shell/symbolfont.h"

#include <QFontDatabase>

#include "calc/resources.h"

namespace zyn {

QStringList InstallSymbolFonts() {
    QStringList failed;
    for (const QString& file : kSymbolFontFiles) {
        const auto path = ResourcePath(file.toStdString());
        if (QFontDatabase::addApplicationFont(QString::fromStdString(path.string())) < 0)
            failed << QString::fromStdString(path.string());
    }
    return failed;
}

} // namespace zyn
