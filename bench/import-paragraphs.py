#!/usr/bin/env python3
"""Generated screenplays printed by tw-render and imported again by tw-convert: how many
paragraphs come back split or merged.

usage: bench/import-paragraphs.py [--bin build/dev/tools] [--scripts 12] [--units 8192]
                                  [--paper letter,a4] [--keep DIR] [--cases]

Each script is made from a seed (the same seed makes the same script everywhere): scene
headings, action of one to a dozen sentences, dialogue with parentheticals, transitions, action
and speeches in Japanese (no blanks between words), and speeches of short lines broken by the
writer. Every line of the Fountain source is one unit: a heading, an action paragraph, a cue, a
parenthetical, a line of dialogue. The script is printed in the Screenplay stylesheet on each
paper and read back with tw-convert; the imported text's units are matched with the source's
token by token (blank-separated words; each character of a script written without blanks) and
counted:

  merge  two source units that come back as one (a lost paragraph break or hard line break)
  split  one source unit that comes back as two
  blanks a blank the import put between two characters of a text written without blanks

Exit status 0 when every run finished, 1 otherwise.
"""

import argparse
import difflib
import os
import random
import re
import subprocess
import sys
import tempfile

WORDS = ("the rope lantern harbour quietly never water before dark keeper boat stone window waits "
         "again under light bell north cold and of with long river morning door salt gull tide "
         "net shore pale smoke ladder").split()
JAPANESE = ("港の灯りが静かに揺れている", "彼女は窓の外を見つめたまま動かない", "古い鐘が三度鳴った",
            "潮の匂いが部屋に満ちていく", "誰も何も言わなかった", "男は縄を巻き直し船へ向かう",
            "夜明け前の空はまだ暗い", "灯台守は梯子を一段ずつ上った")
NAMES = ("MARA", "BRICK", "OLD TOM", "THE KEEPER", "ハナ")
ASIDES = ("(beat)", "(quietly)", "(to the keeper, not looking up from the rope)", "(小声で)")
PLACES = ("HARBOUR", "LIGHTHOUSE", "KEEPER'S COTTAGE", "BOAT", "CLIFF ROAD")
TRANSITIONS = ("CUT TO:", "DISSOLVE TO:", "SMASH CUT TO:")
SHORT_LINES = ("Wait.", "Listen.", "The bell.", "Not yet.", "Again.", "Hold the rope.", "Now.",
               "Down there.", "Quiet.", "Who is it?", "Go on.", "No.")


class Generator:
    def __init__(self, seed):
        self.random = random.Random(seed)

    def below(self, bound):
        return self.random.randrange(bound)

    def sentence(self):
        length = 3 + self.below(22 if self.below(3) == 0 else 9)
        words = [self.random.choice(WORDS) for _ in range(length)]
        words[0] = words[0].capitalize()
        return " ".join(words) + ("?" if self.below(6) == 0 else ".")

    def sentences(self, count):
        return " ".join(self.sentence() for _ in range(count))

    def japanese(self, count):
        return "".join(self.random.choice(JAPANESE) + ("？" if self.below(8) == 0 else "。")
                       for _ in range(count))

    def heading(self):
        return "%s %s - %s" % (self.random.choice(("INT.", "EXT.")), self.random.choice(PLACES),
                               self.random.choice(("DAY", "NIGHT")))

    def speech(self):
        name = self.random.choice(NAMES)
        japanese = name == "ハナ" or self.below(10) == 0
        lines = [name]
        if self.below(4) == 0:
            lines.append(self.random.choice(ASIDES))
        roll = self.below(10)
        if roll == 0:
            # Short lines the writer broke: a poem, a list of orders.
            lines += [self.random.choice(SHORT_LINES) for _ in range(3 + self.below(8))]
        elif japanese:
            lines.append(self.japanese(1 + self.below(6)))
        else:
            lines.append(self.sentences(1 + self.below(14 if self.below(5) == 0 else 4)))
        if self.below(4) == 0:
            lines.append(self.random.choice(ASIDES))
            lines.append(self.sentences(1 + self.below(6)))
        return lines

    def script(self, units):
        blocks = [[self.heading()]]
        count = 1
        while count < units:
            roll = self.below(100)
            if count + 1 == units:
                # The last paragraph is action in words: a Japanese line alone at the end reads as
                # a cue to the Fountain parser (it has no lower case).
                block = [self.sentences(1 + self.below(4))]
            elif roll < 7:
                block = [self.heading()]
            elif roll < 37:
                block = [self.sentences(1 + self.below(12 if self.below(4) == 0 else 4))]
            elif roll < 45:
                block = [self.japanese(1 + self.below(10))]
            elif roll < 49:
                block = [self.random.choice(TRANSITIONS)]
            else:
                block = self.speech()
            block = block[:units - count]
            count += len(block)
            blocks.append(block)
        return "\n\n".join("\n".join(block) for block in blocks) + "\n"


def no_blank_script(ch):
    code = ord(ch)
    return (0x3040 <= code <= 0x30FF or 0x3400 <= code <= 0x9FFF or 0xF900 <= code <= 0xFAFF
            or 0x3000 <= code <= 0x303F or 0xFF00 <= code <= 0xFFEF or 0x0E00 <= code <= 0x0EFF)


def tokens(text):
    """The tokens of one unit: blank-separated words, a text without blanks character by
    character; marks Fountain adds are left out."""
    result = []
    for word in text.replace("\u2019", "'").split():
        word = word.strip("*_").lstrip("!@~").casefold()
        run = ""
        for ch in word:
            if no_blank_script(ch):
                if run:
                    result.append(run)
                    run = ""
                result.append(ch)
            else:
                run += ch
        if run:
            result.append(run)
    return result


CONTINUED = re.compile(r"\s*\((cont'd|more)\)\s*$", re.IGNORECASE)


def units(fountain):
    """The printed units of a Fountain text, in order, with the blanks of each."""
    result = []
    for line in fountain.split("\n"):
        line = line.strip()
        if not line or line.startswith(("Title:", "===", "[[", "/*")):
            continue
        if line.startswith(">") and line.endswith("<"):
            line = line[1:-1]
        elif line.startswith(">"):
            line = line[1:]
        line = CONTINUED.sub("", line)
        if line:
            result.append(line)
    return result


def compare(source, imported):
    """(units, merges, splits, blanks between characters without blanks, cases)."""
    a, b = units(source), units(imported)
    ta, ua, tb, ub = [], [], [], []
    for index, unit in enumerate(a):
        for token in tokens(unit):
            ta.append(token)
            ua.append(index)
    for index, unit in enumerate(b):
        for token in tokens(unit):
            tb.append(token)
            ub.append(index)
    merges = splits = 0
    cases = []
    matcher = difflib.SequenceMatcher(None, ta, tb, autojunk=False)
    pairs = []
    for block in matcher.get_matching_blocks():
        pairs += [(block.a + k, block.b + k) for k in range(block.size)]
    for (i0, j0), (i1, j1) in zip(pairs, pairs[1:]):
        if i1 != i0 + 1 or j1 != j0 + 1:
            continue
        source_break = ua[i1] != ua[i0]
        imported_break = ub[j1] != ub[j0]
        if source_break and not imported_break:
            merges += 1
            cases.append("merged: %s | %s" % (a[ua[i0]][:50], a[ua[i1]][:50]))
        elif imported_break and not source_break:
            splits += 1
            cases.append("split: %s" % a[ua[i0]][:70])
    blanks = 0
    for unit in b:
        blanks += len(re.findall(r"(?<=[\u3040-\u30ff\u3400-\u9fff\u3000-\u303f\uff00-\uffef]) "
                                 r"(?=[\u3040-\u30ff\u3400-\u9fff\u3000-\u303f\uff00-\uffef])", unit))
    lost = len(ta) - len(pairs)
    return len(a), merges, splits, blanks, lost, cases


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default="build/dev/tools")
    parser.add_argument("--scripts", type=int, default=12)
    parser.add_argument("--units", type=int, default=8192, help="source units over all scripts")
    parser.add_argument("--paper", default="letter,a4")
    parser.add_argument("--keep", help="keep the scripts, PDFs and imports in this folder")
    parser.add_argument("--cases", action="store_true", help="print each split and merge")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="import-paragraphs-")
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    ok = True
    grand = [0, 0, 0, 0, 0]
    for paper in args.paper.split(","):
        total = [0, 0, 0, 0, 0]
        for seed in range(1, args.scripts + 1):
            per_script = args.units // args.scripts + (1 if seed <= args.units % args.scripts else 0)
            source = Generator(seed).script(per_script)
            base = os.path.join(folder, "script-%02d-%s" % (seed, paper))
            with open(base + ".fountain", "w", encoding="utf-8") as f:
                f.write(source)
            render = subprocess.run([os.path.join(args.bin, "tw-render"), base + ".fountain", base + ".pdf",
                                     "--stylesheet", "Screenplay", "--paper", paper],
                                    env=env, capture_output=True, text=True)
            if render.returncode != 0:
                print("%s: tw-render failed: %s" % (base, render.stderr.strip()), file=sys.stderr)
                ok = False
                continue
            convert = subprocess.run([os.path.join(args.bin, "tw-convert"), base + ".pdf",
                                      base + "-imported.fountain"], env=env, capture_output=True, text=True)
            if convert.returncode != 0:
                print("%s: tw-convert failed: %s" % (base, convert.stderr.strip()), file=sys.stderr)
                ok = False
                continue
            with open(base + "-imported.fountain", encoding="utf-8") as f:
                imported = f.read()
            count, merges, splits, blanks, lost, cases = compare(source, imported)
            for k, value in enumerate((count, merges, splits, blanks, lost)):
                total[k] += value
            print("%s %2d: %4d units, %2d merged, %2d split, %2d blanks in unspaced text, %d tokens lost"
                  % (paper, seed, count, merges, splits, blanks, lost))
            if args.cases:
                for case in cases:
                    print("    " + case)
        for k in range(5):
            grand[k] += total[k]
        print("%s: %d units, %d merged, %d split (%.2f in 1,000), %d blanks in unspaced text, %d tokens lost"
              % (paper, total[0], total[1], total[2], 1000.0 * (total[1] + total[2]) / max(1, total[0]),
                 total[3], total[4]))
    print("all: %d units, %d merged, %d split (%.2f in 1,000), %d blanks in unspaced text, %d tokens lost"
          % (grand[0], grand[1], grand[2], 1000.0 * (grand[1] + grand[2]) / max(1, grand[0]), grand[3], grand[4]))
    if not args.keep:
        print("files in " + folder)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
