/*
 * Builds the child window that hosts one TDDial for a fixed span, sizes it from the screen's
 * logical DPI, and keeps it in step with the application state. The constructor clamps the span,
 * points the dial at person 1's chart and follows language and partner changes.
 * RegisterDegreeDials adds one factory per span to the window registry, each under its own section
 * name.
 */
#include "analysis/ui/degreedial.h"

#include "analysis/ui/dialcontrol.h"
#include "shell/appstate.h"
#include "shell/texts.h"

#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace zyn {
namespace {

constexpr int kCaption = 1022;
constexpr int kSpanTitle = 1001; // .. 1003 for 30°, 60°, 90°

// Maps a span to the index shared by kDegreeDialSections and the title tokens: 60 gives 1, 90
// gives 2, and anything else, 30 included, gives 0.
int SpanIndex(int spanDeg) { return spanDeg == 60 ? 1 : spanDeg == 90 ? 2 : 0; }

} // namespace

TDegreeDial::TDegreeDial(TAppState& state, int spanDeg, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , span_(spanDeg == 60 || spanDeg == 90 ? spanDeg : 30)
    , dial_(new TDDial(this)) {
    setObjectName(QString::fromLatin1(kDegreeDialSections[SpanIndex(span_)]));
    setProperty("zynHelpContext", kHelpContext);
    setMinimumSize(kMinWidth, kMinHeight);
    dial_->setObjectName(QStringLiteral("DDial1"));
    dial_->SetAngle(span_);
    dial_->SetHoroscope(&state_.Chart(1)); // person 2 is the chart linked to it
    // 8 by 4 inches of the screen, the dial 7.6 by 3.2 inches at (10, 5).
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // At 96 dpi the dial is 729 by 307 pixels (7.6 × 96 = 729.6 and 3.2 × 96 = 307.2, truncated).
    dial_->setGeometry(10, 5, static_cast<int>(7.6 * dpi), static_cast<int>(3.2 * dpi));
    // At 96 dpi the window is 8 × 96 − 5 = 763 by 384 pixels; on a low-dpi screen each side is
    // raised to the 550 by 250 minimum.
    resize(std::max(static_cast<int>(8 * dpi) - 5, kMinWidth),
           std::max(static_cast<int>(4 * dpi), kMinHeight));

    connect(&state_, &TAppState::languageChanged, this, [this] { ApplyTexts(); });
    // SetHoroscope returns early when chart 1 is the same object, so Recompute is called
    // explicitly to pick up the new partner and positions.
    connect(&state_, &TAppState::partnersChanged, this, [this] {
        dial_->SetHoroscope(&state_.Chart(1));
        dial_->Recompute();
        dial_->update();
    });
    ApplyTexts();
}

void TDegreeDial::ApplyTexts() {
    static const char* const kTitles[] = {"Contacts", "Harmony", "Tension"};
    const int i = SpanIndex(span_);
    // The dial's heading names the span and who stands above and below.
    const TLanguage& lang = state_.Language();
    // Without an active language the dial's own titles and captions are left as they were.
    if (lang.Active()) dial_->ApplyTokens([&lang](int n) { return lang.Token(n); });
    setWindowTitle(TokenOr(state_.Language(), kCaption, QStringLiteral("Degree Dial")) +
                   QStringLiteral(": ") +
                   TokenOr(state_.Language(), kSpanTitle + i, QString::fromLatin1(kTitles[i])));
}

void TDegreeDial::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the dial at (10, 5) with 25 pixels free on the right and 40 below; the clamp stops a
    // tiny window from giving a negative size.
    dial_->setGeometry(10, 5, std::max(width() - 35, 0), std::max(height() - 45, 0));
}

void RegisterDegreeDials(TWindowRegistry& registry) {
    // The span is captured by value, so each registered factory creates the window of its own
    // span.
    for (int span : {30, 60, 90})
        registry.Register(
            QString::fromLatin1(kDegreeDialSections[SpanIndex(span)]),
            [span](TAppState& state) -> QWidget* { return new TDegreeDial(state, span); });
}

} // namespace zyn
