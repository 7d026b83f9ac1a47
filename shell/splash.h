// The splash window shown while the program starts.
#pragma once

#include <QWidget>

class QProgressBar;
class QSvgRenderer;

namespace zyn {

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    // Sets the bar to `percent` rounded to a whole number (0 shows as 1; the bar
    // runs 0..100), repaints it at once and lets pending events run so that the
    // window stays responsive while start-up goes on.
    void SetProgress(double percent);
    int Progress() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QProgressBar* bar_;
    // Read once: the window repaints under the bar at every progress step.
    QSvgRenderer* heart_;
};

// The whole-number value the bar shows for a progress value.
int SplashBarValue(double percent);

} // namespace zyn
