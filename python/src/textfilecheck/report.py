"""The report's figures: read back from its text, and as JSON.

The library writes its report in one fixed layout: a framed header with the
input's name, eleven sections of labelled values (the letter-case and
vowel/consonant sections only when the text has letters), the listing of
the most frequent characters and the word listing (each only when it has
entries) and a closing rule line. Every label, key, format and section comes
from the package's table of fields (`textfilecheck._fields`, generated from
the library's own table), so this module spells none of them.

`parse_report` reads exactly that layout and raises `ReportFormatError` on
anything else; it never guesses. `Report.to_json()` writes the JSON report
that `textfilecheck --format=json` writes, byte for byte, and
`Report.from_json()` reads it back.

A report may hold any byte: the top-characters listing shows each byte as
it is (control bytes and bytes 128 to 255 among them) and the `File:` line
shows the input's name, which may be any bytes but the zero byte. So the
report is read as bytes and split on b"\\n" alone; `str.splitlines` would
also split on bytes such as 0x1C or 0x85 inside a listing. Texts (the name,
the words) are decoded as UTF-8 with "surrogateescape", the convention of
`os.fsdecode`, so that every byte survives.
"""
from __future__ import annotations

import dataclasses
import json
import re
from dataclasses import dataclass
from typing import Any, Dict, List, Optional, Pattern, Sequence, Tuple, Union

from ._fields import (
    FIELDS,
    HEADLINE_KEYS,
    LEVELS,
    LISTING_COUNTS,
    LISTINGS,
    PATH_HEX_KEY,
    PATH_KEY,
    PATH_LABEL,
    RELATIONS,
    SCHEMA_ID,
    SCHEMA_KEY,
    SECTIONS,
    SHOWN_WHEN,
    TITLE,
    TITLE_INDENT,
    Figures,
)

__all__ = ["Report", "ReportFormatError", "parse_report"]

RULE_LINE = b"=" * 70
TITLE_LINE = b" " * TITLE_INDENT + TITLE.encode()
FILE_LINE_START = PATH_LABEL.encode() + b": "

# The reading levels in the words of the report, best first.
READING_LEVELS = tuple(name for _, name in LEVELS)

_LISTING = {listing.id: listing for listing in LISTINGS}
_CHARACTERS = _LISTING["TopCharacters"]
_ALL_WORDS = _LISTING["AllWords"]
_TOP_WORDS = _LISTING["TopWords"]
# The members of a listing entry, in the order of the JSON object.
_CHARACTER_KEYS = tuple(key for key, _, _ in _CHARACTERS.items)
_WORD_KEYS = tuple(key for key, _, _ in _ALL_WORDS.items)
RANKING_SIZE = 10
TOP_WORDS_SHOWN = 20

_COUNT = rb"(0|-?[1-9][0-9]*)"


def _value_pattern(kind: str, places: int) -> bytes:
    """How a value of the kind is printed: a counter in decimal, a fraction
    with a fixed number of decimals, or one of the reading levels."""
    if kind == "Count":
        return _COUNT
    if kind == "Text":
        return b"(" + b"|".join(re.escape(level.encode()) for level in READING_LEVELS) + b")"
    return rb"(-?[0-9]+\.[0-9]{%d})" % places


def _line_start(label: str, column: int) -> bytes:
    start = f"  {label}:"
    return (start + " " * (column - len(start))).encode()


# The sections in report order: title line, whether it is always written,
# and its lines, each (pattern, kind, index into FIELDS).
_COMPILED_SECTIONS = tuple(
    (
        (section.title + ":").encode(),
        section.shown == "Always",
        tuple(
            (
                re.compile(
                    re.escape(_line_start(field.label, field.column))
                    + _value_pattern(field.kind, field.places)
                    + re.escape(field.suffix.encode())
                ),
                field.kind,
                index,
            )
            for index, field in enumerate(FIELDS)
            if field.section == number
        ),
    )
    for number, section in enumerate(SECTIONS)
)

# "  1. 'e':                 10.93% (112 times)": the character is one byte,
# whatever its value, between single quotes.
_TOP_CHARACTER_LINE = re.compile(
    rb"  ([1-9][0-9]*)\. '(.)':                 " + _value_pattern("Percentage", 2) + rb"% \(" + _COUNT + rb" times\)",
    re.DOTALL,
)
# "  1. the (26)": a word is never empty and holds no whitespace, so the
# count is what follows its last space.
_WORD_LINE = re.compile(rb"  ([1-9][0-9]*)\. ([^ \t\n\v\f\r]+) \(" + _COUNT + rb"\)")


class ReportFormatError(ValueError):
    """A text that is not a report in the library's layout. The message names
    the line (counted from 1) and what was expected there."""


# The most characters that repr() takes.
REPR_WIDTH = 200


# How a figure's printed text becomes its value, by the field's kind (a
# float for every other kind).
_CONVERTER = {"Count": int, "Text": str}
# Each field's key and converter, in the order of FIELDS.
_KEYS_AND_CONVERTERS = tuple((field.key, _CONVERTER.get(field.kind, float)) for field in FIELDS)
_CHARACTER_CHAR, _CHARACTER_BYTE, _CHARACTER_COUNT, _CHARACTER_PERCENT = _CHARACTER_KEYS
_WORD_WORD, _WORD_COUNT = _WORD_KEYS


@dataclass(frozen=True, repr=False)
class Report(Figures):
    """One report: its text as written and every figure in it.

    Each figure is an attribute under its key (see `Figures`, and the
    FIGURES section of textfilecheck(1) for what each one counts). Counts
    are ints, fractions are floats as printed (rounded to two decimals, the
    vowel/consonant ratio to three); `reading_level` is the level's name as
    printed, for example "Standard (8th-9th grade)". The figures of a
    section that the report leaves out are None: the letter-case and
    vowel/consonant figures when the text has no letters, `top_characters`
    when it has no visible character, `top_words` when it has no word.

    `input_path` is the input's name as the File: line shows it, decoded
    with "surrogateescape". `top_characters` lists, best first, dicts of
    "char" (the character, None for a byte above 127), "byte", "count" and
    "percent" (its share of all characters). `top_words` lists dicts of
    "word" and "count": every distinct word in order of first appearance
    when there are at most 20 of them, otherwise the 20 most frequent as the
    report ranks them.

    `text` is None for a report read back with `from_json`, which holds the
    figures only.
    """

    text: Optional[str]
    # Each figure as the report prints it (None when left out), in the order
    # of FIELDS, and each listed character's percentage: what to_json writes.
    figure_texts: Tuple[Optional[str], ...] = dataclasses.field(default=(), compare=False)
    percent_texts: Tuple[str, ...] = dataclasses.field(default=(), compare=False)

    @classmethod
    def from_texts(
        cls,
        text: Optional[str],
        path: bytes,
        figure_texts: Sequence[Optional[str]],
        characters: Optional[Sequence[Tuple[int, str, int]]],
        words: Optional[Sequence[Tuple[bytes, int]]],
    ) -> "Report":
        """A report from its figures as printed: each figure's text in the
        order of FIELDS (None when left out), the characters as (byte,
        percent text, count) and the words as (word bytes, count)."""
        figures: Dict[str, Any] = {
            key: None if value is None else convert(value)
            for (key, convert), value in zip(_KEYS_AND_CONVERTERS, figure_texts)
        }
        listed_characters = None
        if characters is not None:
            listed_characters = [
                {
                    _CHARACTER_CHAR: chr(byte) if byte < 128 else None,
                    _CHARACTER_BYTE: byte,
                    _CHARACTER_COUNT: count,
                    _CHARACTER_PERCENT: float(percent),
                }
                for byte, percent, count in characters
            ]
        listed_words = None
        if words is not None:
            listed_words = [
                {_WORD_WORD: word.decode("utf-8", "surrogateescape"), _WORD_COUNT: count} for word, count in words
            ]
        figures[PATH_KEY] = _decode(path)
        figures[_CHARACTERS.key] = listed_characters
        figures[_ALL_WORDS.key] = listed_words
        return cls(
            text=text,
            figure_texts=tuple(figure_texts),
            percent_texts=tuple(percent for _, percent, _ in characters or ()),
            **figures,
        )

    def as_dict(self) -> Dict[str, Any]:
        """The figures in the shape of the JSON report, as Python values:
        the input's path (as text, and as hex of its bytes when they are not
        UTF-8), every figure under its key, then the listings."""
        path = self._path_bytes()
        result: Dict[str, Any] = {PATH_KEY: _json_text(path), PATH_HEX_KEY: _hex_unless_utf8(path)}
        for field in FIELDS:
            result[field.key] = getattr(self, field.key)
        result[_CHARACTERS.key] = self._characters()
        result[_ALL_WORDS.key] = self._words()
        return result

    def to_json(self) -> str:
        """The JSON report, one line without its newline, exactly as
        `textfilecheck --format=json` writes it: every number with the
        digits the report prints."""
        path = self._path_bytes()
        hex_path = _hex_unless_utf8(path)
        members = [
            (SCHEMA_KEY, _string(SCHEMA_ID)),
            (PATH_KEY, _string(_json_text(path))),
            (PATH_HEX_KEY, "null" if hex_path is None else _string(hex_path)),
        ]
        texts = self.figure_texts or tuple(_printed(field, getattr(self, field.key)) for field in FIELDS)
        for field, value in zip(FIELDS, texts):
            members.append((field.key, "null" if value is None else _string(value) if field.kind == "Text" else value))
        members.append((_CHARACTERS.key, self._characters_json()))
        members.append((_ALL_WORDS.key, self._words_json()))
        return _object(members)

    def _path_bytes(self) -> bytes:
        return str(getattr(self, PATH_KEY)).encode("utf-8", "surrogateescape")

    def _characters(self) -> Optional[List[Dict[str, Any]]]:
        return getattr(self, _CHARACTERS.key)

    def _words(self) -> Optional[List[Dict[str, Any]]]:
        return getattr(self, _ALL_WORDS.key)

    def _characters_json(self) -> str:
        characters = self._characters()
        if characters is None:
            return "null"
        percents = self.percent_texts or tuple(f"{entry[_CHARACTER_KEYS[3]]:.2f}" for entry in characters)
        entries = []
        for entry, percent in zip(characters, percents):
            char = entry[_CHARACTER_KEYS[0]]
            values = ("null" if char is None else _string(char), str(entry[_CHARACTER_KEYS[1]]),
                      str(entry[_CHARACTER_KEYS[2]]), percent)
            entries.append(_object(list(zip(_CHARACTER_KEYS, values))))
        return "[" + ", ".join(entries) + "]"

    def _words_json(self) -> str:
        words = self._words()
        if words is None:
            return "null"
        entries = []
        for entry in words:
            word = _json_text(entry[_WORD_KEYS[0]].encode("utf-8", "surrogateescape"))
            entries.append(_object(list(zip(_WORD_KEYS, (_string(word), str(entry[_WORD_KEYS[1]]))))))
        return "[" + ", ".join(entries) + "]"

    @classmethod
    def from_json(cls, document: Union[str, bytes]) -> "Report":
        """Reads a JSON report (as `to_json` or `textfilecheck --format=json`
        writes it) back into a Report whose `text` is None; its `to_json()`
        gives the same JSON again. Raises ReportFormatError for JSON that is
        not a report of this schema."""
        try:
            # Fractions as their text, so that 14.30 keeps its digits.
            data = json.loads(document, parse_float=str)
        except ValueError as error:
            raise ReportFormatError(f"not JSON: {error}") from None
        if not isinstance(data, dict) or data.get(SCHEMA_KEY) != SCHEMA_ID:
            raise ReportFormatError(f"not a JSON report: its {SCHEMA_KEY!r} is not {SCHEMA_ID!r}")
        try:
            hex_path = data[PATH_HEX_KEY]
            path = bytes.fromhex(hex_path) if hex_path is not None else data[PATH_KEY].encode("utf-8")
            texts = [None if data[field.key] is None else str(data[field.key]) for field in FIELDS]
            characters = data[_CHARACTERS.key]
            if characters is not None:
                characters = [tuple(entry[key] for key in _CHARACTER_KEYS[1:]) for entry in characters]
                characters = [(byte, percent, count) for byte, count, percent in characters]
            words = data[_ALL_WORDS.key]
            if words is not None:
                words = [(entry[_WORD_KEYS[0]].encode("utf-8", "surrogateescape"), entry[_WORD_KEYS[1]]) for entry in words]
        except (KeyError, TypeError, ValueError) as error:
            raise ReportFormatError(f"a JSON report without its member {error}") from None
        return cls.from_texts(None, path, texts, characters, words)

    def __repr__(self) -> str:
        """One line of at most REPR_WIDTH characters: the input's name (cut
        in its middle when it is long) and a few headline figures; str()
        and `text` are the whole report."""
        head = f"{type(self).__name__}({PATH_KEY}="
        tail = "".join(f", {name}={getattr(self, name)!r}" for name in HEADLINE_KEYS) + ")"
        room = REPR_WIDTH - len(head) - len(tail)
        path = str(getattr(self, PATH_KEY))
        shown, keep = repr(path), (room - 5) // 2
        # Each escape in repr() takes more than one character, so the ends
        # kept shrink until the whole fits.
        while len(shown) > room:
            shown = repr(path[:keep] + "..." + path[-keep:] if keep > 0 else "...")
            keep -= 1
        return head + shown + tail

    def __str__(self) -> str:
        """The report's text; for a report read from JSON, its JSON."""
        return self.text if self.text is not None else self.to_json()


def _printed(field: Any, value: Any) -> Optional[str]:
    """A figure as the report prints it, from its Python value."""
    if value is None:
        return None
    if field.kind == "Count":
        return str(value)
    if field.kind == "Text":
        return value
    return f"{value:.{field.places}f}"


def _string(text: str) -> str:
    return json.dumps(text, ensure_ascii=False)


def _object(members: List[Tuple[str, str]]) -> str:
    return "{" + ", ".join(f"{_string(key)}: {value}" for key, value in members) + "}"


def _json_text(data: bytes) -> str:
    """Bytes as text for JSON: valid UTF-8 as it is, each other byte as
    U+FFFD, as the library's JSON writer shows them."""
    return re.sub("[\udc80-\udcff]", "\ufffd", data.decode("utf-8", "surrogateescape"))


def _hex_unless_utf8(data: bytes) -> Optional[str]:
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return data.hex()
    return None


def _decode(data: bytes) -> str:
    return data.decode("utf-8", "surrogateescape")


class _Lines:
    """The report's lines with the number of the next one, for messages."""

    def __init__(self, lines: Sequence[bytes], first_number: int) -> None:
        self.lines = lines
        self.index = 0
        self.first_number = first_number

    def number(self) -> int:
        return self.first_number + self.index

    def peek(self) -> Optional[bytes]:
        return self.lines[self.index] if self.index < len(self.lines) else None

    def take(self, expected: str) -> bytes:
        line = self.peek()
        if line is None:
            raise ReportFormatError(f"line {self.number()}: the report ends where {expected} was expected")
        self.index += 1
        return line

    def expect(self, wanted: bytes) -> None:
        line = self.take(repr(_decode(wanted)))
        if line != wanted:
            raise ReportFormatError(
                f"line {self.number() - 1}: expected {_decode(wanted)!r}, found {_decode(line)!r}"
            )

    def match(self, pattern: Pattern[bytes], what: str) -> "re.Match[bytes]":
        line = self.take(what)
        found = pattern.fullmatch(line)
        if found is None:
            raise ReportFormatError(f"line {self.number() - 1}: expected {what}, found {_decode(line)!r}")
        return found


def _read_ranks(lines: _Lines, pattern: Pattern[bytes], what: str, at_most: int) -> List["re.Match[bytes]"]:
    """The numbered entries of a listing up to its closing empty line; ranks
    run from 1 without a gap."""
    entries = []
    while lines.peek() != b"":
        found = lines.match(pattern, f"{what} {len(entries) + 1} or the empty line that ends the listing")
        if int(found.group(1)) != len(entries) + 1:
            raise ReportFormatError(f"line {lines.number() - 1}: rank {found.group(1).decode()}, expected {len(entries) + 1}")
        entries.append(found)
        if len(entries) > at_most:
            raise ReportFormatError(f"line {lines.number() - 1}: more than {at_most} entries in the listing")
    lines.expect(b"")
    return entries


def _check(condition: bool, message: str) -> None:
    if not condition:
        raise ReportFormatError(message)


def parse_report(report: Union[bytes, str]) -> Report:
    """Reads a report as the library writes it, from its bytes (or from a str
    that holds them as `Report.text` does) into a `Report`.

    Raises ReportFormatError, naming the line, when anything differs from the
    layout: a missing or extra line, a label, the spacing, a number's format,
    a section that its figures say should be there (or not), a listing whose
    ranks or length do not fit.
    """
    data = report.encode("utf-8", "surrogateescape") if isinstance(report, str) else bytes(report)
    header = RULE_LINE + b"\n" + TITLE_LINE + b"\n" + RULE_LINE + b"\n" + FILE_LINE_START
    if not data.startswith(header):
        raise ReportFormatError(f"lines 1 to 4: the report does not begin with its framed title and '{PATH_LABEL}: '")

    # The input's name may hold newlines, even the empty line and first
    # section title that follow it. Only one of the places where these
    # follow can begin a body that parses to the end: a body from an
    # earlier place would run into the real one, whose lines come in the
    # fixed order. So each place is tried in turn.
    first_error: Optional[ReportFormatError] = None
    separator = b"\n\n" + _COMPILED_SECTIONS[0][0] + b"\n"
    body_start = data.find(separator, len(header))
    while body_start >= 0:
        try:
            texts, characters, words = _parse_body(data, body_start + 2, data[:body_start].count(b"\n") + 3)
        except ReportFormatError as error:
            first_error = first_error or error
            body_start = data.find(separator, body_start + 1)
            continue
        return Report.from_texts(_decode(data), data[len(header) : body_start], texts, characters, words)
    raise first_error or ReportFormatError(
        f"line 4: no empty line and {_decode(_COMPILED_SECTIONS[0][0])!r} after the '{PATH_LABEL}: ' line"
    )


_FIELD_INDEX = {field.key: index for index, field in enumerate(FIELDS)}


def _label(key: str) -> str:
    return FIELDS[_FIELD_INDEX[key]].label


def _count(texts: Sequence[Optional[str]], key: str) -> int:
    return int(texts[_FIELD_INDEX[key]] or 0)


def _check_figures(texts: Sequence[Optional[str]]) -> None:
    """The relations that hold in every report, and the conditions of the
    sections that are written only sometimes."""
    for key, first, operation, second in RELATIONS:
        expected = _count(texts, first) + (_count(texts, second) if operation == "Plus" else -_count(texts, second))
        _check(_count(texts, key) == expected,
               f"{_label(key)} is not {_label(first)} {operation.lower()} {_label(second)}")
    for number, section in enumerate(SECTIONS):
        if section.shown == "Always":
            continue
        first, second = SHOWN_WHEN[section.shown]
        written = any(texts[index] is not None for _, _, index in _COMPILED_SECTIONS[number][2])
        _check(written == (_count(texts, first) + _count(texts, second) > 0),
               f"the {section.title} section is written if and only if {_label(first)} plus {_label(second)} is above 0")


def _parse_body(
    data: bytes, start: int, first_number: int
) -> Tuple[List[Optional[str]], Optional[List[Tuple[int, str, int]]], Optional[List[Tuple[bytes, int]]]]:
    """The figures of the sections from data[start:], which begins with the
    first section's title on line first_number: each figure's text, the
    listed characters and the listed words."""
    lines = _Lines(data[start:].split(b"\n"), first_number)

    texts: List[Optional[str]] = [None] * len(FIELDS)
    for title, always, section_lines in _COMPILED_SECTIONS:
        if not always and lines.peek() != title:
            continue
        lines.expect(title)
        for pattern, _, index in section_lines:
            texts[index] = _decode(lines.match(pattern, f"the line of {FIELDS[index].key}").group(1))
        lines.expect(b"")
    _check_figures(texts)

    characters = None
    characters_title = (_CHARACTERS.title + ":").encode()
    if lines.peek() == characters_title:
        lines.expect(characters_title)
        entries = _read_ranks(lines, _TOP_CHARACTER_LINE, "top character", RANKING_SIZE)
        _check(bool(entries), f"line {lines.number() - 1}: the top-characters listing has no entry")
        characters = [(entry.group(2)[0], entry.group(3).decode(), int(entry.group(4))) for entry in entries]

    words = None
    unique_words = _count(texts, LISTING_COUNTS[_ALL_WORDS.id])
    if unique_words > 0:
        every_word = unique_words <= TOP_WORDS_SHOWN
        lines.expect(((_ALL_WORDS if every_word else _TOP_WORDS).title + ":").encode())
        entries = _read_ranks(lines, _WORD_LINE, "word", TOP_WORDS_SHOWN)
        # The top-twenty listing is empty only when the library could not
        # allocate its working copy of the word table.
        _check(
            len(entries) == unique_words if every_word else len(entries) in (0, TOP_WORDS_SHOWN),
            f"line {lines.number() - 1}: {len(entries)} words listed for {unique_words} unique words",
        )
        words = [(entry.group(2), int(entry.group(3))) for entry in entries]

    lines.expect(RULE_LINE)
    if lines.peek() != b"" or lines.index + 1 != len(lines.lines):
        raise ReportFormatError(f"line {lines.number()}: text after the closing rule line, or no newline at its end")
    return texts, characters, words
