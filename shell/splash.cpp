/*
 * Draws the start-up splash: a fixed-size, frameless, white window on top of others, centred on
 * the primary screen's available area. A heart image, the title and the version are painted
 * directly, and a progress bar sits along the bottom. SetProgress maps a percentage through
 * SplashBarValue, repaints the bar at once and runs pending events, so the window updates while
 * start-up blocks the event loop. The window deletes itself when closed.
 */
#include "shell/splash.h"

#include "calc/resources.h"
#include "shell/texts.h"

#include <QApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyn {

namespace {
constexpr int kWidth = 480;
constexpr int kHeight = 300;
constexpr int kBarHeight = 14;
} // namespace

int SplashBarValue(double percent) {
    const long v = std::lround(std::clamp(percent, 0.0, 100.0));
    return v == 0 ? 1 : static_cast<int>(v);
}

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , bar_(new QProgressBar(this))
    , heart_(new QSvgRenderer(ReadFileBytes(ResourcePath("Bmps/Heart.svg")), this)) {
    setObjectName(QStringLiteral("SplashForm"));
    // Callers only close the window; deleting it is left to Qt, which is why StartProgram holds it
    // through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(kBarHeight);
    bar_->setValue(0);
    auto* layout = new QVBoxLayout(this);
    // A zero top margin plus the stretch above push the bar to the bottom, 24 pixels in from each
    // side and 20 up from the bottom.
    layout->setContentsMargins(24, 0, 24, 20);
    layout->addStretch();
    layout->addWidget(bar_);

    // Without a primary screen, the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void TSplashForm::SetProgress(double percent) {
    bar_->setValue(SplashBarValue(percent));
    // repaint draws at once, where update would wait for an event loop that start-up may not reach
    // until it ends.
    bar_->repaint();
    QCoreApplication::processEvents();
}

int TSplashForm::Progress() const { return bar_->value(); }

void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);

    // A thin frame: the window has no border of its own.
    p.setPen(QColor(0xa0, 0x16, 0x2e));
    // Shrunk by one pixel so the frame's last row and column fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // The heart spans x 32 to 172, so the text columns start to its right at 190.
    if (heart_->isValid()) heart_->render(&p, QRectF(32, 56, 140, 140));

    QFont title = font();
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x6e, 0x0c, 0x1f));
    p.drawText(QRect(190, 70, kWidth - 200, 50), Qt::AlignLeft | Qt::AlignVCenter, kProductTitle);

    QFont sub = font();
    sub.setPixelSize(16);
    p.setFont(sub);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(QRect(192, 122, kWidth - 200, 24), Qt::AlignLeft | Qt::AlignVCenter,
               tr("Relationship astrology"));
    p.drawText(QRect(192, 148, kWidth - 200, 24), Qt::AlignLeft | Qt::AlignVCenter, kVersionText);
}

} // namespace zyn
