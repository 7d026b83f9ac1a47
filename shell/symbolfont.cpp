#include "shell/symbolfont.h"

#include <QFontDatabase>

#include "calc/resources.h"
#include "shell/texts.h"

namespace zyn {

QStringList InstallSymbolFonts() {
    QStringList failed;
    for (const QString& file : kSymbolFontFiles) {
        const auto path = ResourcePath(file.toStdString());
        // Read by the native name: Qt's file names cannot carry every byte.
        if (QFontDatabase::addApplicationFontFromData(ReadFileBytes(path)) < 0)
            failed << PathText(path);
    }
    return failed;
}

} // namespace zyn
