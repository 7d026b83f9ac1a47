// Small flag pictures of the interface languages, drawn rather than stored so
// that they stay sharp at any size. Codes are the program's two-letter
// language codes ("UK", "DK", "GE" ...).
#pragma once

#include <QPixmap>
#include <QString>

namespace zyn {

// A flag of `height` pixels (width 3:2). An unknown code gives a neutral
// badge carrying the code.
QPixmap FlagPixmap(const QString& code, int height);

} // namespace zyn
