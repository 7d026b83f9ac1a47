/*
 * Store keeps one interpretation text store for the current language's country code and rebuilds
 * it when that code changes, so callers can ask for it on every lookup. A failed read is caught
 * and kept in problem_, and an empty store is left in its place. Find, Title and Text go through
 * Store. Title and Text fill a record's title or text with the subject's and partner's names and
 * sex. HelpText is not personalised and only reflows a record's lines into paragraphs.
 */
#include "analysis/ui/graphtexts.h"

#include "calc/horoscope.h"
#include "interp/personalise.h"
#include "shell/appstate.h"
#include "shell/texts.h"

#include <QStringList>

#include <exception>

namespace zyn {
namespace {

// Personalisation needs only the chart's first name, last name and sex.
interp::TPerson PersonOf(const THoroscope& chart) {
    return {chart.FirstName(), chart.LastName(), chart.Sex()};
}

} // namespace

const interp::TTextStore& TGraphTexts::Store() {
    const std::string code = state_.Language().Country();
    // The cached store is reused while the country code stays the same; a language change reloads
    // it.
    if (store_ && code == language_) return *store_;
    // An empty store is in place before the read, and language_ is set before it too. A missing
    // database or a failed read therefore leaves empty texts and is not retried until the language
    // changes.
    store_ = std::make_unique<interp::TTextStore>();
    language_ = code;
    problem_.clear();
    try {
        if (ProgramData* data = state_.Data()) *store_ = data->InterpretationTexts(code);
    } catch (const std::exception& e) {
        problem_ = QString::fromStdString(e.what());
    }
    return *store_;
}

QString TGraphTexts::Personal(const std::string& text, const THoroscope& subject) const {
    const interp::TPerson person = PersonOf(subject);
    const THoroscope* partnerChart = subject.Partner();
    // With no linked chart, Personalise gets a null partner instead of an empty person.
    const interp::TPerson partner = partnerChart ? PersonOf(*partnerChart) : interp::TPerson{};
    const interp::TPersonalWords words = interp::TPersonalWords::FromLanguage(state_.Language());
    return QString::fromStdString(
        interp::Personalise(text, person, partnerChart ? &partner : nullptr, words));
}

QString TGraphTexts::Title(std::string_view code, const THoroscope& subject) {
    const interp::TTextRecord* r = Find(code);
    return r ? Personal(r->title, subject) : QString();
}

QString TGraphTexts::Text(std::string_view code, const THoroscope& subject) {
    const interp::TTextRecord* r = Find(code);
    return r ? Personal(r->text, subject) : QString();
}

QString TGraphTexts::HelpText(std::string_view code) {
    const interp::TTextRecord* r = Find(code);
    if (!r)
        return TokenOr(state_.Language(), 1006,
                       QStringLiteral("There is no interpretation text for this."));
    // Each stored line is a paragraph; a paragraph mark counts as a line end.
    QString text = QString::fromStdString(r->text).replace(QChar(interp::kParagraphMark), '\n');
    // Example: "A\n\n  B \n   " splits to "A", "  B ", "   ". Trimming and removing empties leave
    // "A", "B", which join to "A\n\nB".
    QStringList paragraphs = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& p : paragraphs) p = p.trimmed();
    paragraphs.removeAll(QString());
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace zyn
