#!/usr/bin/env python3
"""Generated screenplays printed by tw-render and imported again by tw-convert: how many
paragraphs come back split or merged, by case kind and paper.

usage: bench/import-paragraphs.py [--bin build/dev/tools] [--kinds mixed,...] [--scripts 4]
                                  [--units 2048] [--paper letter,a4] [--keep DIR] [--cases]

Each script is made from a seed (the same seed makes the same script everywhere) and is of one
case kind:

  mixed                headings, action of one to a dozen sentences, dialogue with
                       parentheticals, transitions, Japanese action and speeches, short lines
  long-speeches        speeches of three to four and a half pages (lines of many sentences,
                       parentheticals between), among ordinary speeches and action
  short-line-speeches  speeches of 4 to 30 short lines (some numbered, some without a full stop)
                       started at every height of a page, so that page breaks fall between them
  dual-dialogue        dual dialogue after action of every length, at the foot of a page too
  page-feet            a heading, action filling the page to about its foot, then a heading or a
                       transition and a heading, with dual dialogue, a speech or action after it
  japanese-script      headings, action and speeches in Japanese, ending with two paragraphs of
                       Japanese action

Every line of the Fountain source is one paragraph: a heading, a line of action, a cue, a
parenthetical, a line of dialogue, a transition. The script is printed in the Screenplay
stylesheet on each paper and read back with tw-convert; the source's paragraphs (kind and text,
white space folded, the marks Fountain adds taken off) are aligned with the imported ones token by
token (blank-separated words; each character of a script written without blanks) and counted:

  merged  an imported paragraph that holds two or more source paragraphs
  split   a source paragraph that comes back as two or more
  kind    a source paragraph that comes back whole as another kind
  blanks  a blank the import put between two characters of a text written without blanks
  lost    source tokens found nowhere in the import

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


JAPANESE_NAMES = ("ハナ", "ケン", "灯台守")
JAPANESE_PLACES = ("港", "灯台", "漁師の家", "崖の道")


class Generator:
    """Scripts of one case kind each; the same seed makes the same script everywhere."""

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

    def short_lines(self, count):
        """Short lines; in some speeches numbered ("Wait. 3"), in some without a full stop, so
        that a line before a page break may end a sentence or not."""
        style = self.below(3)
        lines = []
        for index in range(count):
            line = self.random.choice(SHORT_LINES)
            if style == 1:
                line += " %d" % (index + 1)
            elif style == 2:
                line = line.rstrip(".?")
            lines.append(line)
        return lines

    def speech(self):
        name = self.random.choice(NAMES)
        japanese = name == "ハナ" or self.below(10) == 0
        lines = [name]
        if self.below(4) == 0:
            lines.append(self.random.choice(ASIDES))
        roll = self.below(10)
        if roll == 0:
            # Short lines the writer broke: a poem, a list of orders.
            lines += self.short_lines(3 + self.below(8))
        elif japanese:
            lines.append(self.japanese(1 + self.below(6)))
        else:
            lines.append(self.sentences(1 + self.below(14 if self.below(5) == 0 else 4)))
        if self.below(4) == 0:
            lines.append(self.random.choice(ASIDES))
            lines.append(self.sentences(1 + self.below(6)))
        return lines

    def long_speech(self):
        """A speech of three to four and a half pages: lines of many sentences with a
        parenthetical between two of them. (Two lines of many sentences one under the other are
        left out: where the first one's last line is full, no page tells its line break from a
        wrap, on one page as across two.)"""
        lines = [self.random.choice(NAMES[:4])]
        total = 0
        target = 110 + self.below(90)
        while total < target:
            if len(lines) > 1:
                lines.append(self.random.choice(ASIDES[:3]))
            count = 10 + self.below(60)
            lines.append(self.sentences(count))
            total += count
        return lines

    def dual(self):
        """Two speeches side by side (two blocks), each a line of dialogue, the first now and then
        with a parenthetical."""
        first, second = self.random.sample(NAMES[:4], 2)
        left = [first]
        if self.below(3) == 0:
            left.append(self.random.choice(ASIDES[:2]))
        left.append(self.sentences(1 + self.below(3)))
        return [left, [second + " ^", self.sentences(1 + self.below(3))]]

    def action_lines(self, lines):
        """Action filling about `lines` printed lines, blank lines included: paragraphs of one to
        four sentences or, now and then, one long paragraph."""
        blocks = []
        if self.below(4) == 0:
            # One paragraph of about `lines` lines of 60 characters.
            text = ""
            while len(text) < 58 * max(1, lines):
                text += (" " if text else "") + self.sentence()
            return [[text]]
        used = 0
        while used < lines:
            text = self.sentences(1 + self.below(2))
            blocks.append([text])
            used += 1 + len(text) // 58 + 1
        return blocks

    def script(self, kind, units):
        blocks = getattr(self, kind.replace("-", "_"))(units)
        # The last paragraph is action in words: a Japanese line alone at the end reads as a cue
        # to the Fountain parser (it has no lower case).
        if kind != "japanese-script":
            blocks.append([self.sentences(1 + self.below(4))])
        return "\n\n".join("\n".join(block) for block in blocks) + "\n"

    @staticmethod
    def count(blocks):
        return sum(len(block) for block in blocks if block != ["==="])

    def mixed(self, units):
        """Headings, action, speeches, transitions and Japanese at random."""
        blocks = [[self.heading()]]
        while self.count(blocks) < units:
            roll = self.below(100)
            if roll < 7:
                block = [self.heading()]
            elif roll < 37:
                block = [self.sentences(1 + self.below(12 if self.below(4) == 0 else 4))]
            elif roll < 45:
                block = [self.japanese(1 + self.below(10))]
            elif roll < 49:
                block = [self.random.choice(TRANSITIONS)]
            else:
                block = self.speech()
            blocks.append(block)
        return blocks

    def long_speeches(self, units):
        """Speeches over three pages and more, between action and ordinary speeches."""
        blocks = [[self.heading()]]
        while self.count(blocks) < units:
            roll = self.below(10)
            if roll < 3:
                blocks.append(self.long_speech())
            elif roll < 6:
                blocks.append(self.speech())
            else:
                blocks.append([self.sentences(1 + self.below(4))])
        return blocks

    def short_line_speeches(self, units):
        """Speeches of short lines broken by the writer, started at every height of a page so
        that their page breaks fall between every two lines."""
        blocks = [[self.heading()]]
        while self.count(blocks) < units:
            blocks.append(["==="])
            blocks += self.action_lines(self.below(56))
            speech = [self.random.choice(NAMES[:4])]
            if self.below(4) == 0:
                speech.append(self.random.choice(ASIDES[:2]))
            speech += self.short_lines(4 + self.below(20))
            if self.below(3) == 0:
                speech.append(self.random.choice(ASIDES[:2]))
                speech += self.short_lines(2 + self.below(6))
            blocks.append(speech)
        return blocks

    def dual_dialogue(self, units):
        """Dual dialogue after action of every length, so that it stands at every height of a
        page, at the foot too."""
        blocks = [[self.heading()]]
        while self.count(blocks) < units:
            blocks.append(["==="])
            blocks.append([self.heading()])
            blocks += self.action_lines(30 + self.below(30))
            if self.below(2) == 0:
                blocks.append([self.heading()])
            blocks += self.dual()
            blocks.append([self.sentences(1 + self.below(3))])
        return blocks

    def page_feet(self, units):
        """A heading, action filling the page to about its foot (40 to 62 lines), then a
        heading or a transition, and a speech, dual dialogue or action after it."""
        blocks = [[self.heading()]]
        while self.count(blocks) < units:
            blocks.append(["==="])
            blocks.append([self.heading()])
            blocks += self.action_lines(38 + self.below(24))
            if self.below(3) == 0:
                blocks.append([self.random.choice(TRANSITIONS)])
            blocks.append([self.heading()])
            roll = self.below(3)
            if roll == 0:
                blocks += self.dual()
            elif roll == 1:
                blocks.append(self.speech())
            else:
                blocks.append([self.sentences(1 + self.below(4))])
        return blocks

    def japanese_script(self, units):
        """A script written in Japanese: headings of Japanese places, action and speeches in
        Japanese, English speeches now and then; it ends with two paragraphs of Japanese action."""
        blocks = [[self.heading_japanese()]]
        while self.count(blocks) < units - 2:
            roll = self.below(10)
            if roll == 0:
                block = [self.heading_japanese()]
            elif roll < 5:
                block = [self.japanese(1 + self.below(8))]
            elif roll < 9:
                block = [self.random.choice(JAPANESE_NAMES)]
                if self.below(4) == 0:
                    block.append("(小声で)")
                block.append(self.japanese(1 + self.below(6)))
            else:
                block = self.speech()
            blocks.append(block)
        # Forced action: a Japanese line alone at the end would read as a cue.
        blocks.append([self.japanese(1 + self.below(4))])
        blocks.append(["!" + self.japanese(1 + self.below(4))])
        return blocks

    def heading_japanese(self):
        return "%s %s - %s" % (self.random.choice(("INT.", "EXT.")), self.random.choice(JAPANESE_PLACES),
                               self.random.choice(("昼", "夜")))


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
HEADING = re.compile(r"^(int|ext|est|int\./ext|int/ext|i/e)[. ]", re.IGNORECASE)


def units(fountain):
    """The printed paragraphs of a Fountain text, in order, as (kind, text): every line of the
    source is one (a heading, a line of action, a cue, a parenthetical, a line of dialogue, a
    transition), with the marks Fountain adds taken off and white space folded."""
    result = []
    blocks = re.split(r"\n[ \t]*\n", fountain.replace("\r\n", "\n"))
    for block in blocks:
        lines = [line.strip() for line in block.split("\n")]
        lines = [line for line in lines if line and line != "===" and not line.startswith(("Title:", "[[", "/*"))]
        if not lines:
            continue
        first = lines[0]
        letters = [c for c in first if c.isalpha()]
        cue = (first.startswith("@") or (not first.startswith(("!", ".", ">")) and letters
                                          and not any(c.islower() for c in first)
                                          and not HEADING.match(first) and not first.endswith("TO:")))
        for index, line in enumerate(lines):
            kind = "action"
            if line.startswith(">") and line.endswith("<"):
                kind, line = "centered", line[1:-1]
            elif line.startswith(">") or (index == 0 and line.isupper() and line.endswith("TO:")):
                kind, line = "transition", line.lstrip(">")
            elif index == 0 and (line.startswith(".") and not line.startswith("..") or HEADING.match(line)):
                kind, line = "heading", line.lstrip(".")
            elif cue and len(lines) > 1:
                if index == 0 or (line.endswith("^") and not any(c.islower() for c in line)):
                    kind = "cue"
                else:
                    kind = "parenthetical" if line.startswith("(") else "dialogue"
            line = line.lstrip("!@").rstrip("^").strip()
            line = CONTINUED.sub("", line)
            line = " ".join(line.split())
            if line:
                result.append((kind, line))
    return result


def compare(source, imported):
    """Aligns the source's paragraphs with the imported ones token by token. Returns (paragraphs,
    merges, splits, kinds changed, blanks between characters without blanks, tokens lost, cases):
    a split is one source paragraph read as two or more, a merge two or more read as one."""
    a, b = units(source), units(imported)
    ta, ua, tb, ub = [], [], [], []
    for index, (_, unit) in enumerate(a):
        for token in tokens(unit):
            ta.append(token)
            ua.append(index)
    for index, (_, unit) in enumerate(b):
        for token in tokens(unit):
            tb.append(token)
            ub.append(index)
    matcher = difflib.SequenceMatcher(None, ta, tb, autojunk=False)
    pairs = []
    for block in matcher.get_matching_blocks():
        pairs += [(block.a + k, block.b + k) for k in range(block.size)]
    read_as = {}  # source paragraph -> imported paragraphs its words came back in
    read_from = {}  # imported paragraph -> source paragraphs its words came from
    for i, j in pairs:
        read_as.setdefault(ua[i], set()).add(ub[j])
        read_from.setdefault(ub[j], set()).add(ua[i])
    cases = []
    splits = merges = kinds = 0
    for index, targets in sorted(read_as.items()):
        if len(targets) > 1:
            splits += 1
            cases.append("split (%s): %s" % (a[index][0], a[index][1][:70]))
        target = min(targets)
        if a[index][0] != b[target][0] and len(read_from[target]) == 1:
            kinds += 1
            cases.append("kind %s -> %s: %s" % (a[index][0], b[target][0], a[index][1][:60]))
    for index, origins in sorted(read_from.items()):
        if len(origins) > 1:
            merges += 1
            first, last = min(origins), max(origins)
            cases.append("merged (%s, %s): %s | %s" % (a[first][0], a[last][0], a[first][1][:45],
                                                       a[first + 1][1][:45]))
    blanks = 0
    for _, unit in b:
        blanks += len(re.findall(r"(?<=[\u3040-\u30ff\u3400-\u9fff\u3000-\u303f\uff00-\uffef]) "
                                 r"(?=[\u3040-\u30ff\u3400-\u9fff\u3000-\u303f\uff00-\uffef])", unit))
    lost = len(ta) - len(pairs)
    return len(a), merges, splits, kinds, blanks, lost, cases


KINDS = ("mixed", "long-speeches", "short-line-speeches", "dual-dialogue", "page-feet", "japanese-script")


def run(args, folder, env, kind, paper, seed, units_wanted):
    """Generates, prints and imports one script; None when a tool failed."""
    source = Generator(seed).script(kind, units_wanted)
    base = os.path.join(folder, "%s-%02d-%s" % (kind, seed, paper))
    with open(base + ".fountain", "w", encoding="utf-8") as f:
        # No line feed after the last line: a last line followed by one may read as a cue.
        f.write(source.rstrip("\n"))
    render = subprocess.run([os.path.join(args.bin, "tw-render"), base + ".fountain", base + ".pdf",
                             "--stylesheet", "Screenplay", "--paper", paper],
                            env=env, capture_output=True, text=True)
    if render.returncode != 0:
        print("%s: tw-render failed: %s" % (base, render.stderr.strip()), file=sys.stderr)
        return None
    convert = subprocess.run([os.path.join(args.bin, "tw-convert"), base + ".pdf", base + "-imported.fountain"],
                             env=env, capture_output=True, text=True)
    if convert.returncode != 0:
        print("%s: tw-convert failed: %s" % (base, convert.stderr.strip()), file=sys.stderr)
        return None
    with open(base + "-imported.fountain", encoding="utf-8") as f:
        imported = f.read()
    return compare(source, imported)


def rate(merges, splits, count):
    return 1000.0 * (merges + splits) / max(1, count)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default="build/dev/tools")
    parser.add_argument("--kinds", default=",".join(KINDS), help="case kinds, of: " + ", ".join(KINDS))
    parser.add_argument("--scripts", type=int, default=4, help="scripts of each kind")
    parser.add_argument("--units", type=int, default=2048, help="source paragraphs of each kind")
    parser.add_argument("--paper", default="letter,a4")
    parser.add_argument("--keep", help="keep the scripts, PDFs and imports in this folder")
    parser.add_argument("--cases", action="store_true", help="print each split and merge")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="import-paragraphs-")
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    ok = True
    table = []
    for paper in args.paper.split(","):
        paper_total = [0] * 6
        for kind in args.kinds.split(","):
            total = [0] * 6
            for seed in range(1, args.scripts + 1):
                wanted = args.units // args.scripts + (1 if seed <= args.units % args.scripts else 0)
                result = run(args, folder, env, kind, paper, seed, wanted)
                if result is None:
                    ok = False
                    continue
                count, merges, splits, kinds, blanks, lost, cases = result
                for k, value in enumerate((count, merges, splits, kinds, blanks, lost)):
                    total[k] += value
                if args.cases:
                    for case in cases:
                        print("    %s %s %d: %s" % (paper, kind, seed, case))
            for k in range(6):
                paper_total[k] += total[k]
            table.append((paper, kind, total))
        table.append((paper, "all", paper_total))
    print("%-7s %-20s %10s %7s %7s %9s %7s %7s %6s" % ("paper", "kind", "paragraphs", "merged", "split",
                                                      "in 1,000", "kind", "blanks", "lost"))
    for paper, kind, (count, merges, splits, kinds, blanks, lost) in table:
        print("%-7s %-20s %10d %7d %7d %9.2f %7d %7d %6d" % (paper, kind, count, merges, splits,
                                                            rate(merges, splits, count), kinds, blanks, lost))
    if not args.keep:
        print("files in " + folder)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
