#!/usr/bin/env python3
"""Writes the element and modality texts for both partners (X + letter + band
+ "Z" + band) from two hand-written tables: what the partner's band means for
each element or mode, and what the difference between the two bands means.

Usage: gen_balancepair.py [--language UK|DK] OUT.txt

UK (the default) uses the tables below, DK those of balancepair_dk.py.

Every text joins a few words on the subject's own level and the partner's
level in one sentence, which is the record's own, and adds one on the gap
between them; any two codes differ in at least two of the three parts, so no
text repeats another.
"""

from __future__ import annotations

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import balancepair_dk  # noqa: E402

BANDS = "ABCDE"  # A strongest
NAMES = {"F": "fire", "E": "earth", "A": "air", "W": "water",
         "C": "the cardinal mode", "S": "the fixed mode", "M": "the mutable mode"}

# The partner's (%Z) level, strongest first.
PARTNER = {
    "F": ["%Z is full of fire: eager, daring and quick to kindle enthusiasm.",
          "%Z has plenty of fire, with a ready warmth and a taste for initiative.",
          "%Z has a moderate share of fire, enough spark to act when it matters.",
          "%Z has little fire and tends to wait, weigh and hold back before acting.",
          "%Z has hardly any fire and prefers calm, measured ways to bold gestures."],
    "E": ["%Z is deeply earthy: practical, patient and anchored in the tangible.",
          "%Z has a good deal of earth and brings common sense and steadiness.",
          "%Z has a moderate share of earth, practical without being tied to routine.",
          "%Z has little earth and finds budgets, schedules and chores a burden.",
          "%Z has hardly any earth and lives more in ideas, feelings or action than in practical matters."],
    "A": ["%Z is strongly airy: talkative, curious and always full of ideas.",
          "%Z has plenty of air, enjoying conversation, company and new thoughts.",
          "%Z has a moderate share of air and can discuss things without losing touch with feeling.",
          "%Z has little air and is more at home with deeds or feelings than with debate.",
          "%Z has hardly any air and may find abstract talk or small talk tiring."],
    "W": ["%Z is deeply watery: sensitive, intuitive and led by feeling.",
          "%Z has plenty of water and responds to moods and needs with empathy.",
          "%Z has a moderate share of water, feeling deeply without being swept away.",
          "%Z has little water and keeps feelings at a distance or deals with them practically.",
          "%Z has hardly any water and may find strong emotions puzzling or uncomfortable."],
    "C": ["%Z is strongly cardinal, a born initiator who likes to set things in motion.",
          "%Z is clearly cardinal and often takes the first step.",
          "%Z has a moderate cardinal streak and starts things when there is a reason to.",
          "%Z is not very cardinal and prefers to join rather than to launch.",
          "%Z is hardly cardinal at all and rarely wants to be the one who begins."],
    "S": ["%Z is strongly fixed: loyal, persistent and slow to change course.",
          "%Z is clearly fixed and values constancy and follow-through.",
          "%Z has a moderate fixed streak and can persevere without becoming rigid.",
          "%Z is not very fixed and loses interest once things become routine.",
          "%Z is hardly fixed at all and needs variety more than permanence."],
    "M": ["%Z is strongly mutable: adaptable, versatile and always ready to adjust.",
          "%Z is clearly mutable and adapts to people and plans with ease.",
          "%Z has a moderate mutable streak and can bend without losing direction.",
          "%Z is not very mutable and prefers plans to stay as they were made.",
          "%Z is hardly mutable at all and finds sudden changes hard to take."],
}

# The subject's (%X) own level in a few words, strongest first.
OWN = {
    "F": ["Fire burns high in %X.", "%X has a warm and lively fire.", "%X has a steady, moderate flame.",
          "%X is more cautious than fiery.", "%X is cool-headed and unhurried."],
    "E": ["%X is thoroughly down to earth.", "%X is sensible and well grounded.", "%X has average practical sense.",
          "%X is not much drawn to practical detail.", "%X floats above practical matters."],
    "A": ["%X lives in a world of ideas.", "%X is chatty and curious.", "%X thinks and talks in good measure.",
          "%X is sparing with words.", "%X is a doer or a feeler rather than a talker."],
    "W": ["%X feels everything deeply.", "%X is warm-hearted and intuitive.", "%X has feeling in good measure.",
          "%X keeps emotions on a short rein.", "%X is emotionally reserved."],
    "C": ["%X is a natural starter.", "%X likes to take the lead.", "%X can take the lead when needed.",
          "%X rarely pushes to begin.", "%X leaves beginnings to others."],
    "S": ["%X is steadfast to the core.", "%X is loyal and persevering.", "%X can persevere when it counts.",
          "%X tires of sameness.", "%X needs change more than constancy."],
    "M": ["%X bends like a willow.", "%X adapts readily.", "%X is reasonably flexible.",
          "%X likes plans to stay fixed.", "%X resists sudden change."],
}

# Joins the subject's level to the partner's: "while" for different levels,
# "and" for the same.
JOIN = (", while ", ", and ")

# The gap: index d = (strength of %X) - (strength of %Z), from -4 to +4.
GAP = {
    "F": {-4: "Beside %Z, %X can feel like a candle next to a bonfire; %Z will push for action and %X will ask for thought, and each needs the other's gift.",
          -3: "%Z carries far more fire than %X, so %Z often sets the pace and supplies the courage, while %X supplies the pause for reflection.",
          -2: "%Z is noticeably fierier than %X and can lift %X out of hesitation, as long as %Z does not rush %X2.",
          -1: "The difference is small: %Z tends to get going a moment earlier, and %X enjoys being swept along now and then.",
          0: "In fire you are evenly matched, so your enthusiasm rises and falls together; neither of you has to wait for the other to catch light.",
          1: "The difference is small: %X is often the first to say 'let us go', and %Z is happy enough to follow.",
          2: "%X is clearly the fierier of the two, the one who lights the spark; %Z may need more time to warm to %X3 plans.",
          3: "%X carries far more fire than %Z, so %X tends to lead and to hurry, and %Z may feel pressed; patience from %X makes the difference.",
          4: "%X is all flame where %Z is calm, a striking contrast: %X brings courage and verve, %Z brings composure, and both can learn the other's way."},
    "E": {-4: "%Z is the rock and %X the free spirit; %Z gives %X a ground to stand on, and %X keeps %Z from getting stuck.",
          -3: "%Z has far more earth than %X and may end up handling most practical matters, which works only if %X shows appreciation.",
          -2: "%Z is clearly the more practical of the two and can steady %X when plans drift away from reality.",
          -1: "%Z is a touch more realistic, the one who asks what a plan will cost before %X has finished describing it.",
          0: "In earth you are evenly matched, so you agree about money, routine and the pace at which things should be built.",
          1: "%X is a touch more practical, so the shopping lists, savings and repairs tend to land on %X3 desk.",
          2: "%X is clearly the more practical of the two and gives the relationship its solid footing; %Z brings lightness in return.",
          3: "%X has far more earth than %Z and may find %Z careless with practical matters, while %Z finds %X too cautious.",
          4: "%X is all earth where %Z has almost none, a true complement: %X grounds, %Z loosens, and neither should try to make the other the same."},
    "A": {-4: "%Z lives among ideas while %X lives through feeling or action; %Z can open %X3 mind, and %X can bring %Z5 ideas down to earth.",
          -3: "%Z has far more air than %X and may talk things through long after %X wants to act or simply feel.",
          -2: "%Z is clearly the more talkative and reflective partner and helps %X put things into words.",
          -1: "%Z is the slightly chattier one, which suits %X, who likes to listen before adding a thought.",
          0: "In air you are evenly matched, so you talk at the same pace and give each other the same amount of mental space.",
          1: "%X is the slightly chattier one, bringing news and ideas home while %Z mulls them over.",
          2: "%X is clearly the more talkative and curious of the two; %Z listens, and sometimes wishes for fewer words and more closeness.",
          3: "%X has far more air than %Z and may overwhelm %Z with ideas and plans; simple words and shared silence help.",
          4: "%X is all air where %Z has almost none: %X thinks aloud, %Z feels or acts, and each can translate for the other."},
    "W": {-4: "%Z feels everything and %X feels from a distance; %Z can teach %X the language of the heart, and %X can give %Z calm perspective.",
          -3: "%Z has far more water than %X and may feel that %X misses emotional signals; asking how %Z feels works wonders.",
          -2: "%Z is clearly the more sensitive of the two and brings emotional depth that %X comes to value.",
          -1: "%Z picks up moods a little faster, so %X often learns from %Z how the atmosphere at home really is.",
          0: "In water you are evenly matched, so you understand each other's emotional needs and respond at the same depth.",
          1: "%X senses undercurrents a little faster and can gently alert %Z to what is left unsaid.",
          2: "%X is clearly the more emotional of the two and may need more reassurance than %Z thinks to give.",
          3: "%X has far more water than %Z and may feel alone with strong feelings unless %Z learns to show care openly.",
          4: "%X is all feeling where %Z is cool and detached, a contrast that can deepen %Z and steady %X when both are patient."},
    "C": {-4: "%Z starts things and %X follows through or adapts; that division of labour can work beautifully if it is agreed.",
          -3: "%Z is far more of an initiator than %X, so %Z tends to decide where you go next.",
          -2: "%Z is clearly the one who makes the first move, which %X may welcome or resent depending on the day.",
          -1: "%Z is a shade quicker to propose something new, and %X usually agrees once the idea has settled.",
          0: "In the cardinal mode you are evenly matched, so you agree on when to make a start and neither of you feels dragged along.",
          1: "%X is a shade quicker to propose something new, and %Z needs only a little persuading.",
          2: "%X is clearly the one who sets things in motion, and %Z usually lets %X2.",
          3: "%X is far more of an initiator than %Z and may grow impatient waiting for %Z to commit.",
          4: "%X launches and %Z does not, a clear division: %X opens doors, %Z decides whether to walk through them."},
    "S": {-4: "%Z holds on and %X moves on; %Z gives the relationship constancy, and %X keeps it from standing still.",
          -3: "%Z is far more persistent than %X and may find %X3 changes of mind unsettling.",
          -2: "%Z is clearly the steadier of the two and keeps shared projects going when %X loses interest.",
          -1: "%Z holds on a little longer, which gives %X a reliable anchor when %X3 own interest wavers.",
          0: "In the fixed mode you are evenly matched, so your sense of loyalty and your stubbornness are of the same size.",
          1: "%X holds on a little longer, and %Z can count on %X to see shared commitments through.",
          2: "%X is clearly the steadier of the two and keeps the relationship on course.",
          3: "%X is far more persistent than %Z and may see %Z as fickle, while %Z sees %X as stubborn.",
          4: "%X stays and %Z roams, a contrast that asks %X for flexibility and %Z for commitment."},
    "M": {-4: "%Z adapts and %X stands firm; %Z brings flexibility, %X brings a direction to adapt around.",
          -3: "%Z is far more adaptable than %X and usually does the adjusting, which should not be taken for granted.",
          -2: "%Z is clearly the more flexible partner and smooths over changes of plan.",
          -1: "%Z gives way a little more easily, so plans change smoothly as long as %X does not take it for granted.",
          0: "In the mutable mode you are evenly matched, so you adapt to change in the same way and at the same speed.",
          1: "%X gives way a little more easily, and %Z appreciates the flexibility more than %Z1 may say.",
          2: "%X is clearly the more flexible partner and often bends to keep the peace.",
          3: "%X is far more adaptable than %Z and may feel that %Z never gives way; honest negotiation helps.",
          4: "%X bends and %Z does not, so %X should take care not to lose %X4 in constant adjustment."},
}


def records(language: str = "UK") -> list[str]:
    dk = balancepair_dk if language == "DK" else None
    own, partner, gap = (dk.OWN, dk.PARTNER, dk.GAP) if dk else (OWN, PARTNER, GAP)
    out = []
    for letter in "AFWECSM":
        if dk:
            mtitle, title = dk.record_head(letter)
        else:
            cap = NAMES[letter][0].upper() + NAMES[letter][1:]
            mtitle, title = f"{cap}: %X and %Z compared", f"{cap} of both partners"
        for i, b in enumerate(BANDS):
            for j, b2 in enumerate(BANDS):
                d = (4 - i) - (4 - j)
                # The two levels make one sentence, which no other record has.
                joint = own[letter][i][:-1] + (dk.JOIN if dk else JOIN)[d == 0] + \
                    partner[letter][j]
                text = " ".join((joint, gap[letter][d]))
                out.append(f"=== X{letter}{b}Z{b2}\nMTitle: {mtitle}\nTitle: {title}\n{text}\n")
    return out


def main(argv: list[str]) -> int:
    args = argv[1:]
    language = "UK"
    if args[:1] == ["--language"] and len(args) >= 2:
        language = args[1].upper()
        args = args[2:]
    if len(args) != 1 or language not in ("UK", "DK"):
        print("usage: gen_balancepair.py [--language UK|DK] OUT.txt", file=sys.stderr)
        return 2
    head = ("# Element and modality texts for both partners (X + letter + band + Z +\n"
            "# band). Generated by tools/texts/gen_balancepair.py: edit the tables\n"
            "# there and regenerate.\n\n")
    if language == "DK":
        head = balancepair_dk.HEADER
    with open(args[0], "w", encoding="utf-8") as f:
        f.write(head + "\n".join(records(language)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
