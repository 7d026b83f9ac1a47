// The floor for start-up timings: a Qt Widgets program that shows an empty
// main window and ends, as `zyn --quit-after-start` does. bench/startup.sh
// times both in one run.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &window, &QWidget::close);
    return QApplication::exec();
}
