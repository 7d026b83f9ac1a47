/*
 * Implements three pair commands that read the delivered interpretation texts of one language:
 * `entries` lists a pair's entries by section, `text` composes one entry for person 1 or 2, and
 * `graphcodes` lists the codes behind each click on the graphs. Each run first strips its own
 * options (--json, --language, --for, each person's --sex) from the arguments, so the PairCaster
 * sees only birth options and --with. LoadLanguage opens the seed database and builds the texts,
 * words and keys that TInterpreter and the graph code functions read. Text and JSON output both go
 * through Emit, and an OptionError anywhere ends the run with kBadInput.
 */
#include "cli/interpcmd.h"

#include "analysis/balance.h"
#include "analysis/compatibility.h"
#include "analysis/orblevels.h"
#include "calc/resources.h"
#include "cli/birthargs.h"
#include "cli/commandline.h"
#include "cli/output.h"
#include "cli/scorescmd.h"
#include "data/chartload.h"
#include "data/database.h"
#include "data/datacollection.h"
#include "interp/compose.h"
#include "interp/graphcodes.h"
#include "settings/language.h"
#include "settings/languagetexts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

namespace zyn::cli {
namespace {

using namespace zyn::interp;

// Exit code for bad options, also returned by `text` when the asked code has no interpretation
// text in the language.
constexpr int kBadInput = 2;
// Token number handed to the personal words to get the label printed before the keywords in `text`
// output.
constexpr int kKeywordLabel = 1228;

// Thrown by the option helpers below and caught by each Run function, which prints the message and
// returns kBadInput.
struct OptionError {
    std::string message;
};

// Removes "--name VALUE" or "--name=VALUE" from args. An option given twice,
// or with an empty value, is bad input, as a birth option is.
std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& name) {
    std::optional<std::string> value;
    const auto take = [&](const std::string& given) {
        if (value) throw OptionError{name + ": given more than once"};
        if (given.empty()) throw OptionError{name + ": give a value, not an empty text"};
        value = given;
    };
    // The index advances only when nothing was erased, so every argument is scanned and a second
    // occurrence anywhere, even after --with, throws. Example: {"--for", "1", "X", "--for=2"}
    // takes "1", leaves {"X", "--for=2"}, then throws "--for: given more than once".
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == name) {
            // A bare name as the last argument has no value to take.
            if (i + 1 >= args.size()) throw OptionError{name + ": give a value"};
            take(args[i + 1]);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i + 2));
        } else if (args[i].rfind(name + "=", 0) == 0) {
            // The prefix test includes the "=", so a longer option such as "--format" never
            // matches "--for".
            take(args[i].substr(name.size() + 1));
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return value;
}

// The delivered texts, tokens and words of one language.
struct LanguageData {
    // Opened first in LoadLanguage because the text store is loaded from it; graphcodes also reads
    // its orb tables.
    std::unique_ptr<TZynDatabase> db;
    TTextStore texts;
    // Starts on the resources folder only; LoadLanguage gives it the country code and makes it
    // active.
    TLanguage language{ResourcesDir()};
    TPersonalWords words;
    LanguageTexts keys;
};

std::unique_ptr<LanguageData> LoadLanguage(std::vector<std::string>& args) {
    // Defaults to UK. --language is taken from the whole list, so it may stand on either side of
    // --with.
    const std::string asked = TakeOption(args, "--language").value_or("UK");
    const std::optional<std::string> delivered = DeliveredLanguage(asked);
    if (!delivered) {
        // Upper-cased only for the message; DeliveredLanguage was given the text as typed.
        std::string upper = asked;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        throw OptionError{"--language: no language \"" + Shown(upper) + "\" is delivered (UK, DK)"};
    }
    const std::string& code = *delivered;
    // Held on the heap so the texts, words and keys keep one address for as long as the caller
    // holds the pointer, while the interpreter is given them.
    auto data = std::make_unique<LanguageData>();
    data->db = TZynDatabase::Open(ResourcePath(kSeedFileName));
    data->texts = TTextStore::Load(*data->db, code);
    data->language.SetCountry(code);
    data->language.SetActive(true);
    // Built after the language has its code and is active, so the words follow the chosen
    // language.
    data->words = TPersonalWords::FromLanguage(data->language);
    data->keys.Open(ResourcesDir(), code);
    return data;
}

// "--sex M|F" within each person's options (before and after "--with").
struct Sexes {
    // Person 1's sex (from before --with) and person 2's (from after it); empty when that person
    // gave none.
    std::optional<std::string> one, two;
};

Sexes TakeSexes(std::vector<std::string>& args) {
    // Only the first --with splits the persons. --sex is taken from each half on its own, so
    // "--sex F ... --with --sex M" is not a duplicate, while two --sex options in one half are.
    const auto with = std::find(args.begin(), args.end(), std::string("--with"));
    std::vector<std::string> first(args.begin(), with), second;
    if (with != args.end()) second.assign(with + 1, args.end());
    Sexes s{TakeOption(first, "--sex"), TakeOption(second, "--sex")};
    // Only M and F are accepted; the check runs after both halves are taken, so a duplicate in
    // either half is reported before a bad value.
    for (const auto& value : {s.one, s.two}) {
        if (value && *value != "M" && *value != "F")
            throw OptionError{"--sex: give M or F, not \"" + *value + "\""};
    }
    // Rebuilds the arguments without --sex: person 1's, then --with if there was one, then person
    // 2's. Example: {"--sex", "F", "--with", "--sex", "M"} gives one F, two M and leaves
    // {"--with"}.
    const bool hadWith = with != args.end();
    args = std::move(first);
    if (hadWith) args.push_back("--with");
    args.insert(args.end(), second.begin(), second.end());
    return s;
}

// Casts the pair and gives each person the sex asked for.
std::optional<int> CastWithSexes(const PairCaster& castPair, std::vector<std::string> args,
                                 THoroscope& c1, THoroscope& c2, const std::string& command,
                                 const std::string& usage) {
    // args is a copy, so the caller's list keeps its --sex options while the caster gets the list
    // without them.
    const Sexes sexes = TakeSexes(args);
    // An exit code from the caster (help, or a message already written) ends the run before any
    // sex is set.
    if (auto exit = castPair(args, c1, c2, command, usage)) return exit;
    // Set after casting, so an explicit --sex replaces the sex a stored person brings.
    if (sexes.one) c1.SetSex(*sexes.one);
    if (sexes.two) c2.SetSex(*sexes.two);
    return std::nullopt;
}

std::string ParagraphText(const TParagraph& p) {
    // A present heading is joined to the text by a newline: heading "H" and text "T" give "H\nT".
    return p.heading.empty() ? p.text : p.heading + "\n" + p.text;
}

nlohmann::ordered_json ParagraphsJson(const TPane& pane) {
    // One string per paragraph in pane order; a pane without paragraphs gives an empty array.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TParagraph& p : pane.paragraphs) list.push_back(ParagraphText(p));
    return list;
}

// Writes the whole text to standard output; a failed write is an error.
int Emit(const std::string& text) {
    Output out(stdout);
    out.Write(text);
    // Only Flush tells whether the write succeeded; Error then gives the reason for the message.
    if (out.Flush()) return 0;
    std::cerr << "zyn-cli: cannot write the output: " << out.Error() << "\n";
    return 1;
}

int Report(const OptionError& e) {
    std::cerr << "zyn-cli: " << e.message << "\n";
    return kBadInput;
}

// A code and whether the language has its text.
nlohmann::ordered_json CodeJson(const TTextStore& texts, const std::string& code) {
    // Used for every code in graphcodes JSON, so a reader sees which codes lack a text in this
    // language.
    return {{"code", code}, {"has_text", texts.Has(code)}};
}

// A code as the text output shows it: "-" after a code without a text.
std::string Shown(const TTextStore& texts, const std::string& code) {
    // Example: a code "X1" the store lacks shows as "X1-"; a code it has shows unchanged.
    return code + (texts.Has(code) ? "" : "-");
}

} // namespace

int RunEntries(std::vector<std::string> args, const PairCaster& castPair) {
    try {
        // --json and --language are removed before casting, and --sex inside CastWithSexes, so the
        // caster sees only birth options and --with.
        const bool json = TakeFlag(args, "--json");
        const auto data = LoadLanguage(args);
        THoroscope c1, c2;
        if (auto code = CastWithSexes(castPair, args, c1, c2, "entries",
                                      "Lists the interpretation entries of a pair in order:\n"
                                      "  zyn-cli entries [birth options of person 1] --with [birth "
                                      "options of person 2] [--language UK|DK] [--json]\n"
                                      "Each person's options may add --sex M|F (stored persons "
                                      "bring theirs)."))
            return *code;
        // The pair holds pointers to f1 and f2, which live until the function returns.
        const THoroscopeFacts f1(c1), f2(c2);
        const TChartPair pair{&f1, &f2};
        const TInterpreter interp(data->texts, data->words, &data->keys);
        const TEntryList list = interp.BuildEntries(pair);

        if (json) {
            nlohmann::ordered_json sections = nlohmann::ordered_json::array();
            // Sections are numbered 1 to kSectionCount; section s covers the flat list from
            // SectionStart(s) through SectionStart(s) + Count(s) - 1, so an empty section gives an
            // empty array.
            for (int s = 1; s <= kSectionCount; ++s) {
                nlohmann::ordered_json entries = nlohmann::ordered_json::array();
                const std::size_t start = list.SectionStart(s);
                for (std::size_t i = start; i < start + list.Count(s); ++i) {
                    const TEntry& e = list[i];
                    entries.push_back({{"owner", e.owner},
                                       {"code", e.code},
                                       {"subtitle", interp.Subtitle(pair, e)},
                                       {"has_text", data->texts.Has(e.code)}});
                }
                sections.push_back({{"name", interp.SectionName(s)}, {"entries", entries}});
            }
            return Emit(nlohmann::ordered_json{{"sections", sections}}.dump(2) + "\n");
        }
        std::ostringstream out;
        for (int s = 1; s <= kSectionCount; ++s) {
            // A blank line separates each section from the one before; each header is the section
            // number and name.
            out << (s > 1 ? "\n" : "") << s << " " << interp.SectionName(s) << "\n";
            const std::size_t start = list.SectionStart(s);
            for (std::size_t i = start; i < start + list.Count(s); ++i) {
                const TEntry& e = list[i];
                // The code is left-aligned in nine columns and followed by two spaces, or by "- "
                // when the language has no text, so subtitles line up for codes up to nine
                // characters.
                out << "  " << e.owner << "  " << std::left << std::setw(9) << e.code
                    << (data->texts.Has(e.code) ? "  " : "- ") << interp.Subtitle(pair, e) << "\n";
            }
        }
        return Emit(out.str());
    } catch (const OptionError& e) {
        return Report(e);
    }
}

int RunText(std::vector<std::string> args, const PairCaster& castPair) {
    try {
        static constexpr char kHelp[] =
            "Shows the interpretation text of CODE for person 1 or 2:\n"
            "  zyn-cli text CODE --for 1|2 [birth options of person 1] "
            "--with [birth options of person 2] [--language UK|DK] [--json]\n"
            "Each person's options may add --sex M|F (stored persons bring theirs).";
        THoroscope c1, c2;
        // "zyn-cli text --help" shows the help without asking for CODE and --for.
        if (std::find_if(args.begin(), args.end(), [](const std::string& a) {
                return a == "--help" || a == "-h";
            }) != args.end())
            return CastWithSexes(castPair, args, c1, c2, "text", kHelp).value_or(0);
        // --json and --for come out before CODE is read, so "text --for 1 CODE ..." still leaves
        // CODE first.
        const bool json = TakeFlag(args, "--json");
        const auto owner = TakeOption(args, "--for");
        if (!owner || (*owner != "1" && *owner != "2"))
            throw OptionError{"--for: give 1 or 2, the person the text is about"};
        // CODE must be the first remaining argument and must not look like an option; an empty
        // list fails too.
        if (args.empty() || args[0].rfind("-", 0) == 0)
            throw OptionError{"text: give the code first: zyn-cli text CODE --for 1|2 ..."};
        const std::string code = args[0];
        args.erase(args.begin());
        // CODE is erased before the language is loaded, so neither the --language handling nor the
        // caster sees it.
        const auto data = LoadLanguage(args);
        if (auto exit = CastWithSexes(castPair, args, c1, c2, "text", kHelp)) return *exit;
        const THoroscopeFacts f1(c1), f2(c2);
        const TChartPair pair{&f1, &f2};
        const TInterpreter interp(data->texts, data->words, &data->keys);
        // --for was checked above, so the owner is 1 or 2.
        const TEntry entry{*owner == "1" ? 1 : 2, code};
        const TComposedEntry text = interp.Compose(pair, entry);
        // A code the language lacks ends the run as bad input rather than printing an empty text.
        if (!text.found) {
            std::cerr << "zyn-cli: no interpretation text \"" << Shown(code) << "\" in language "
                      << data->words.language << "\n";
            return kBadInput;
        }
        const std::string title = interp.Subtitle(pair, entry);
        if (json) {
            nlohmann::ordered_json j;
            j["title"] = title;
            j["keywords"] = text.keywords;
            // own holds the owner's paragraphs, partner those about the other person, mutual those
            // under the mutual caption; each becomes an array of strings.
            j["paragraphs"] = ParagraphsJson(text.own);
            j["partner_paragraphs"] = ParagraphsJson(text.partner);
            j["mutual"] = {{"caption", text.mutualCaption},
                           {"paragraphs", ParagraphsJson(text.mutual)}};
            return Emit(j.dump(2) + "\n");
        }
        std::string out = title + "\n";
        // The keywords line appears only when the text has keywords, after the label token.
        if (!text.keywords.empty())
            out += data->words.Token(kKeywordLabel) + " " + text.keywords + "\n";
        out += "\n" + text.own.PlainText() + "\n";
        if (!text.partner.Empty()) {
            // The partner paragraphs are headed by the first name of the chart Partner gives for
            // the owner.
            const TChartFacts& partner = *pair.Partner(entry.owner);
            out += "\n" + partner.Person().firstName + ":\n\n" + text.partner.PlainText() + "\n";
        }
        // The mutual part is printed only when it has paragraphs, under its caption.
        if (!text.mutual.Empty())
            out += "\n" + text.mutualCaption + ":\n\n" + text.mutual.PlainText() + "\n";
        return Emit(out);
    } catch (const OptionError& e) {
        return Report(e);
    }
}

int RunGraphCodes(std::vector<std::string> args, const PairCaster& castPair) {
    try {
        // Options are stripped as in entries: --json, --language, then the pair through the
        // caster.
        const bool json = TakeFlag(args, "--json");
        const auto data = LoadLanguage(args);
        THoroscope c1, c2;
        if (auto exit = CastWithSexes(
                castPair, args, c1, c2, "graphcodes",
                "The texts each click on the graphs of a pair opens, by code:\n"
                "  zyn-cli graphcodes [birth options of person 1] --with [birth options of "
                "person 2] [--language UK|DK] [--json]\n"
                "The charts find their contacts with the widest delivered orb set, as the\n"
                "compatibility graph does. A \"-\" after a code marks a code without a text.\n"
                "JSON fields: orb_set; overall (harmony, tension: code, has_text); needs[] in\n"
                "display order (position, point, label: code, subject 1|2, has_text; partners[]\n"
                "with partner, symbol, groups (code, has_text), lines[] (contact, code,\n"
                "partner_side) and harmony[], tension[] (code, title, contribution)); elements[]\n"
                "and modalities[] (partner, group, codes[] of code, has_text)."))
            return *exit;
        // The compatibility graph's own charts: the widest orb set finds every
        // contact its three levels know.
        {
            // The orb tables are read through the UK collection whatever --language asks; the
            // braces release the collection once both charts have their orbs.
            TDataCollection orbs(*data->db, "UK");
            orbs.SetTablesActive(true);
            LoadOrbSet(orbs, c1, kDefaultOrbLevelSets[0]);
            LoadOrbSet(orbs, c2, kDefaultOrbLevelSets[0]);
        }
        const TTextStore& texts = data->texts;
        // These scores feed both the graph codes and the harmony and tension contact lists below.
        const TCompatibilityScores scores = CalcScores(&c1, &c2, DeliveredOrbLevels());
        TGraphScores g;
        // p is the person (0 or 1) and r the score row, not the display position.
        for (std::size_t p = 0; p < 2; ++p)
            for (std::size_t r = 0; r < static_cast<std::size_t>(kGraphRows); ++r) {
                g.harmonyPercent[p][r] = scores.rows[p][r].harmonyPercent;
                g.tensionPercent[p][r] = scores.rows[p][r].tensionPercent;
            }
        g.overallHarmonyPercent = scores.overallHarmonyPercent;
        g.overallTensionPercent = scores.overallTensionPercent;
        const TBalanceScores elements = CalcBalance(TBalanceKind::Element, &c1, &c2);
        const TBalanceScores modalities = CalcBalance(TBalanceKind::Modality, &c1, &c2);
        for (std::size_t p = 0; p < 2; ++p) {
            for (std::size_t e = 0; e < static_cast<std::size_t>(kElementCount); ++e)
                g.elementScore[p][e] = static_cast<int>(elements.raw[p][e]);
            for (std::size_t m = 0; m < static_cast<std::size_t>(kModalityCount); ++m)
                g.modalityScore[p][m] = static_cast<int>(modalities.raw[p][m]);
        }
        const THoroscopeFacts f1(c1), f2(c2);
        // Copies of both persons for personalising titles; index 0 is person 1.
        const std::array<TPerson, 2> people = {f1.Person(), f2.Person()};

        nlohmann::ordered_json j;
        std::ostringstream out;
        // JSON and text are built side by side; only the one --json asks for is emitted.
        j["orb_set"] = kDefaultOrbLevelSets[0];
        j["overall"] = {{"harmony", CodeJson(texts, OverallHarmonyCode(g))},
                        {"tension", CodeJson(texts, OverallTensionCode(g))}};
        out << "Overall  harmony " << Shown(texts, OverallHarmonyCode(g)) << "  tension "
            << Shown(texts, OverallTensionCode(g)) << "\n";
        j["needs"] = nlohmann::ordered_json::array();
        for (int position = 1; position <= kGraphRows; ++position) {
            // Positions run from 1 to kGraphRows in display order; each maps to a point here and
            // to a score row below.
            const std::string point(PointOfDisplayPosition(position));
            const std::string s1(c1.SignCodeOf(point)), s2(c2.SignCodeOf(point));
            // Without a sign-pair text, the label falls back to the point with each sign code,
            // subject 1 and has_text false. Example: point "P" in signs "a" and "b" gives "Pa/Pb".
            const auto pairText = FindSignPair(texts, point, s1, s2);
            const std::string label = pairText ? pairText->code : point + s1 + "/" + point + s2;
            const int subject = pairText ? pairText->subject : 1;
            nlohmann::ordered_json need;
            need["position"] = position;
            need["point"] = point;
            need["label"] = {{"code", label}, {"subject", subject}, {"has_text", bool(pairText)}};
            out << "\n"
                << position << " " << point << "  label " << Shown(texts, label) << " (person "
                << subject << ")\n";
            // Display positions are 1-based and need not follow score row order; the row found is
            // made 0-based here.
            const auto row = static_cast<std::size_t>(RowOfDisplayPosition(position) - 1);
            for (int partner = 1; partner <= 2; ++partner) {
                const TRowScore& rs = scores.rows[static_cast<std::size_t>(partner - 1)][row];
                const TSymbolCodes symbol = SymbolButtonCodes(g, partner, position);
                nlohmann::ordered_json pj;
                pj["partner"] = partner;
                pj["symbol"] = CodeJson(texts, symbol.band);
                pj["groups"] = CodeJson(texts, symbol.groups);
                out << "  person " << partner << "  symbol " << Shown(texts, symbol.band) << " "
                    << Shown(texts, symbol.groups) << "\n";
                pj["lines"] = nlohmann::ordered_json::array();
                std::string lines;
                // Harmony contacts come before tension contacts; only contacts PairLine finds a
                // line for are listed.
                for (const auto* list : {&rs.harmony, &rs.tension})
                    for (const TScoreContact& c : *list)
                        if (const auto line = PairLine(texts, c.code)) {
                            pj["lines"].push_back({{"contact", c.code},
                                                   {"code", line->code},
                                                   {"partner_side", line->partnerSide}});
                            lines += " " + line->code;
                        }
                if (!lines.empty()) out << "    lines" << lines << "\n";
                // One stripe per kind lists every contact with its contribution and its title
                // personalised for this person, with the other as partner; a contact without a
                // text gets an empty title.
                for (const auto& [name, list] :
                     {std::pair{"harmony", &rs.harmony}, std::pair{"tension", &rs.tension}}) {
                    nlohmann::ordered_json stripe = nlohmann::ordered_json::array();
                    std::string shown;
                    for (const TScoreContact& c : *list) {
                        const TTextRecord* r = texts.Find(c.code);
                        const auto me = static_cast<std::size_t>(partner - 1);
                        const std::string title =
                            r ? Personalise(r->title, people[me], &people[1 - me], data->words)
                              : std::string();
                        stripe.push_back(
                            {{"code", c.code}, {"title", title}, {"contribution", c.contribution}});
                        shown += " " + Shown(texts, c.code) + " " + std::to_string(c.contribution);
                    }
                    // A kind without contacts prints no line in text output but still gives an
                    // empty array in JSON.
                    if (!shown.empty()) out << "    " << name << shown << "\n";
                    pj[name] = std::move(stripe);
                }
                // need starts without "partners"; pushing onto the null value turns it into an
                // array.
                need["partners"].push_back(std::move(pj));
            }
            j["needs"].push_back(std::move(need));
        }
        for (TBalanceKind kind : {TBalanceKind::Element, TBalanceKind::Modality}) {
            const bool isElement = kind == TBalanceKind::Element;
            nlohmann::ordered_json bars = nlohmann::ordered_json::array();
            out << "\n" << (isElement ? "Elements" : "Modalities") << "\n";
            for (int partner = 1; partner <= 2; ++partner) {
                out << "  person " << partner;
                // Groups are 1-based for BalanceGroup and 0-based for the bar code functions; each
                // group has two codes.
                for (int group = 1; group <= GroupCount(kind); ++group) {
                    const auto codes = isElement ? ElementBarCodes(g, partner, group - 1)
                                                 : ModalityBarCodes(g, partner, group - 1);
                    bars.push_back(
                        {{"partner", partner},
                         {"group", std::string(BalanceGroup(kind, group).name)},
                         {"codes", {CodeJson(texts, codes[0]), CodeJson(texts, codes[1])}}});
                    out << "  " << BalanceGroup(kind, group).name << " " << Shown(texts, codes[0])
                        << " " << Shown(texts, codes[1]);
                }
                out << "\n";
            }
            j[isElement ? "elements" : "modalities"] = std::move(bars);
        }
        return Emit(json ? j.dump(2) + "\n" : out.str());
    } catch (const OptionError& e) {
        return Report(e);
    }
}

} // namespace zyn::cli
