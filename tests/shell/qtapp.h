// One QApplication for every test of this executable (widgets need the
// widget flavour, so no test may create a plain QGuiApplication).
#pragma once

#include <QApplication>

namespace zyn::test {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv); // lives for the run
}

} // namespace zyn::test
