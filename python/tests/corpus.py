"""Texts for the tests of tables: a few that differ in every row, or a
corpus of many files of 1 to 20 KiB."""
import random


def make_texts(folder, count):
    """count texts that differ in length and words, so that a row in the
    wrong place shows."""
    paths = []
    for index in range(count):
        path = folder / f"text{index:02d}.txt"
        path.write_bytes(b"Tea is ready. " * (index + 1) + b"Word%d here!\n" % index + b"\n" * (index % 3))
        paths.append(str(path))
    return paths


WORDS = (
    b"the tea is ready and we drink it slowly while the kettle sings ; a long-winded "
    b"sentence follows , don't you think ? Yes ! (brackets) [more] {braces} 1987 mp3"
).split()


def random_text(generator, size):
    """About size bytes of words drawn at random, with lines and paragraphs
    of different lengths."""
    parts = []
    length = 0
    while length < size:
        word = generator.choice(WORDS)
        if generator.random() < 0.1:
            word = word.capitalize()
        separator = b"\n" if generator.random() < 0.08 else b" "
        if generator.random() < 0.02:
            separator = b"\n\n"
        parts.append(word + separator)
        length += len(word) + len(separator)
    return b"".join(parts)


def write_corpus(folder, count, seed=1):
    """count texts of 1 to 20 KiB, cut at random places from a random text
    of 4 MiB (so that a large corpus is quick to write); their paths, in the
    order of their names."""
    generator = random.Random(seed)
    text = random_text(generator, 4 << 20)
    folder.mkdir(exist_ok=True)
    paths = []
    for index in range(count):
        size = generator.randint(1024, 20 * 1024)
        start = generator.randrange(0, len(text) - size)
        path = folder / f"text{index:05d}.txt"
        path.write_bytes(text[start : start + size])
        paths.append(str(path))
    return paths
