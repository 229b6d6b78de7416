#!/usr/bin/env python3
"""Generate a deterministic, English-like text file for benchmarking.

Usage:
    make_text.py [--bytes N] [--seed S] [OUTPUT]

Writes exactly N bytes (default 100_000_000) of ASCII text to OUTPUT, or to
stdout when OUTPUT is omitted or "-".  The output depends only on N and the
seed: it uses its own integer-only PRNG (splitmix64) and no floating point,
so the bytes are identical across runs, platforms and Python 3 versions.

Shape of the text:
  * a vocabulary of roughly 5000 words: common English function words, made-up
    words built from syllables, names, contractions (don't, it's), hyphenated
    compounds (well-known style) and tokens with digits (3rd, mp3, 1987);
  * word choice follows a Zipf-Mandelbrot law (weight ~ 1 / (rank + 3));
  * sentences start with a capital letter, have commas, and end with . ! or ?;
    some are quoted dialogue, some contain a parenthesised aside;
  * each paragraph is one long line (a few hundred bytes, like a book reflowed
    into paragraphs), paragraphs are separated by blank lines, and there is an
    occasional short chapter heading;
  * about 6 bytes per whitespace-separated word.
"""

import argparse
import itertools
import sys

MASK64 = (1 << 64) - 1
DEFAULT_BYTES = 100_000_000
DEFAULT_SEED = 0x5EED_7E47


class SplitMix64:
    """Small deterministic 64-bit PRNG (splitmix64), pure integer arithmetic."""

    def __init__(self, seed):
        self.state = seed & MASK64

    def next64(self):
        self.state = z = (self.state + 0x9E3779B97F4A7C15) & MASK64
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        return z ^ (z >> 31)

    def below(self, n):
        """Integer in [0, n) (tiny modulo bias is irrelevant here)."""
        return self.next64() % n

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]

    def stream16(self, chunk=1 << 14):
        """Endless iterator of 16-bit values, produced in chunks for speed."""
        state = self.state
        g = 0x9E3779B97F4A7C15
        m1 = 0xBF58476D1CE4E5B9
        m2 = 0x94D049BB133111EB
        mask = MASK64
        while True:
            out = []
            ext = out.extend
            for _ in range(chunk):
                state = z = (state + g) & mask
                z = ((z ^ (z >> 30)) * m1) & mask
                z = ((z ^ (z >> 27)) * m2) & mask
                z ^= z >> 31
                ext((z & 0xFFFF, (z >> 16) & 0xFFFF,
                     (z >> 32) & 0xFFFF, z >> 48))
            self.state = state
            yield out


# ---------------------------------------------------------------------------
# Vocabulary

FUNCTION_WORDS = """
the of and to a in that is was he for it with as his on be at by I
had not are but from or have an they which one you were her all she there
would their we him been has when who will more no if out so said what up its
about into than them can only other new some could time these two may then do
first any my now such like our over man me even most made after also did many
before must through back years where much your way well down should because
each just those people how too little state good very make world still own see
men work long get here between both life being under never day same another
know while last might us great old year off come since against go came right
used take three states himself few house use during without again place around
however home small found thought went say part once general high upon school
every course war until always away something fact though water less public put
think almost hand enough far took head yet government system better set told
nothing night end why called didn find look going asked later knew point next
""".split()

CONTRACTIONS = """
don't it's I'm can't didn't that's won't there's doesn't isn't I've you're
wasn't I'll he's she's we're they're couldn't wouldn't let's I'd you'll we'll
haven't aren't shouldn't we've they've hasn't you've she'd he'd weren't
o'clock ma'am y'all
""".split()

ONSETS = ("", "", "", "b", "c", "d", "f", "g", "h", "j", "k", "l", "m", "n",
          "p", "r", "s", "t", "v", "w", "y", "z", "bl", "br", "ch", "cl", "cr",
          "dr", "fl", "fr", "gl", "gr", "pl", "pr", "sh", "sk", "sl", "sp",
          "st", "str", "th", "tr", "wh", "qu")
NUCLEI = ("a", "a", "e", "e", "e", "i", "i", "o", "o", "u", "ai", "ea", "ee",
          "ie", "oo", "ou", "oa", "y")
CODAS = ("", "", "", "", "n", "r", "s", "t", "l", "m", "nd", "st", "ng", "rt",
         "ck", "th", "x", "ld", "nt", "sh", "rk")
SUFFIXES = ("", "", "", "", "", "", "s", "s", "ed", "ing", "er", "ly", "es",
            "tion", "ness", "ment", "able", "ful", "less", "ish", "y")
DIGIT_FORMS = ("{n}", "{n}", "{n}th", "{n}s", "{w}{d}", "{w}-{d}", "{d}{w}")


def build_vocabulary(rng):
    """Return the word list, ordered by rank (most frequent first)."""
    seen = set()
    vocab = []

    def add(word, into):
        # Keeps every word unique across all groups.
        if word not in seen:
            seen.add(word)
            into.append(word)

    for w in FUNCTION_WORDS + CONTRACTIONS:
        seen.add(w)
    vocab.extend(FUNCTION_WORDS)

    def syllable():
        return (ONSETS[rng.below(len(ONSETS))] + NUCLEI[rng.below(len(NUCLEI))]
                + CODAS[rng.below(len(CODAS))])

    def madeup(max_syl):
        n = 1 + rng.below(max_syl)
        w = "".join(syllable() for _ in range(n))
        return w + SUFFIXES[rng.below(len(SUFFIXES))]

    plain = []
    while len(plain) < 4300:
        w = madeup(3)
        if 2 <= len(w) <= 14:
            add(w, plain)
    # Shorter words tend to be more frequent: sort by length plus jitter.
    keyed = [(len(w) * 4 + rng.below(24), i, w) for i, w in enumerate(plain)]
    keyed.sort()
    plain = [w for _, _, w in keyed]

    names = []
    while len(names) < 60:
        w = madeup(2)
        if 3 <= len(w) <= 9:
            add(w[0].upper() + w[1:], names)

    hyphenated = []
    pool = FUNCTION_WORDS[40:] + plain[:600]
    while len(hyphenated) < 180:
        a = pool[rng.below(len(pool))]
        b = pool[rng.below(len(pool))]
        if a != b and len(a) + len(b) <= 13:
            add(a + "-" + b, hyphenated)

    digits = []
    while len(digits) < 120:
        form = DIGIT_FORMS[rng.below(len(DIGIT_FORMS))]
        n = str(1 + rng.below(2030))
        d = str(rng.below(100))
        w = plain[rng.below(400)][:4]
        add(form.format(n=n, d=d, w=w), digits)

    # Interleave the special groups into the ranked list of plain words at
    # deterministic pseudo-random ranks within a band for each group.
    def scatter(words, lo, hi):
        return [(lo + rng.below(hi - lo), 1, w) for w in words]

    placed = [(i, 0, w) for i, w in enumerate(plain)]
    placed += scatter(CONTRACTIONS, 0, 300)
    placed += scatter(names, 20, 1500)
    placed += scatter(hyphenated, 200, 4300)
    placed += scatter(digits, 100, 4300)
    placed.sort()
    vocab += [w for _, _, w in placed]
    assert len(vocab) == len(set(vocab))
    return vocab, names


def zipf_table(n_words, size=1 << 16, offset=3):
    """Map a uniform 16-bit value to a word rank, Zipf-Mandelbrot weighted.

    Integer arithmetic only; every word gets at least one slot.
    """
    weights = [10 ** 15 // (r + offset) for r in range(n_words)]
    free = size - n_words  # one slot is reserved for every word
    total = sum(weights)
    slots = [1 + w * free // total for w in weights]
    # Hand out what rounding left over to the most frequent words.
    left = size - sum(slots)
    for r in range(left):
        slots[r % n_words] += 1
    table = []
    for r, c in enumerate(slots):
        table.extend([r] * c)
    assert len(table) == size
    return table


def dist_table(pairs, size=256):
    """Lookup table of `size` entries from (value, weight) pairs."""
    total = sum(w for _, w in pairs)
    table = []
    acc = 0
    for v, w in pairs:
        acc += w
        table.extend([v] * (acc * size // total - len(table)))
    assert len(table) == size
    return table


# Sentence length in words (mean about 14).
SENT_LEN = dist_table([(3, 2), (4, 3), (5, 4), (6, 5), (7, 6), (8, 7), (9, 8),
                       (10, 9), (11, 9), (12, 9), (13, 9), (14, 8), (15, 8),
                       (16, 7), (17, 7), (18, 6), (19, 5), (20, 5), (22, 4),
                       (24, 4), (26, 3), (28, 3), (31, 2), (35, 2), (40, 1)])
# Sentences per paragraph (mean about 4.5 -> a few hundred bytes per line).
PARA_LEN = dist_table([(1, 4), (2, 9), (3, 13), (4, 14), (5, 13), (6, 10),
                       (7, 7), (8, 5), (9, 3), (10, 2), (12, 2), (15, 1)])
ENDINGS = dist_table([(".", 84), ("?", 9), ("!", 6), ("...", 1)])
MID_PUNCT = dist_table([(",", 88), (";", 6), (":", 3), (" -", 3)])


def roman(n):
    out = []
    for v, s in ((1000, "M"), (900, "CM"), (500, "D"), (400, "CD"),
                 (100, "C"), (90, "XC"), (50, "L"), (40, "XL"), (10, "X"),
                 (9, "IX"), (5, "V"), (4, "IV"), (1, "I")):
        while n >= v:
            out.append(s)
            n -= v
    return "".join(out)


def generate(out, nbytes, seed):
    rng = SplitMix64(seed)
    vocab, names = build_vocabulary(rng)
    ztab = zipf_table(len(vocab))
    # Precomputed per-slot lookups: word and capitalised word.
    lower = [vocab[r] for r in ztab]
    capital = [w[0].upper() + w[1:] for w in lower]
    said = ["said", "asked", "replied", "whispered", "called", "answered"]
    pronouns = ["he", "she", "they", "I", "we"]

    nxt = itertools.chain.from_iterable(rng.stream16()).__next__
    join = " ".join
    sent_len, para_len = SENT_LEN, PARA_LEN
    endings, mid = ENDINGS, MID_PUNCT

    def sentence():
        n = sent_len[nxt() & 255]
        ws = [lower[nxt()] for _ in range(n)]
        ws[0] = capital[nxt()]
        r = nxt()
        if r < 2600 and n >= 6:           # ~4%: parenthesised aside
            a = 1 + nxt() % (n - 4)
            b = a + 1 + (nxt() & 3)
            if b >= n - 1:
                b = n - 2
            ws[a] = "(" + ws[a]
            ws[b] += ")"
        # Commas and other mid-sentence punctuation: about one per 9 words.
        k = n // 9 + (nxt() & 1)
        for _ in range(k):
            p = nxt() % (n - 1)
            if ws[p][-1].isalnum():
                ws[p] += mid[nxt() & 255]
        s = join(ws)
        if r > 61000:                     # ~7%: dialogue
            if r & 1:
                who = names[nxt() % len(names)] if r & 2 else \
                    pronouns[nxt() % len(pronouns)]
                return '"' + s + ',"' + " " + who + " " + said[nxt() % 6] + "."
            return '"' + s + endings[nxt() & 255] + '"'
        return s + endings[nxt() & 255]

    written = 0
    chapter = 0
    buf = []
    buf_len = 0
    block = 1 << 23
    write = out.write
    while written < nbytes:
        if nxt() < 300 or not chapter:    # occasional chapter heading
            chapter += 1
            line = "CHAPTER " + roman(chapter) + "\n\n"
        else:
            line = join([sentence() for _ in range(para_len[nxt() & 255])]) + "\n\n"
        buf.append(line)
        buf_len += len(line)
        if buf_len >= block or written + buf_len >= nbytes:
            data = "".join(buf).encode("ascii")
            buf = []
            buf_len = 0
            if written + len(data) >= nbytes:
                data = data[:nbytes - written - 1] + b"\n"
            write(data)
            written += len(data)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("output", nargs="?", default="-",
                    help="output file (default: stdout)")
    ap.add_argument("--bytes", type=int, default=DEFAULT_BYTES,
                    help="exact output size in bytes (default %(default)d)")
    ap.add_argument("--seed", type=int, default=DEFAULT_SEED,
                    help="PRNG seed (default %(default)d)")
    args = ap.parse_args(argv)
    if args.bytes < 1:
        ap.error("--bytes must be positive")
    if args.output == "-":
        generate(sys.stdout.buffer, args.bytes, args.seed)
        sys.stdout.buffer.flush()
    else:
        with open(args.output, "wb") as f:
            generate(f, args.bytes, args.seed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
