#include "cli/interpcmd.h"

#include "calc/resources.h"
#include "cli/commandline.h"
#include "cli/output.h"
#include "data/database.h"
#include "interp/compose.h"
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

constexpr int kBadInput = 2;
constexpr int kKeywordLabel = 1228;

struct OptionError {
    std::string message;
};

// Removes "--name VALUE" or "--name=VALUE" from args; the last one given wins.
std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& name) {
    std::optional<std::string> value;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) throw OptionError{name + ": give a value"};
            value = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i + 2));
        } else if (args[i].rfind(name + "=", 0) == 0) {
            value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return value;
}

// The delivered texts, tokens and words of one language.
struct LanguageData {
    std::unique_ptr<TZynDatabase> db;
    TTextStore texts;
    TLanguage language{ResourcesDir()};
    TPersonalWords words;
    LanguageTexts keys;
};

std::unique_ptr<LanguageData> LoadLanguage(std::vector<std::string>& args) {
    const std::string asked = TakeOption(args, "--language").value_or("UK");
    const std::optional<std::string> delivered = DeliveredLanguage(asked);
    if (!delivered) {
        std::string upper = asked;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        throw OptionError{"--language: no language \"" + upper + "\" is delivered (UK, DK)"};
    }
    const std::string& code = *delivered;
    auto data = std::make_unique<LanguageData>();
    data->db = TZynDatabase::Open(ResourcePath(kSeedFileName));
    data->texts = TTextStore::Load(*data->db, code);
    data->language.SetCountry(code);
    data->language.SetActive(true);
    data->words = TPersonalWords::FromLanguage(data->language);
    data->keys.Open(ResourcesDir(), code);
    return data;
}

// "--sex M|F" within each person's options (before and after "--with").
struct Sexes {
    std::optional<std::string> one, two;
};

Sexes TakeSexes(std::vector<std::string>& args) {
    const auto with = std::find(args.begin(), args.end(), std::string("--with"));
    std::vector<std::string> first(args.begin(), with), second;
    if (with != args.end()) second.assign(with + 1, args.end());
    Sexes s{TakeOption(first, "--sex"), TakeOption(second, "--sex")};
    for (const auto& value : {s.one, s.two}) {
        if (value && *value != "M" && *value != "F")
            throw OptionError{"--sex: give M or F, not \"" + *value + "\""};
    }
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
    const Sexes sexes = TakeSexes(args);
    if (auto exit = castPair(args, c1, c2, command, usage)) return exit;
    if (sexes.one) c1.SetSex(*sexes.one);
    if (sexes.two) c2.SetSex(*sexes.two);
    return std::nullopt;
}

std::string ParagraphText(const TParagraph& p) {
    return p.heading.empty() ? p.text : p.heading + "\n" + p.text;
}

nlohmann::ordered_json ParagraphsJson(const TPane& pane) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TParagraph& p : pane.paragraphs) list.push_back(ParagraphText(p));
    return list;
}

// Writes the whole text to standard output; a failed write is an error.
int Emit(const std::string& text) {
    Output out(stdout);
    out.Write(text);
    if (out.Flush()) return 0;
    std::cerr << "zyn-cli: cannot write the output: " << out.Error() << "\n";
    return 1;
}

int Report(const OptionError& e) {
    std::cerr << "zyn-cli: " << e.message << "\n";
    return kBadInput;
}

} // namespace

int RunEntries(std::vector<std::string> args, const PairCaster& castPair) {
    try {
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
        const THoroscopeFacts f1(c1), f2(c2);
        const TChartPair pair{&f1, &f2};
        const TInterpreter interp(data->texts, data->words, &data->keys);
        const TEntryList list = interp.BuildEntries(pair);

        if (json) {
            nlohmann::ordered_json sections = nlohmann::ordered_json::array();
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
            out << (s > 1 ? "\n" : "") << s << " " << interp.SectionName(s) << "\n";
            const std::size_t start = list.SectionStart(s);
            for (std::size_t i = start; i < start + list.Count(s); ++i) {
                const TEntry& e = list[i];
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
        const bool json = TakeFlag(args, "--json");
        const auto owner = TakeOption(args, "--for");
        if (!owner || (*owner != "1" && *owner != "2"))
            throw OptionError{"--for: give 1 or 2, the person the text is about"};
        if (args.empty() || args[0].rfind("-", 0) == 0)
            throw OptionError{"text: give the code first: zyn-cli text CODE --for 1|2 ..."};
        const std::string code = args[0];
        args.erase(args.begin());
        const auto data = LoadLanguage(args);
        if (auto exit = CastWithSexes(castPair, args, c1, c2, "text", kHelp)) return *exit;
        const THoroscopeFacts f1(c1), f2(c2);
        const TChartPair pair{&f1, &f2};
        const TInterpreter interp(data->texts, data->words, &data->keys);
        const TEntry entry{*owner == "1" ? 1 : 2, code};
        const TComposedEntry text = interp.Compose(pair, entry);
        if (!text.found) {
            std::cerr << "zyn-cli: no interpretation text \"" << code << "\" in language "
                      << data->words.language << "\n";
            return kBadInput;
        }
        const std::string title = interp.Subtitle(pair, entry);
        if (json) {
            nlohmann::ordered_json j;
            j["title"] = title;
            j["keywords"] = text.keywords;
            j["paragraphs"] = ParagraphsJson(text.own);
            j["partner_paragraphs"] = ParagraphsJson(text.partner);
            j["mutual"] = {{"caption", text.mutualCaption},
                           {"paragraphs", ParagraphsJson(text.mutual)}};
            return Emit(j.dump(2) + "\n");
        }
        std::string out = title + "\n";
        if (!text.keywords.empty())
            out += data->words.Token(kKeywordLabel) + " " + text.keywords + "\n";
        out += "\n" + text.own.PlainText() + "\n";
        if (!text.partner.Empty()) {
            const TChartFacts& partner = *pair.Partner(entry.owner);
            out += "\n" + partner.Person().firstName + ":\n\n" + text.partner.PlainText() + "\n";
        }
        if (!text.mutual.Empty())
            out += "\n" + text.mutualCaption + ":\n\n" + text.mutual.PlainText() + "\n";
        return Emit(out);
    } catch (const OptionError& e) {
        return Report(e);
    }
}

} // namespace zyn::cli
