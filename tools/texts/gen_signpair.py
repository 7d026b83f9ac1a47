#!/usr/bin/env python3
"""Writes the texts for the same point of both partners by sign
(PP + sign + "/" + PP + sign) from hand-written tables.

Usage: gen_signpair.py [--language UK|DK] OUT.txt

UK (the default) uses the tables below; DK the Danish tables and sentence
building of signpair_dk.py, which share the pairing rules of this file.

One text per unordered pair of signs, stored with the earlier sign of the
zodiac first: the program looks a pair up in both orders (with the persons
exchanged). A text joins: what each sign means for the point (STYLE and DETAIL; for the
same sign also what doubling it brings, DOUBLE), how signs that far apart meet
(RELATION, several wordings chosen by the pair so that pairs sharing a sign
read differently) and a point-specific note on that kind of pairing (ADVICE).
"""

from __future__ import annotations

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import signpair_dk  # noqa: E402

SIGNS = ["AR", "TA", "GE", "CN", "LE", "VI", "LI", "SC", "SG", "CP", "AQ", "PI"]
SIGN_NAMES = ["Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio",
              "Sagittarius", "Capricorn", "Aquarius", "Pisces"]
ELEMENT = "FEAW" * 3  # Aries fire, Taurus earth, Gemini air, Cancer water ...

POINTS = {
    "SU": ("Sun", "Suns"),
    "MO": ("Moon", "Moons"),
    "ME": ("Mercury", "Mercuries"),
    "VE": ("Venus", "Venuses"),
    "MA": ("Mars", "Mars positions"),
    "JU": ("Jupiter", "Jupiters"),
    "SA": ("Saturn", "Saturns"),
    "DR": ("Descendant's ruler", "Descendant rulers"),
    "DS": ("Descendant", "Descendants"),
    "MC": ("Midheaven", "Midheavens"),
}

# What the sign means for the point: a phrase completing "%X ...".
STYLE = {
    "SU": ["shines through courage, initiative and a love of challenge",
           "shines through patience, loyalty and a feel for lasting value",
           "shines through curiosity, wit and a restless, lively mind",
           "shines through care, loyalty to family and a long memory",
           "shines through warmth, generosity and creative pride",
           "shines through usefulness, modesty and attention to detail",
           "shines through tact, fairness and a gift for partnership",
           "shines through intensity, depth and unshakeable loyalty",
           "shines through optimism, adventure and a search for meaning",
           "shines through ambition, responsibility and quiet endurance",
           "shines through independence, originality and friendship",
           "shines through compassion, imagination and sensitivity"],
    "MO": ["needs action, honesty and a quick release of feeling",
           "needs calm, comfort and a settled routine",
           "needs conversation, variety and room to talk feelings through",
           "needs a warm home, closeness and reassurance",
           "needs affection shown openly and heartfelt appreciation",
           "needs order, usefulness and a quiet, tidy life",
           "needs harmony, companionship and gentle manners",
           "needs total trust, privacy and emotional depth",
           "needs freedom, humour and something to look forward to",
           "needs stability, respect and a sense of control",
           "needs space, friendship and emotional independence",
           "needs gentleness, retreat and compassionate understanding"],
    "ME": ["thinks fast and speaks frankly",
           "thinks slowly, soundly and practically",
           "thinks in many directions at once and loves to chat",
           "thinks with feeling and remembers every word",
           "thinks in broad strokes and speaks with conviction",
           "thinks precisely and notices every detail",
           "thinks in balanced terms and speaks diplomatically",
           "thinks searchingly and keeps counsel",
           "thinks in big pictures and speaks candidly",
           "thinks realistically and chooses words with care",
           "thinks originally and enjoys debate among equals",
           "thinks in images and understands by intuition"],
    "VE": ["loves boldly, openly and with a taste for the chase",
           "loves steadily, sensually and faithfully",
           "loves playfully, with words, wit and variety",
           "loves tenderly, protectively and with devotion to home",
           "loves generously, romantically and with style",
           "loves modestly, through attentive care and kept promises",
           "loves graciously, with a fine sense of harmony and fairness",
           "loves intensely, totally and possessively",
           "loves freely, with humour and a spirit of adventure",
           "loves seriously, cautiously and for the long term",
           "loves as a friend, with tolerance and independence",
           "loves romantically, selflessly and with compassion"],
    "MA": ["acts on impulse, with fiery directness",
           "acts slowly but with great staying power",
           "acts quickly and versatilely, sparring with words",
           "acts from feeling and fights for loved ones",
           "acts with confidence, pride and a flair for leadership",
           "acts methodically and skilfully",
           "acts through cooperation and charm",
           "acts with concentrated, strategic intensity",
           "acts on enthusiasm and ideals",
           "acts with discipline and long-term ambition",
           "acts independently and for a cause",
           "acts gently, intuitively and indirectly"],
    "JU": ["grows by daring and pioneering",
           "grows by steady effort and simple enjoyment",
           "grows through learning and many contacts",
           "grows through caring and belonging",
           "grows through generosity and creative self-expression",
           "grows through useful work and improvement",
           "grows through partnership and fair dealing",
           "grows through depth and transformation",
           "grows through travel, study and faith",
           "grows through patience and earned success",
           "grows through friendship, tolerance and ideals",
           "grows through compassion and imagination"],
    "SA": ["learns to master impatience and act with discipline",
           "learns to build security slowly and to let go of fear of scarcity",
           "learns to think carefully and speak responsibly",
           "learns to guard and then to share tender feelings",
           "learns to earn confidence rather than demand applause",
           "learns to keep high standards without harsh self-criticism",
           "learns to honour commitments and to relate as an equal",
           "learns to trust slowly and to endure",
           "learns to ground beliefs in experience",
           "learns to carry responsibility and to rest as well",
           "learns to combine principle with loyalty",
           "learns to give compassion a clear shape"],
    "DR": ["finds partnership through shared action and challenge",
           "finds partnership through security and shared comfort",
           "finds partnership through conversation and shared interests",
           "finds partnership through home, family and emotional safety",
           "finds partnership through warmth, romance and pride",
           "finds partnership through practical help and daily care",
           "finds partnership through grace, fairness and harmony",
           "finds partnership through intensity and deep loyalty",
           "finds partnership through adventure and shared beliefs",
           "finds partnership through commitment and lasting structure",
           "finds partnership through friendship and freedom",
           "finds partnership through compassion and romance"],
    "DS": ["seeks a partner who is brave, direct and decisive",
           "seeks a partner who is calm, steady and sensual",
           "seeks a partner who is witty, curious and talkative",
           "seeks a partner who is warm, caring and protective",
           "seeks a partner who is confident, generous and proud",
           "seeks a partner who is practical, helpful and reliable",
           "seeks a partner who is charming, fair and diplomatic",
           "seeks a partner who is passionate, deep and loyal",
           "seeks a partner who is adventurous, wise and free",
           "seeks a partner who is mature, responsible and committed",
           "seeks a partner who is original, independent and friendly",
           "seeks a partner who is gentle, imaginative and compassionate"],
    "MC": ["aims to lead and to pioneer",
           "aims to build lasting value and security",
           "aims to communicate, teach or connect",
           "aims to care, protect and build a home",
           "aims to create and to be recognised",
           "aims to serve, heal or perfect",
           "aims to bring people together and to create beauty",
           "aims to investigate, transform and hold power",
           "aims to explore, teach and inspire",
           "aims to achieve authority and lasting success",
           "aims to innovate and to serve the community",
           "aims to help, to heal or to create from imagination"],
}

# A second, sign-specific sentence on the point in a relationship.
DETAIL = {
    "SU": ["An Aries Sun wants to be first and admired for daring.",
           "A Taurus Sun wants a life that can be held, tasted and kept.",
           "A Gemini Sun wants news, company and a new question every day.",
           "A Cancer Sun wants to belong and to protect its own.",
           "A Leo Sun wants to create, to celebrate and to be seen doing it.",
           "A Virgo Sun wants to be useful and to get the details right.",
           "A Libra Sun wants a partner by its side and peace in the room.",
           "A Scorpio Sun wants the whole truth and nothing half-hearted.",
           "A Sagittarius Sun wants open roads, big ideas and honest laughter.",
           "A Capricorn Sun wants to climb, to build and to be respected for it.",
           "An Aquarius Sun wants to be itself, among friends and causes it believes in.",
           "A Pisces Sun wants to dream, to help and to feel part of something larger."],
    "MO": ["When upset, an Aries Moon flares up and then forgets.",
           "When upset, a Taurus Moon goes quiet and holds on.",
           "When upset, a Gemini Moon talks, jokes or changes the subject.",
           "When upset, a Cancer Moon retreats into its shell until coaxed out.",
           "When upset, a Leo Moon wants its hurt pride soothed with attention.",
           "When upset, a Virgo Moon tidies, worries and makes lists.",
           "When upset, a Libra Moon smooths things over and hides its own feelings.",
           "When upset, a Scorpio Moon goes silent and remembers for a long time.",
           "When upset, a Sagittarius Moon goes for a walk and looks for the bright side.",
           "When upset, a Capricorn Moon works harder and keeps a stiff upper lip.",
           "When upset, an Aquarius Moon steps back and analyses.",
           "When upset, a Pisces Moon drifts away, to music, sleep or solitude."],
    "ME": ["An Aries Mercury interrupts, decides and moves on.",
           "A Taurus Mercury takes its time and rarely changes its mind.",
           "A Gemini Mercury jumps between topics and collects facts.",
           "A Cancer Mercury listens for the feeling behind the words.",
           "A Leo Mercury tells a good story and likes an attentive audience.",
           "A Virgo Mercury corrects, improves and checks the small print.",
           "A Libra Mercury sees both sides and weighs them politely.",
           "A Scorpio Mercury asks the question no one else dares to ask.",
           "A Sagittarius Mercury philosophises and exaggerates for effect.",
           "A Capricorn Mercury plans ahead and speaks only when sure.",
           "An Aquarius Mercury argues on principle and enjoys being contrary.",
           "A Pisces Mercury hints, wanders and grasps the unsaid."],
    "VE": ["An Aries Venus falls fast and shows it the same day.",
           "A Taurus Venus shows love with touch, food and loyalty over years.",
           "A Gemini Venus courts with messages, jokes and bright conversation.",
           "A Cancer Venus cooks, remembers anniversaries and keeps the photos.",
           "A Leo Venus gives roses, compliments and undivided attention.",
           "A Virgo Venus fixes the leaking tap and calls that romance.",
           "A Libra Venus sets the table beautifully and hates a quarrel.",
           "A Scorpio Venus wants all of the beloved, body and soul.",
           "A Sagittarius Venus books the trip and refuses to be caged.",
           "A Capricorn Venus proves love by staying, year after year.",
           "An Aquarius Venus wants friendship first and keeps its own space.",
           "A Pisces Venus writes poems and forgives almost anything."],
    "MA": ["Aries Mars wants action now and fights in the open.",
           "Taurus Mars will not be rushed, and once roused will not let go.",
           "Gemini Mars argues cleverly and scatters its energy.",
           "Cancer Mars defends the home and may sulk rather than shout.",
           "Leo Mars wants to lead and to be admired for its courage.",
           "Virgo Mars works hard and shows irritation through criticism.",
           "Libra Mars seeks agreement and dislikes open confrontation.",
           "Scorpio Mars plans, waits and never forgets a slight.",
           "Sagittarius Mars charges after ideals and new horizons.",
           "Capricorn Mars climbs patiently and keeps its temper cold.",
           "Aquarius Mars rebels against rules it did not choose.",
           "Pisces Mars goes round obstacles rather than through them."],
    "JU": ["Jupiter in Aries believes fortune favours the brave.",
           "Jupiter in Taurus believes in good food, good land and patience.",
           "Jupiter in Gemini believes there is always more to learn.",
           "Jupiter in Cancer believes a full table is a blessing.",
           "Jupiter in Leo believes life should be celebrated generously.",
           "Jupiter in Virgo believes in honest work and small improvements.",
           "Jupiter in Libra believes everything is better shared.",
           "Jupiter in Scorpio believes real wealth lies in depth.",
           "Jupiter in Sagittarius believes the truth lies over the next hill.",
           "Jupiter in Capricorn believes success must be earned.",
           "Jupiter in Aquarius believes in people and in the future.",
           "Jupiter in Pisces believes in grace and in helping strangers."],
    "SA": ["Saturn in Aries fears dependence and tests its own courage.",
           "Saturn in Taurus fears loss and saves for a rainy day.",
           "Saturn in Gemini fears sounding foolish and studies hard.",
           "Saturn in Cancer fears emotional exposure and builds walls.",
           "Saturn in Leo fears being unloved and works for approval.",
           "Saturn in Virgo fears mistakes and checks everything twice.",
           "Saturn in Libra fears unfairness and keeps its promises.",
           "Saturn in Scorpio fears betrayal and trusts slowly.",
           "Saturn in Sagittarius fears meaninglessness and questions every creed.",
           "Saturn in Capricorn fears failure and carries heavy loads.",
           "Saturn in Aquarius fears conformity and disciplines its freedom.",
           "Saturn in Pisces fears chaos and learns to set limits."],
    "DR": ["With the ruler in Aries, love often begins with a challenge or a contest.",
           "With the ruler in Taurus, love is built slowly on comfort and reliability.",
           "With the ruler in Gemini, love begins with a clever remark and a long talk.",
           "With the ruler in Cancer, a partner is chosen as family.",
           "With the ruler in Leo, a partner should make life feel like a celebration.",
           "With the ruler in Virgo, a partner proves love by being dependable.",
           "With the ruler in Libra, fairness and good manners decide everything.",
           "With the ruler in Scorpio, partnership is a bond for life or nothing.",
           "With the ruler in Sagittarius, a partner must also be a fellow traveller.",
           "With the ruler in Capricorn, partnership is a serious, long-term project.",
           "With the ruler in Aquarius, a partner must first be a friend.",
           "With the ruler in Pisces, partnership is a dream that asks for clear eyes."],
    "DS": ["An Aries Descendant is drawn to fire it has not yet claimed in itself.",
           "A Taurus Descendant longs for the calm it rarely finds alone.",
           "A Gemini Descendant needs a partner who makes it think again.",
           "A Cancer Descendant wants the tenderness it hides behind competence.",
           "A Leo Descendant admires the confidence it is still growing into.",
           "A Virgo Descendant needs a partner who keeps its dreams on the ground.",
           "A Libra Descendant seeks the grace that balances its own directness.",
           "A Scorpio Descendant is pulled towards depths it avoids on its own.",
           "A Sagittarius Descendant looks for the wisdom beyond its own curiosity.",
           "A Capricorn Descendant seeks the strength that steadies its sensitivity.",
           "An Aquarius Descendant needs the freedom its warm heart forgets to take.",
           "A Pisces Descendant longs for the compassion behind its critical eye."],
    "MC": ["An Aries Midheaven wants to be first in its field.",
           "A Taurus Midheaven wants work that builds something solid.",
           "A Gemini Midheaven wants work full of contact and words.",
           "A Cancer Midheaven wants a life's work that cares for others.",
           "A Leo Midheaven wants a stage and recognition.",
           "A Virgo Midheaven wants a craft done to perfection.",
           "A Libra Midheaven wants harmony, beauty and cooperation at work.",
           "A Scorpio Midheaven wants influence and depth.",
           "A Sagittarius Midheaven wants a calling with meaning and scope.",
           "A Capricorn Midheaven wants authority and lasting achievement.",
           "An Aquarius Midheaven wants to change how things are done.",
           "A Pisces Midheaven wants to serve a vision or an ideal."],
}

# How signs a given distance apart meet; several wordings per distance, the
# one used chosen from the pair so that neighbouring pairs read differently.
RELATION = {
    0: ["Sharing one sign and the element of {e1}, your {pl} speak the same language: you understand each other's way at once, and you may also share the same blind spots."],
    1: ["Neighbouring signs of {e1} and {e2} are very different in spirit although they sit side by side, so your {pl} may puzzle each other at first and then fill each other's gaps.",
        "Adjacent signs rarely feel alike, and your {pl} show two quite separate approaches that can supplement each other once you stop expecting sameness.",
        "With your {pl} in signs next to each other, one of you tends to pick up where the other leaves off, a quiet, complementary link."],
    2: ["Signs two apart form a friendly sextile, {e1} with {e2}, and your {pl} get on easily, with enough difference to keep things interesting.",
        "Your {pl} stand in sextile signs of {e1} and {e2}: compatible, sociable and ready to cooperate when you both make the effort.",
        "A sextile between {e1} and {e2} links your {pl} with a light, companionable harmony that grows with shared activity."],
    3: ["Your {pl} stand in square signs, {e1} against {e2}, which breeds friction and energy in equal measure; you challenge each other to act differently.",
        "Signs three apart are in square, so your {pl}, one in {e1} and one in {e2}, want different things at the same time, and negotiation is part of daily life.",
        "The square between the signs of your {pl} is a spur: irritating at times, yet the source of much growth and excitement.",
        "With your {pl} in squaring signs, each of you tests the other's approach, and the relationship stays lively and demanding."],
    4: ["Your {pl} stand in trine signs, both of {e1}, which gives natural ease and understanding.",
        "Signs four apart share their element, here {e1}, so your {pl} flow together without effort, sometimes so easily that you take it for granted.",
        "A trine of {e1} signs links your {pl}, bringing comfort and mutual recognition, a warm current that supports everything else."],
    5: ["Signs five apart have little in common, so your {pl} must adjust to each other, a quincunx that asks for patience and curiosity.",
        "Your {pl} stand in quincunx signs, {e1} and {e2}, which share neither element nor mode, and understanding grows through deliberate effort.",
        "The signs of your {pl} are an awkward five apart: each of you has to learn a foreign approach, and that learning can be enriching."],
    6: ["Your {pl} stand in opposite signs, {e1} facing {e2}, a strong attraction of complementary qualities: each of you has what the other lacks, and balance is the lesson."],
}
RELATION_VARIANTS = {0: 1, 1: 3, 2: 3, 3: 4, 4: 3, 5: 3, 6: 1}

ELEMENT_NAMES = {"F": "fire", "E": "earth", "A": "air", "W": "water"}

# A note on the point for harmonious (same or friendly elements), tense
# (square, opposition) and unrelated (neighbouring, quincunx) pairings, in a
# few wordings each that the pairs of that kind take in turn, so that no
# wording stands in more than twelve records.
# Two people with the point in the same sign: what doubling that sign brings.
DOUBLE = [
    "Two Aries natures together are quick, brave and frank, and sometimes race each other.",
    "Two Taurus natures together are patient and loyal, and equally hard to move.",
    "Two Gemini natures together never run out of talk, though neither may want to settle.",
    "Two Cancer natures together build a snug nest and may sulk in the same corner.",
    "Two Leo natures together are warm and proud, and each wants a turn in the spotlight.",
    "Two Virgo natures together are careful and helpful, and may polish each other too hard.",
    "Two Libra natures together are gracious and fair, and may wait for the other to decide.",
    "Two Scorpio natures together are deep and loyal, and each guards a locked drawer.",
    "Two Sagittarius natures together are cheerful explorers who may forget the washing-up.",
    "Two Capricorn natures together are steady builders who need reminding to play.",
    "Two Aquarius natures together are friends and free spirits who may forget to cuddle.",
    "Two Pisces natures together share dreams and sympathy, and need someone to hold the map.",
]

ADVICE = {
    "SU": [
        ["Your aims support each other, so you can pursue them side by side.",
         "You can recognise each other's purpose and back it without losing your own.",
         "Your ways of shining suit each other, and each can be proud of the other."],
        ["Give each other room to shine rather than competing for the light.",
         "When your wills collide, name the shared goal before arguing about the way."],
        ["Take an interest in what drives the other and you will both feel respected.",
         "Ask what makes the other proud; the answer is rarely what you would guess."],
    ],
    "MO": [
        ["Daily life and home come easily, and you comfort each other well.",
         "You sense each other's moods readily and can settle each other quickly.",
         "Your habits of comfort are alike, so a shared home grows without much discussion."],
        ["Talk about what makes each of you feel safe; your needs differ and both are valid.",
         "When moods clash, comfort first and discuss later."],
        ["Learn each other's ways of seeking comfort and respect them, even when they are unfamiliar.",
         "What soothes one of you may not soothe the other; ask rather than assume."],
    ],
    "ME": [
        ["Conversation flows, and you can plan and decide together with ease.",
         "You follow each other's train of thought and rarely need to explain twice.",
         "Your minds work at a similar pace, which makes shared plans quick to settle."],
        ["Debate can be stimulating; listen fully before answering.",
         "Keep arguments about ideas, and a difference of view can sharpen you both."],
        ["Translate for each other: say what you mean plainly and ask what the other means.",
         "Check that a message has landed before assuming it was understood."],
    ],
    "VE": [
        ["Your tastes and ways of showing love fit well together.",
         "You enjoy similar pleasures, and small gifts and gestures find their mark.",
         "Your ideas of romance agree, so courtship between you can be simple and sweet."],
        ["Learn the other's language of love, and affection will not go astray.",
         "Tastes may clash, so take turns choosing the evening, the décor and the holiday."],
        ["Show love in the other's way as well as your own.",
         "Notice which gestures please the other, and repeat them often."],
    ],
    "MA": [
        ["You make a good team, and your energies and desires mesh.",
         "You like a similar pace, so shared sport, work and play come naturally.",
         "Your ways of going after things fit, and desire between you is straightforward."],
        ["Agree on fair rules for conflict, and channel the heat into shared projects.",
         "Let anger be said and finished, and turn rivalry into friendly competition."],
        ["Find a shared rhythm for action; one pace does not suit you both.",
         "Learn what spurs the other on, and what only irritates."],
    ],
    "JU": [
        ["You share a similar faith and generosity, and you encourage each other.",
         "Your hopes point the same way, and together you widen each other's world.",
         "You share a sense of what makes life meaningful, and travel or study together rewards you both."],
        ["Respect each other's beliefs; your ways of growing differ.",
         "Where your convictions clash, argue about them with humour and without preaching."],
        ["You may value different things; tolerance keeps the goodwill flowing.",
         "Share the books, places and people that inspire you, and let the other's world enlarge yours."],
    ],
    "SA": [
        ["You share a sense of duty and can build something lasting together.",
         "You take commitments equally seriously, which makes trust grow steadily.",
         "Your sense of timing and caution agree, so long-term plans are easy to share."],
        ["Your fears and duties differ; shoulder them together rather than against each other.",
         "Where one of you sees a duty and the other a burden, talk it through before resentment sets in."],
        ["Accept that each of you carries responsibility in a different way.",
         "Ask what the other fears most, and you will understand their caution."],
    ],
    "DR": [
        ["What each of you seeks in partnership fits well with the other.",
         "Your hopes for partnership meet, which makes it easy to agree on how you live together.",
         "You look for similar things in love, so expectations rarely take you by surprise."],
        ["Your ideas of partnership differ; discuss openly what each of you hopes for.",
         "Say what a good relationship looks like to you, and listen to the other's picture."],
        ["Each of you looks for something different in a partner; curiosity bridges the gap.",
         "Compare what you each expect from a partner; the differences need not divide you."],
    ],
    "DS": [
        ["The partners you seek are of a similar kind, so your ideals of partnership agree.",
         "You are drawn to similar qualities, and each can recognise the other's longing.",
         "What you look for in a partner is familiar to the other, which makes expectations easy to share."],
        ["You seek very different qualities in a partner; each of you can learn from the other's ideal.",
         "Your ideals of a partner pull in different directions; name them and find where they meet."],
        ["Your ideals of partnership differ widely, which invites you to create your own.",
         "Ask what each of you found missing in earlier partners; the answers show where you can meet."],
    ],
    "MC": [
        ["Your aims in life support each other.",
         "Your ambitions point in compatible directions, and each can help the other's career.",
         "You agree on what success looks like, so joint plans for home and work come together well."],
        ["Your ambitions may compete; shared planning prevents rivalry.",
         "Plan careers side by side, so that one's rise does not come at the other's cost."],
        ["Your aims lie in different fields; respect them and support each other.",
         "Take an interest in the other's field, even when it is far from your own."],
    ],
}


def kind(distance: int) -> int:
    if distance in (0, 2, 4):
        return 0  # same or friendly element
    if distance in (3, 6):
        return 1
    return 2


def advice_variant(i: int, j: int, variants: int) -> int:
    """The ADVICE wording of the pair (i, j): the pairs of one kind take the
    wordings in turn, so each wording stands in an equal share of them."""
    k = kind(min((j - i) % 12, (i - j) % 12))
    rank = sum(1 for a in range(12) for b in range(a, 12)
               if (a, b) < (i, j) and kind(min((b - a) % 12, (a - b) % 12)) == k)
    return rank % variants


def text(point: str, i: int, j: int, language: str = "UK") -> tuple[str, str, str]:
    distance = min((j - i) % 12, (i - j) % 12)
    variants = RELATION_VARIANTS[distance]
    k = kind(distance)
    if language == "DK":
        advice = signpair_dk.ADVICE[point][k]
        return signpair_dk.text(point, i, j, (ELEMENT[i], ELEMENT[j]), distance,
                                (i + j) % variants, k, advice_variant(i, j, len(advice)))
    name, plural = POINTS[point]
    s1, s2 = SIGN_NAMES[i], SIGN_NAMES[j]
    e1, e2 = ELEMENT_NAMES[ELEMENT[i]], ELEMENT_NAMES[ELEMENT[j]]
    relation = RELATION[distance][(i + j) % variants].format(pl=plural, e1=e1, e2=e2)
    style1, style2 = STYLE[point][i], STYLE[point][j]
    if point == "DR":
        opening = (f"The ruler of %X5 Descendant is in {s1}, as is that of %Z5." if i == j
                   else f"Descendant rulers: %X5 in {s1}, %Z5 in {s2}.")
        mtitle = f"Descendant rulers: %X in {s1}, %Z in {s2}"
    else:
        opening = (f"%X and %Z both have {name} in {s1}." if i == j
                   else f"{name} in {s1} for %X, in {s2} for %Z.")
        mtitle = f"{name}: %X in {s1}, %Z in {s2}"
    if i == j:
        styles = f"Each of you {style1}. {DETAIL[point][i]} {DOUBLE[i]}"
    else:
        styles = (f"%X {style1}. {DETAIL[point][i]} %Z {style2}. {DETAIL[point][j]}")
    advice = ADVICE[point][k]
    body = " ".join([opening, styles, relation, advice[advice_variant(i, j, len(advice))]])
    title = f"{name} in {s1} and {s2}" if i != j else f"{name} in {s1} for both"
    return mtitle, title, body


def main(argv: list[str]) -> int:
    args = argv[1:]
    language = "UK"
    if args[:1] == ["--language"] and len(args) >= 2:
        language = args[1].upper()
        args = args[2:]
    if len(args) != 1 or language not in ("UK", "DK"):
        print("usage: gen_signpair.py [--language UK|DK] OUT.txt", file=sys.stderr)
        return 2
    out = ["# The same point of both partners by sign (PPSS/PPSS), earlier sign first.",
           "# Generated by tools/texts/gen_signpair.py: edit the tables there and",
           "# regenerate.", ""]
    if language == "DK":
        out = list(signpair_dk.HEADER)
    for point in POINTS:
        for i in range(12):
            for j in range(i, 12):
                mtitle, title, body = text(point, i, j, language)
                out.append(f"=== {point}{SIGNS[i]}/{point}{SIGNS[j]}\nMTitle: {mtitle}\n"
                           f"Title: {title}\n{body}\n")
    with open(args[0], "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
