// Charts with exactly the answers a test gives them, and a small text store.
#pragma once

#include "interp/chartfacts.h"
#include "interp/compose.h"
#include "interp/entrylist.h"
#include "interp/personalise.h"
#include "interp/textstore.h"

#include <map>
#include <ostream>
#include <string>
#include <utility>

namespace zyn::interp::test {

class FakeChart : public TChartFacts {
public:
    TPerson person{"Tom", "Smith", "M"};
    FakeChart* partner = nullptr;
    std::map<std::string, std::string> signs, houses, partnerHouses;
    std::string ruler = "VE";
    // Aspects within the chart, keyed "SU|MO" as recorded (first point first).
    std::map<std::string, Harmony> natal;
    // Contacts of this chart's point (first) with the partner's (second).
    std::map<std::string, Harmony> contacts;
    // 'X' or 'Z' for "own|other"; 'X' when not given.
    std::map<std::string, char> order;

    TPerson Person() const override { return person; }
    bool HasPartner() const override { return partner != nullptr; }
    std::string SignCodeOf(std::string_view p) const override {
        return Get(signs, Resolve(p), "AR");
    }
    std::string HouseCodeOf(std::string_view p) const override {
        return Get(houses, Resolve(p), "01");
    }
    std::string PartnerHouseCodeOf(std::string_view p) const override {
        return partner == nullptr ? "99" : Get(partnerHouses, Resolve(p), "01");
    }
    std::string DescendantRuler() const override { return ruler; }
    Harmony AspectHarmony(std::string_view a, std::string_view b) const override {
        if (partner == nullptr) return Harmony::Unknown;
        const auto it = natal.find(Key(Resolve(a), Resolve(b)));
        return it == natal.end() ? Harmony::Unknown : it->second;
    }
    Harmony InterAspectHarmony(std::string_view a, std::string_view b) const override {
        if (partner == nullptr) return Harmony::Unknown;
        const auto it = contacts.find(Key(Resolve(a), std::string(b)));
        return it == contacts.end() ? Harmony::Unknown : it->second;
    }
    char PositionOrder(std::string_view a, std::string_view b) const override {
        if (partner == nullptr) return 'U';
        const auto it = order.find(Key(std::string(a), std::string(b)));
        return it == order.end() ? 'X' : it->second;
    }

    // A contact between this chart's a and the partner's b, known to both.
    void Contact(const std::string& a, Harmony h, const std::string& b) {
        contacts[Key(a, b)] = h;
        if (partner != nullptr) partner->contacts[Key(b, a)] = h;
    }

    static std::string Key(const std::string& a, const std::string& b) { return a + "|" + b; }

private:
    std::string Resolve(std::string_view p) const { return p == "DR" ? ruler : std::string(p); }
    static std::string Get(const std::map<std::string, std::string>& m, const std::string& k,
                           const char* def) {
        const auto it = m.find(k);
        return it == m.end() ? def : it->second;
    }
};

inline void PrintTo(const TParagraph& p, std::ostream* os) {
    *os << "{\"" << p.heading << "\", \"" << p.text << "\"}";
}

// Tom (male) and Anna (female), linked.
struct FakePair {
    FakeChart one, two;
    FakePair() {
        two.person = {"Anna", "Berg", "F"};
        one.partner = &two;
        two.partner = &one;
    }
    TChartPair Pair() const { return {&one, &two}; }
};

// English pronouns and the possessive ending, as the token file has them.
inline TPersonalWords EnglishWords(std::string language = "UK") {
    return {std::move(language),
            TokenTable::Parse("946=Mutual Contact\n953=He\n954=he\n955=She\n956=she\n957=Him\n"
                              "958=him\n959=Her\n960=her\n961=His\n962=his\n963=Her\n964=her\n"
                              "965=Himself\n966=himself\n967=Herself\n968=herself\n969='s\n"
                              "1101=dela\n1102=Dela\n1103=Dele\n1104=dele\n"
                              "1229=General Background\n1230=Soul Mate\n1231=Love And Sex\n"
                              "1232=Other Issues\n",
                              "test tokens")};
}

inline TTextStore StoreOf(std::initializer_list<TTextRecord> records) {
    return TTextStore(std::vector<TTextRecord>(records));
}

// A store of records that merely exist: each text is its own code.
inline TTextStore StoreOfCodes(std::initializer_list<const char*> codes) {
    TTextStore store;
    for (const char* c : codes) store.Add({c, "", "", c});
    return store;
}

} // namespace zyn::interp::test
