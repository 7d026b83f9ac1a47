"""Danish tables for gen_balancepair.py --language DK.

Same structure as the English tables: the subject's own level (OWN), the
partner's level (PARTNER) and the gap between them (GAP, %X's strength minus
%Z's, -4..+4), written as Danish sentences of their own.
"""

from __future__ import annotations

# Titles: the element or mode as a heading word.
NAMES = {"F": "Ild", "E": "Jord", "A": "Luft", "W": "Vand",
         "C": "Kardinal modalitet", "S": "Fast modalitet", "M": "Bevægelig modalitet"}

PARTNER = {
    "F": ["%Z er fuld af ild: ivrig, dristig og hurtig til at tænde begejstring.",
          "%Z har masser af ild, med en umiddelbar varme og lyst til at tage initiativ.",
          "%Z har en moderat portion ild, gnist nok til at handle, når det gælder.",
          "%Z har lidt ild og venter, vejer og holder gerne igen, før %Z1 handler.",
          "%Z har næsten ingen ild og foretrækker rolige, afmålte veje frem for dristige fagter."],
    "E": ["%Z er dybt jordbunden: praktisk, tålmodig og forankret i det håndgribelige.",
          "%Z har en god portion jord og bringer sund fornuft og stabilitet.",
          "%Z har en moderat portion jord og er praktisk uden at være bundet af rutiner.",
          "%Z har lidt jord og oplever budgetter, skemaer og husarbejde som en byrde.",
          "%Z har næsten ingen jord og lever mere i ideer, følelser eller handling end i praktiske gøremål."],
    "A": ["%Z er meget luftig: snakkesalig, nysgerrig og altid fuld af ideer.",
          "%Z har masser af luft og nyder samtale, selskab og nye tanker.",
          "%Z har en moderat portion luft og kan diskutere uden at miste kontakten med følelserne.",
          "%Z har lidt luft og er mere hjemme i handling eller følelse end i debat.",
          "%Z har næsten ingen luft og kan finde abstrakt snak eller small talk trættende."],
    "W": ["%Z er dybt præget af vand: følsom, intuitiv og ledet af følelsen.",
          "%Z har masser af vand og møder stemninger og behov med indlevelse.",
          "%Z har en moderat portion vand og føler dybt uden at blive revet med.",
          "%Z har lidt vand og holder følelserne på afstand eller håndterer dem praktisk.",
          "%Z har næsten intet vand og kan finde stærke følelser gådefulde eller ubehagelige."],
    "C": ["%Z er stærkt kardinal, en født igangsætter, der kan lide at sætte ting i bevægelse.",
          "%Z er tydeligt kardinal og tager ofte det første skridt.",
          "%Z har et moderat kardinalt træk og sætter ting i gang, når der er en grund til det.",
          "%Z er ikke særlig kardinal og slutter sig hellere til noget end at starte det.",
          "%Z er næsten ikke kardinal og vil sjældent være den, der begynder."],
    "S": ["%Z er stærkt fast: loyal, vedholdende og langsom til at skifte kurs.",
          "%Z er tydeligt fast og værdsætter stabilitet og at føre tingene til ende.",
          "%Z har et moderat fast træk og kan holde ud uden at blive stiv.",
          "%Z er ikke særlig fast og mister interessen, når tingene bliver til rutine.",
          "%Z er næsten ikke fast og har mere brug for afveksling end for varighed."],
    "M": ["%Z er stærkt bevægelig: tilpasningsdygtig, alsidig og altid klar til at omstille sig.",
          "%Z er tydeligt bevægelig og tilpasser sig let mennesker og planer.",
          "%Z har et moderat bevægeligt træk og kan bøje sig uden at miste retningen.",
          "%Z er ikke særlig bevægelig og foretrækker, at planer forbliver, som de blev lagt.",
          "%Z er næsten ikke bevægelig og har svært ved pludselige forandringer."],
}

# Forbinder den enes niveau med partnerens: "mens" ved forskellige niveauer,
# "og" ved samme.
JOIN = (", mens ", ", og ")

OWN = {
    "F": ["Ilden brænder højt i %X.", "%X har en varm og livlig ild.", "%X har en stabil, moderat flamme.",
          "%X er mere forsigtig end ildfuld.", "%X er køligt afmålt og uden hast."],
    "E": ["%X står solidt på jorden.", "%X er fornuftig og godt forankret.", "%X har en gennemsnitlig praktisk sans.",
          "%X er ikke meget for praktiske detaljer.", "%X svæver over de praktiske ting."],
    "A": ["%X lever i en verden af ideer.", "%X er snakkesalig og nysgerrig.", "%X tænker og taler i passende mål.",
          "%X er sparsom med ordene.", "%X er mere handlingens eller følelsens menneske end ordets."],
    "W": ["%X føler alting dybt.", "%X er varmhjertet og intuitiv.", "%X har følelse i rigt mål.",
          "%X holder følelserne i kort snor.", "%X er følelsesmæssigt tilbageholdende."],
    "C": ["%X er en født igangsætter.", "%X kan lide at tage føringen.", "%X kan tage føringen, når det er nødvendigt.",
          "%X presser sjældent på for at begynde.", "%X overlader begyndelserne til andre."],
    "S": ["%X er standhaftig helt ind til kernen.", "%X er loyal og udholdende.", "%X kan holde ud, når det gælder.",
          "%X bliver træt af det ensformige.", "%X søger forandring frem for varighed."],
    "M": ["%X bøjer sig som en pil i vinden.", "%X tilpasser sig gerne.", "%X er rimeligt fleksibel.",
          "%X kan lide, at planer ligger fast.", "%X stritter imod pludselige forandringer."],
}

GAP = {
    "F": {-4: "Ved siden af %Z kan %X føle sig som et stearinlys ved siden af et bål; %Z vil presse på for handling, og %X vil bede om eftertanke, og hver af jer har brug for den andens gave.",
          -3: "%Z har langt mere ild end %X, så %Z sætter ofte tempoet og leverer modet, mens %X sørger for pausen til eftertanke.",
          -2: "%Z er mærkbart mere ildfuld end %X og kan løfte %X ud af tøven, så længe %Z ikke jager %X2.",
          -1: "Forskellen er lille: %Z kommer som regel i gang et øjeblik tidligere, og %X nyder at blive revet med en gang imellem.",
          0: "I ild er I jævnbyrdige, så jeres begejstring stiger og falder i takt; ingen af jer skal vente på, at den anden bliver tændt.",
          1: "Forskellen er lille: %X er ofte den første, der siger \"lad os komme af sted\", og %Z følger gerne med.",
          2: "%X er tydeligt den mest ildfulde af jer, den der tænder gnisten; %Z har måske brug for mere tid til at varme op til %X5 planer.",
          3: "%X har langt mere ild end %Z, så %X fører gerne an og skynder på, og %Z kan føle sig presset; tålmodighed fra %X5 side gør forskellen.",
          4: "%X er lutter flamme, hvor %Z er rolig, en slående kontrast: %X bringer mod og gejst, %Z bringer fatning, og begge kan lære den andens måde."},
    "E": {-4: "%Z er klippen og %X den frie sjæl; %Z giver %X fast grund under fødderne, og %X forhindrer %Z i at gå i stå.",
          -3: "%Z har langt mere jord end %X og ender måske med at klare de fleste praktiske ting, og det går kun, hvis %X viser påskønnelse.",
          -2: "%Z er tydeligt den mest praktiske af jer og kan give %X fodfæste, når planerne driver væk fra virkeligheden.",
          -1: "%Z er en anelse mere realistisk, den der spørger, hvad en plan vil koste, før %X er færdig med at beskrive den.",
          0: "I jord er I jævnbyrdige, så I er enige om penge, rutiner og det tempo, tingene skal bygges op i.",
          1: "%X er en anelse mere praktisk, så indkøbslister, opsparing og reparationer har det med at havne hos %X.",
          2: "%X er tydeligt den mest praktiske af jer og giver forholdet dets faste grund; %Z bringer til gengæld lethed.",
          3: "%X har langt mere jord end %Z og kan synes, at %Z er skødesløs med praktiske ting, mens %Z synes, at %X er for forsigtig.",
          4: "%X er lutter jord, hvor %Z næsten ingen har, et ægte supplement: %X giver fodfæste, %Z løsner op, og ingen af jer bør prøve at gøre den anden ens med sig selv."},
    "A": {-4: "%Z lever blandt ideer, mens %X lever gennem følelse eller handling; %Z kan åbne %X5 tanker, og %X kan bringe %Z5 ideer ned på jorden.",
          -3: "%Z har langt mere luft end %X og taler måske tingene igennem længe efter, at %X gerne vil handle eller bare føle.",
          -2: "%Z er tydeligt den mest snakkende og eftertænksomme partner og hjælper %X med at sætte ord på tingene.",
          -1: "%Z er en anelse mere snakkesalig, og det passer %X, der gerne lytter, før %X1 selv byder ind.",
          0: "I luft er I jævnbyrdige, så I taler i samme tempo og giver hinanden lige meget plads til tankerne.",
          1: "%X er en anelse mere snakkesalig og bringer nyheder og ideer med hjem, mens %Z tygger på dem.",
          2: "%X er tydeligt den mest snakkende og nysgerrige af jer; %Z lytter og ønsker sig til tider færre ord og mere nærhed.",
          3: "%X har langt mere luft end %Z og kan overvælde %Z med ideer og planer; enkle ord og fælles stilhed hjælper.",
          4: "%X er lutter luft, hvor %Z næsten ingen har: %X tænker højt, %Z føler eller handler, og hver af jer kan oversætte for den anden."},
    "W": {-4: "%Z føler alting, og %X føler på afstand; %Z kan lære %X hjertets sprog, og %X kan give %Z et roligt perspektiv.",
          -3: "%Z har langt mere vand end %X og kan føle, at %X overser følelsesmæssige signaler; at spørge, hvordan %Z har det, gør underværker.",
          -2: "%Z er tydeligt den mest følsomme af jer og bringer en følelsesmæssig dybde, som %X lærer at værdsætte.",
          -1: "%Z fanger stemninger lidt hurtigere, så %X lærer ofte af %Z, hvordan stemningen derhjemme egentlig er.",
          0: "I vand er I jævnbyrdige, så I forstår hinandens følelsesmæssige behov og svarer i samme dybde.",
          1: "%X fornemmer understrømmene lidt hurtigere og kan blidt gøre %Z opmærksom på det usagte.",
          2: "%X er tydeligt den mest følelsesfulde af jer og har måske brug for mere tryghed, end %Z tænker på at give.",
          3: "%X har langt mere vand end %Z og kan føle sig alene med stærke følelser, medmindre %Z lærer at vise omsorg åbent.",
          4: "%X er lutter følelse, hvor %Z er kølig og distanceret, en kontrast, der kan give %Z dybde og %X fodfæste, når begge er tålmodige."},
    "C": {-4: "%Z sætter ting i gang, og %X fører dem igennem eller tilpasser sig; den arbejdsdeling kan fungere smukt, hvis I er enige om den.",
          -3: "%Z er langt mere igangsætter end %X, så %Z bestemmer gerne, hvor I skal hen næste gang.",
          -2: "%Z er tydeligt den, der tager det første skridt, og det kan %X byde velkommen eller ærgre sig over alt efter dagen.",
          -1: "%Z er en tand hurtigere til at foreslå noget nyt, og %X siger som regel ja, når ideen har fået lov at bundfælde sig.",
          0: "I den kardinale modalitet er I jævnbyrdige, så I er enige om, hvornår der skal tages fat, og ingen af jer føler sig slæbt med.",
          1: "%X er en tand hurtigere til at foreslå noget nyt, og %Z skal kun overtales en smule.",
          2: "%X er tydeligt den, der sætter tingene i gang, og %Z lader som regel %X2 gøre det.",
          3: "%X er langt mere igangsætter end %Z og kan blive utålmodig, mens %X1 venter på, at %Z binder sig.",
          4: "%X sætter i gang, og %Z gør ikke, en klar arbejdsdeling: %X åbner døre, %Z beslutter, om I skal gå igennem dem."},
    "S": {-4: "%Z holder fast, og %X går videre; %Z giver forholdet varighed, og %X forhindrer det i at gå i stå.",
          -3: "%Z er langt mere vedholdende end %X og kan opleve %X5 skift af mening som foruroligende.",
          -2: "%Z er tydeligt den mest stabile af jer og holder fælles projekter i gang, når %X mister interessen.",
          -1: "%Z holder lidt længere fast, og det giver %X et pålideligt anker, når %X5 egen interesse vakler.",
          0: "I den faste modalitet er I jævnbyrdige, så jeres loyalitet og jeres stædighed er af samme størrelse.",
          1: "%X holder lidt længere fast, og %Z kan regne med, at %X fører fælles forpligtelser til ende.",
          2: "%X er tydeligt den mest stabile af jer og holder forholdet på kurs.",
          3: "%X er langt mere vedholdende end %Z og kan opleve %Z som flygtig, mens %Z oplever %X som stædig.",
          4: "%X bliver, og %Z strejfer om, en kontrast, der beder %X om fleksibilitet og %Z om forpligtelse."},
    "M": {-4: "%Z tilpasser sig, og %X står fast; %Z bringer fleksibilitet, %X bringer en retning at tilpasse sig efter.",
          -3: "%Z er langt mere tilpasningsdygtig end %X og står som regel for omstillingen, og det bør ikke tages for givet.",
          -2: "%Z er tydeligt den mest fleksible partner og glatter ændrede planer ud.",
          -1: "%Z giver lidt lettere efter, så planer ændres gnidningsfrit, så længe %X ikke tager det for givet.",
          0: "I den bevægelige modalitet er I jævnbyrdige, så I tilpasser jer forandringer på samme måde og i samme tempo.",
          1: "%X giver lidt lettere efter, og %Z sætter mere pris på fleksibiliteten, end %Z1 måske siger.",
          2: "%X er tydeligt den mest fleksible partner og bøjer sig ofte for at bevare freden.",
          3: "%X er langt mere tilpasningsdygtig end %Z og kan føle, at %Z aldrig giver efter; ærlige forhandlinger hjælper.",
          4: "%X bøjer sig, og %Z gør ikke, så %X bør passe på ikke at miste sig selv i evig tilpasning."},
}


def record_head(letter: str) -> tuple[str, str]:
    name = NAMES[letter]
    return f"{name}: %X og %Z sammenlignet", f"{name} hos begge partnere"


HEADER = ("# Element- og modalitetstekster for begge partnere (X + bogstav + niveau + Z +\n"
          "# niveau). Genereret af tools/texts/gen_balancepair.py --language DK: ret\n"
          "# tabellerne i tools/texts/balancepair_dk.py, og generér igen.\n\n")
