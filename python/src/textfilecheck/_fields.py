# generated from src/report/report_fields.def - do not edit
"""The report's fields, levels and listings, as the table of the library
lists them; textfilecheck.report and textfilecheck.table are built on
them."""
from dataclasses import dataclass
from typing import Any, Dict, List, NamedTuple, Optional, Tuple


class Section(NamedTuple):
    title: str
    shown: str  # Always, WithLetters or WithVowelsOrConsonants


class Field(NamedTuple):
    key: str
    section: int  # index into SECTIONS
    label: str
    column: int  # characters before the value
    kind: str  # Count, Decimal, Percentage, Ratio or Text
    places: int
    suffix: str
    unit: str
    dtype: str  # the pandas dtype of its column
    definition: str


class Listing(NamedTuple):
    id: str
    key: str
    title: str
    items: Tuple[Tuple[str, str, int], ...]  # (key, kind, places) of each entry's members
    definition: str


SCHEMA_KEY = '$schema'
SCHEMA_ID = 'https://example.invalid/textfilecheck/report.schema.json'
TITLE_INDENT = 21
TITLE = 'TEXT FILE ANALYSIS REPORT'
PATH_KEY = 'input_path'
PATH_HEX_KEY = 'input_path_hex'
PATH_LABEL = 'File'

SECTIONS: Tuple[Section, ...] = (
    Section('BASIC STATISTICS', 'Always'),
    Section('CHARACTER BREAKDOWN', 'Always'),
    Section('WHITESPACE ANALYSIS', 'Always'),
    Section('PUNCTUATION BREAKDOWN', 'Always'),
    Section('BRACKET ANALYSIS', 'Always'),
    Section('WORD ANALYSIS', 'Always'),
    Section('LINE STATISTICS', 'Always'),
    Section('AVERAGE STATISTICS', 'Always'),
    Section('LETTER CASE RATIO', 'WithLetters'),
    Section('VOWEL/CONSONANT ANALYSIS', 'WithVowelsOrConsonants'),
    Section('READABILITY METRICS', 'Always'),
)

SUMMARY_ERROR_KEY = 'error'

FIELDS: Tuple[Field, ...] = (
    Field('total_lines', 0, 'Total Lines', 28, 'Count', 0, '', 'lines', 'Int64',
          'Lines as the input is read: in pieces of at most 79 bytes, each ended by a newline, by its 79th byte or by the end of the text, and every piece counts; so a line of more than 78 bytes counts as two or more, and this is larger than wc -l for long lines. A last line without a newline counts when it holds a visible character.'),
    Field('blank_lines', 0, 'Blank Lines', 28, 'Count', 0, '', 'lines', 'Int64',
          'Lines ended by a newline that hold no visible character (nothing, or only spaces, tabs and carriage returns); the newline alone that ends a line of exactly 79 bytes is such a line.'),
    Field('non_blank_lines', 0, 'Non-blank Lines', 28, 'Count', 0, '', 'lines', 'Int64',
          'Total Lines minus Blank Lines: the lines that hold a visible character.'),
    Field('total_words', 0, 'Total Words', 28, 'Count', 0, '', 'words', 'Int64',
          "Runs of letters and digits, ended by whitespace, a newline, a punctuation mark or the end of a piece: an apostrophe ends a word, so isn't counts as isn and t, and so does a hyphen (e-mail is e and mail); other bytes inside a word are skipped (a#b is ab), and a run of them outside a word (the & of a & b) counts as a word of no letters."),
    Field('unique_words', 0, 'Unique Words', 28, 'Count', 0, '', 'words', 'Int64',
          'Distinct words, lower-cased and cut to their first 19 characters; at most 1000 are kept, in order of first appearance, so a text with more distinct words shows 1000.'),
    Field('characters_without_whitespace', 0, 'Total Characters', 28, 'Count', 0, ' (excluding spaces/newlines)', 'bytes', 'Int64',
          'Visible bytes: letters, digits, punctuation marks and every other byte that is neither whitespace nor a newline. Bytes 128 to 255 count one each, so a UTF-8 letter outside ASCII is two to four of them.'),
    Field('characters_with_whitespace', 0, 'Total Characters', 28, 'Count', 0, ' (including spaces/newlines)', 'bytes', 'Int64',
          'Every byte read, whitespace and newlines included. A zero byte ends its piece: the bytes after it up to the next newline are not read. The Windows build reads the text in text mode, where CR LF is one newline and byte 0x1A ends the text.'),
    Field('total_whitespace', 0, 'Total Whitespace', 28, 'Count', 0, '', 'bytes', 'Int64',
          'Whitespace other than the newline: Spaces plus Tabs.'),
    Field('total_sentences', 0, 'Total Sentences', 28, 'Count', 0, '', 'sentences', 'Int64',
          'Full stops, question marks and exclamation marks, each counted alone (... is three sentences, and 3.14 is one); a text with words but none of these marks counts 1.'),
    Field('total_paragraphs', 0, 'Total Paragraphs', 28, 'Count', 0, '', 'paragraphs', 'Int64',
          'Blank Lines plus 1 when the text has a non-blank line, otherwise 0: every blank line counts as a break, also several in a row and those at the start or the end.'),
    Field('alphabetic_characters', 1, 'Alphabetic Characters', 28, 'Count', 0, '', 'letters', 'Int64',
          'Uppercase Letters plus Lowercase Letters: the ASCII letters A to Z and a to z.'),
    Field('uppercase_letters', 1, 'Uppercase Letters', 28, 'Count', 0, '', 'letters', 'Int64',
          'The letters A to Z.'),
    Field('lowercase_letters', 1, 'Lowercase Letters', 28, 'Count', 0, '', 'letters', 'Int64',
          'The letters a to z.'),
    Field('vowels', 1, 'Vowels', 28, 'Count', 0, '', 'letters', 'Int64',
          'The letters a, e, i, o and u in either case; y is a consonant.'),
    Field('consonants', 1, 'Consonants', 28, 'Count', 0, '', 'letters', 'Int64',
          'The letters that are not vowels, y among them.'),
    Field('digits', 1, 'Digits', 28, 'Count', 0, '', 'bytes', 'Int64',
          'The digits 0 to 9.'),
    Field('special_characters', 1, 'Special Characters', 28, 'Count', 0, '', 'bytes', 'Int64',
          'Visible bytes that are neither letters nor digits: the punctuation marks, symbols such as # and &, control bytes and every byte from 128 to 255.'),
    Field('spaces', 2, 'Spaces', 28, 'Count', 0, '', 'bytes', 'Int64',
          'Whitespace other than the tab and the newline: spaces, and also carriage returns, vertical tabs and form feeds.'),
    Field('tabs', 2, 'Tabs', 28, 'Count', 0, '', 'bytes', 'Int64',
          'Tab characters.'),
    Field('spaces_per_tab', 2, 'Space/Tab Ratio', 28, 'Ratio', 2, ' spaces per tab', 'spaces per tab', 'Float64',
          'Spaces divided by Tabs; 0.00 when there is no tab.'),
    Field('periods', 3, 'Periods (.)', 28, 'Count', 0, '', 'marks', 'Int64',
          'Full stops, each also a sentence and the end of a word.'),
    Field('commas', 3, 'Commas (,)', 28, 'Count', 0, '', 'marks', 'Int64',
          'Commas.'),
    Field('semicolons', 3, 'Semicolons (;)', 28, 'Count', 0, '', 'marks', 'Int64',
          'Semicolons.'),
    Field('colons', 3, 'Colons (:)', 28, 'Count', 0, '', 'marks', 'Int64',
          'Colons.'),
    Field('question_marks', 3, 'Question Marks (?)', 28, 'Count', 0, '', 'marks', 'Int64',
          'Question marks, each also a sentence.'),
    Field('exclamation_marks', 3, 'Exclamation Marks (!)', 28, 'Count', 0, '', 'marks', 'Int64',
          'Exclamation marks, each also a sentence.'),
    Field('apostrophes', 3, "Apostrophes (')", 28, 'Count', 0, '', 'marks', 'Int64',
          'Straight apostrophes; each ends the word before it. Typographic quotes are bytes 128 to 255 in UTF-8 and count only as special characters.'),
    Field('quotation_marks', 3, 'Quotation Marks (")', 27, 'Count', 0, '', 'marks', 'Int64',
          'Straight double quotation marks.'),
    Field('hyphens', 3, 'Hyphens (-)', 28, 'Count', 0, '', 'marks', 'Int64',
          'Hyphens and minus signs; each ends the word before it.'),
    Field('opening_parentheses', 4, 'Opening Parentheses (()', 28, 'Count', 0, '', 'marks', 'Int64',
          'Opening parentheses.'),
    Field('closing_parentheses', 4, 'Closing Parentheses ())', 28, 'Count', 0, '', 'marks', 'Int64',
          'Closing parentheses.'),
    Field('parentheses_pairs', 4, 'Parentheses Pairs', 28, 'Count', 0, ' matched', 'pairs', 'Int64',
          'The smaller of Opening and Closing Parentheses; their order is not checked.'),
    Field('opening_brackets', 4, 'Opening Brackets ([)', 28, 'Count', 0, '', 'marks', 'Int64',
          'Opening square brackets.'),
    Field('closing_brackets', 4, 'Closing Brackets (])', 28, 'Count', 0, '', 'marks', 'Int64',
          'Closing square brackets.'),
    Field('bracket_pairs', 4, 'Bracket Pairs', 28, 'Count', 0, ' matched', 'pairs', 'Int64',
          'The smaller of Opening and Closing Brackets; their order is not checked.'),
    Field('opening_braces', 4, 'Opening Braces ({)', 28, 'Count', 0, '', 'marks', 'Int64',
          'Opening braces.'),
    Field('closing_braces', 4, 'Closing Braces (})', 28, 'Count', 0, '', 'marks', 'Int64',
          'Closing braces.'),
    Field('brace_pairs', 4, 'Brace Pairs', 28, 'Count', 0, ' matched', 'pairs', 'Int64',
          'The smaller of Opening and Closing Braces; their order is not checked.'),
    Field('total_bracket_pairs', 4, 'Total Bracket Pairs', 28, 'Count', 0, '', 'pairs', 'Int64',
          'All six bracket characters together divided by 2, rounded down, whether they match or not.'),
    Field('longest_word_length', 5, 'Longest Word Length', 28, 'Count', 0, ' characters', 'characters', 'Int64',
          'Letters and digits of the longest word, counted whole beyond the 19 that are stored; at most 79, since a word never runs on from one piece into the next.'),
    Field('shortest_word_length', 5, 'Shortest Word Length', 28, 'Count', 0, ' characters', 'characters', 'Int64',
          'Letters and digits of the shortest word; 0 when no word has fewer than 20 (so also when there is no word).'),
    Field('contractions', 5, 'Contractions', 28, 'Count', 0, ' (words with apostrophes)', 'marks', 'Int64',
          "Apostrophes met inside a word, as in don't; one that starts a word, as in 'tis, is not counted."),
    Field('vocabulary_diversity', 5, 'Vocabulary Diversity', 28, 'Percentage', 2, '% (unique/total words)', 'percent', 'Float64',
          'Unique Words as a percentage of Total Words; 0.00 without words, and computed from 1000 when the word table is full.'),
    Field('longest_line_length', 6, 'Longest Line Length', 28, 'Count', 0, ' characters', 'bytes', 'Int64',
          'Bytes before the newline of the longest line that holds a visible character, whitespace included; at most 78, since a longer line is read in pieces. A last line without a newline has no length.'),
    Field('shortest_line_length', 6, 'Shortest Line Length', 28, 'Count', 0, ' characters', 'bytes', 'Int64',
          'Bytes before the newline of the shortest line that holds a visible character; 0 when no line ended by a newline holds one.'),
    Field('average_line_length', 6, 'Average Line Length', 28, 'Decimal', 2, ' characters', 'bytes per line', 'Float64',
          'Total Characters (excluding spaces/newlines) divided by Non-blank Lines: visible characters per line, not bytes per line; 0.00 without a non-blank line.'),
    Field('average_word_length', 7, 'Average Word Length', 28, 'Decimal', 2, ' characters', 'characters per word', 'Float64',
          'Letters and digits divided by Total Words, words of no letters included; 0.00 without words.'),
    Field('words_per_line', 7, 'Words per Line', 28, 'Decimal', 2, '', 'words per line', 'Float64',
          'Total Words divided by Non-blank Lines; 0.00 without a non-blank line.'),
    Field('words_per_sentence', 7, 'Words per Sentence', 28, 'Decimal', 2, '', 'words per sentence', 'Float64',
          'Total Words divided by Total Sentences; 0.00 without sentences.'),
    Field('average_sentence_length', 7, 'Average Sentence Length', 28, 'Decimal', 2, ' characters', 'bytes per sentence', 'Float64',
          'Total Characters (including spaces/newlines) divided by Total Sentences; 0.00 without sentences.'),
    Field('uppercase_percentage', 8, 'Uppercase Percentage', 27, 'Percentage', 2, '%', 'percent', 'Float64',
          'Uppercase Letters as a percentage of Alphabetic Characters; left out (null) when the text has no letter.'),
    Field('lowercase_percentage', 8, 'Lowercase Percentage', 27, 'Percentage', 2, '%', 'percent', 'Float64',
          'Lowercase Letters as a percentage of Alphabetic Characters, computed on its own, not as 100 minus the other; left out (null) when the text has no letter.'),
    Field('vowel_percentage', 9, 'Vowel Percentage', 27, 'Percentage', 2, '%', 'percent', 'Float64',
          'Vowels as a percentage of Vowels plus Consonants; left out (null) when the text has no letter.'),
    Field('consonant_percentage', 9, 'Consonant Percentage', 27, 'Percentage', 2, '%', 'percent', 'Float64',
          'Consonants as a percentage of Vowels plus Consonants; left out (null) when the text has no letter.'),
    Field('vowel_consonant_ratio', 9, 'Vowel/Consonant Ratio', 27, 'Ratio', 3, '', 'vowels per consonant', 'Float64',
          'Vowels divided by Consonants; 0.000 when there is no consonant; left out (null) when the text has no letter.'),
    Field('flesch_reading_ease', 10, 'Flesch Reading Ease', 28, 'Decimal', 2, ' (0=hard, 100=easy)', 'score', 'Float64',
          '206.835 - 1.015 x Words per Sentence - 84.6 x vowels per word, the vowels standing in for syllables, held between 0 and 100; 0.00 for a text without words, such as an empty file.'),
    Field('reading_level', 10, 'Reading Level', 28, 'Text', 0, '', '', 'string',
          'The level of the unrounded score (89.996 shows as 90.00 but is Easy): at least 90 Very Easy, 80 Easy, 70 Fairly Easy, 60 Standard, 50 Fairly Difficult, 30 Difficult, below 30 Very Difficult, which is also what an empty file reads.'),
)

# (threshold, name), best first; the last level takes every lower score.
LEVELS: Tuple[Tuple[float, str], ...] = (
    (90.0, 'Very Easy (5th grade)'),
    (80.0, 'Easy (6th grade)'),
    (70.0, 'Fairly Easy (7th grade)'),
    (60.0, 'Standard (8th-9th grade)'),
    (50.0, 'Fairly Difficult (10th-12th grade)'),
    (30.0, 'Difficult (College)'),
    (0.0, 'Very Difficult (College graduate)'),
)

LISTINGS: Tuple[Listing, ...] = (
    Listing('TopCharacters', 'top_characters', 'TOP 10 MOST FREQUENT CHARACTERS', (('char', 'Text', 0), ('byte', 'Count', 0), ('count', 'Count', 0), ('percent', 'Percentage', 2)),
            'The ten most frequent visible bytes, best first, a tie going to the lower byte value; null when the text has no visible byte.'),
    Listing('AllWords', 'top_words', 'UNIQUE WORDS', (('word', 'Text', 0), ('count', 'Count', 0)),
            'Every distinct word in order of first appearance when there are at most 20, otherwise the 20 most frequent as twenty selection passes find them, which lists words of equal count out of their first-seen order; null when the text has no word.'),
    Listing('TopWords', 'top_words', 'TOP 20 MOST FREQUENT UNIQUE WORDS', (('word', 'Text', 0), ('count', 'Count', 0)),
            ''),
)

# (key, first, 'Plus' or 'Minus', second): key is first plus or minus second.
RELATIONS = (('non_blank_lines', 'total_lines', 'Minus', 'blank_lines'), ('alphabetic_characters', 'uppercase_letters', 'Plus', 'lowercase_letters'))
# A section's condition: the sum of the two figures is above 0.
SHOWN_WHEN = {'WithLetters': ('uppercase_letters', 'lowercase_letters'), 'WithVowelsOrConsonants': ('vowels', 'consonants')}
# The figure that counts a listing's entries in all.
LISTING_COUNTS = {'AllWords': 'unique_words'}

# The figures that a one-line description of a report shows.
HEADLINE_KEYS = ('total_lines', 'total_words', 'unique_words', 'flesch_reading_ease', 'reading_level')


@dataclass(frozen=True, repr=False)
class Figures:
    """The input's path, every labelled figure of a report under its key and
    the two listings: counts as int, fractions as float (as printed: two
    decimals, the vowel/consonant ratio three), the reading level as str;
    None for the figures and listings that the report leaves out."""

    input_path: str
    total_lines: int
    blank_lines: int
    non_blank_lines: int
    total_words: int
    unique_words: int
    characters_without_whitespace: int
    characters_with_whitespace: int
    total_whitespace: int
    total_sentences: int
    total_paragraphs: int
    alphabetic_characters: int
    uppercase_letters: int
    lowercase_letters: int
    vowels: int
    consonants: int
    digits: int
    special_characters: int
    spaces: int
    tabs: int
    spaces_per_tab: float
    periods: int
    commas: int
    semicolons: int
    colons: int
    question_marks: int
    exclamation_marks: int
    apostrophes: int
    quotation_marks: int
    hyphens: int
    opening_parentheses: int
    closing_parentheses: int
    parentheses_pairs: int
    opening_brackets: int
    closing_brackets: int
    bracket_pairs: int
    opening_braces: int
    closing_braces: int
    brace_pairs: int
    total_bracket_pairs: int
    longest_word_length: int
    shortest_word_length: int
    contractions: int
    vocabulary_diversity: float
    longest_line_length: int
    shortest_line_length: int
    average_line_length: float
    average_word_length: float
    words_per_line: float
    words_per_sentence: float
    average_sentence_length: float
    uppercase_percentage: Optional[float]
    lowercase_percentage: Optional[float]
    vowel_percentage: Optional[float]
    consonant_percentage: Optional[float]
    vowel_consonant_ratio: Optional[float]
    flesch_reading_ease: float
    reading_level: str
    top_characters: Optional[List[Dict[str, Any]]]
    top_words: Optional[List[Dict[str, Any]]]
