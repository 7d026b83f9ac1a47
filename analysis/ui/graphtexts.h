// The interpretation texts the graph windows show on a click: the text store
// of the current language, read when first needed and again after a language
// change, and the personalisation of its records for one of the two charts.
#pragma once

#include "interp/textstore.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace zyn {

class TAppState;
class THoroscope;

class TGraphTexts {
public:
    explicit TGraphTexts(TAppState& state)
        : state_(state) {}

    // The store of the current language (empty when the database has none).
    const interp::TTextStore& Store();
    const interp::TTextRecord* Find(std::string_view code) { return Store().Find(code); }
    bool Has(std::string_view code) { return Find(code) != nullptr; }

    // The record's keyword line and text about `subject` (its linked chart
    // the partner), with paragraph marks as line breaks; empty when the code
    // has no record.
    QString Title(std::string_view code, const THoroscope& subject);
    QString Text(std::string_view code, const THoroscope& subject);
    // A graph help text: stored with its lines (not personalised), shown
    // with a blank line between paragraphs; token 1006 when it is missing.
    QString HelpText(std::string_view code);
    // Why the store could not be read, when it could not.
    const QString& Problem() const { return problem_; }

private:
    QString Personal(const std::string& text, const THoroscope& subject) const;

    TAppState& state_;
    std::unique_ptr<interp::TTextStore> store_;
    std::string language_;
    QString problem_;
};

} // namespace zyn
