// generated from src/report/report_fields.def - do not edit
// The report's sections with their figures, its reading levels and its
// listings, as the table of the library lists them, for the web page.
'use strict';

const REPORT_FIELDS = {
  "path": {
    "key": "input_path",
    "hexKey": "input_path_hex",
    "label": "File",
    "definition": "The input's path as the host gave it to the library, the text of the report's File line; in JSON it is UTF-8, each byte that is not part of valid UTF-8 shown as U+FFFD (on Windows, whose File line is in the ANSI code page, the host program's JSON and summary give the UTF-16 path it was given in UTF-8, a lone surrogate as three such bytes)."
  },
  "sections": [
    {
      "id": "Basic",
      "title": "BASIC STATISTICS",
      "shown": "Always",
      "fields": [
        {
          "key": "total_lines",
          "label": "Total Lines",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "lines",
          "definition": "Lines as the input is read: in pieces of at most 79 bytes, each ended by a newline, by its 79th byte or by the end of the text, and every piece counts; so a line of more than 78 bytes counts as two or more, and this is larger than wc -l for long lines. A last line without a newline counts when it holds a visible character."
        },
        {
          "key": "blank_lines",
          "label": "Blank Lines",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "lines",
          "definition": "Lines ended by a newline that hold no visible character (nothing, or only spaces, tabs and carriage returns); the newline alone that ends a line of exactly 79 bytes is such a line."
        },
        {
          "key": "non_blank_lines",
          "label": "Non-blank Lines",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "lines",
          "definition": "Total Lines minus Blank Lines: the lines that hold a visible character."
        },
        {
          "key": "total_words",
          "label": "Total Words",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "words",
          "definition": "Runs of letters and digits, ended by whitespace, a newline, a punctuation mark or the end of a piece: an apostrophe ends a word, so isn't counts as isn and t, and so does a hyphen (e-mail is e and mail); other bytes inside a word are skipped (a#b is ab), and a run of them outside a word (the & of a & b) counts as a word of no letters."
        },
        {
          "key": "unique_words",
          "label": "Unique Words",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "words",
          "definition": "Distinct words, lower-cased and cut to their first 19 characters; at most 1000 are kept, in order of first appearance, so a text with more distinct words shows 1000."
        },
        {
          "key": "characters_without_whitespace",
          "label": "Total Characters",
          "kind": "Count",
          "places": 0,
          "suffix": " (excluding spaces/newlines)",
          "unit": "bytes",
          "definition": "Visible bytes: letters, digits, punctuation marks and every other byte that is neither whitespace nor a newline. Bytes 128 to 255 count one each, so a UTF-8 letter outside ASCII is two to four of them."
        },
        {
          "key": "characters_with_whitespace",
          "label": "Total Characters",
          "kind": "Count",
          "places": 0,
          "suffix": " (including spaces/newlines)",
          "unit": "bytes",
          "definition": "Every byte read, whitespace and newlines included. A zero byte ends its piece: the bytes after it up to the next newline are not read. The Windows build reads the text in text mode, where CR LF is one newline and byte 0x1A ends the text."
        },
        {
          "key": "total_whitespace",
          "label": "Total Whitespace",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "bytes",
          "definition": "Whitespace other than the newline: Spaces plus Tabs."
        },
        {
          "key": "total_sentences",
          "label": "Total Sentences",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "sentences",
          "definition": "Full stops, question marks and exclamation marks, each counted alone (... is three sentences, and 3.14 is one); a text with words but none of these marks counts 1."
        },
        {
          "key": "total_paragraphs",
          "label": "Total Paragraphs",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "paragraphs",
          "definition": "Blank Lines plus 1 when the text has a non-blank line, otherwise 0: every blank line counts as a break, also several in a row and those at the start or the end."
        }
      ]
    },
    {
      "id": "Characters",
      "title": "CHARACTER BREAKDOWN",
      "shown": "Always",
      "fields": [
        {
          "key": "alphabetic_characters",
          "label": "Alphabetic Characters",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "letters",
          "definition": "Uppercase Letters plus Lowercase Letters: the ASCII letters A to Z and a to z."
        },
        {
          "key": "uppercase_letters",
          "label": "Uppercase Letters",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "letters",
          "definition": "The letters A to Z."
        },
        {
          "key": "lowercase_letters",
          "label": "Lowercase Letters",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "letters",
          "definition": "The letters a to z."
        },
        {
          "key": "vowels",
          "label": "Vowels",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "letters",
          "definition": "The letters a, e, i, o and u in either case; y is a consonant."
        },
        {
          "key": "consonants",
          "label": "Consonants",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "letters",
          "definition": "The letters that are not vowels, y among them."
        },
        {
          "key": "digits",
          "label": "Digits",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "bytes",
          "definition": "The digits 0 to 9."
        },
        {
          "key": "special_characters",
          "label": "Special Characters",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "bytes",
          "definition": "Visible bytes that are neither letters nor digits: the punctuation marks, symbols such as # and &, control bytes and every byte from 128 to 255."
        }
      ]
    },
    {
      "id": "Whitespace",
      "title": "WHITESPACE ANALYSIS",
      "shown": "Always",
      "fields": [
        {
          "key": "spaces",
          "label": "Spaces",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "bytes",
          "definition": "Whitespace other than the tab and the newline: spaces, and also carriage returns, vertical tabs and form feeds."
        },
        {
          "key": "tabs",
          "label": "Tabs",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "bytes",
          "definition": "Tab characters."
        },
        {
          "key": "spaces_per_tab",
          "label": "Space/Tab Ratio",
          "kind": "Ratio",
          "places": 2,
          "suffix": " spaces per tab",
          "unit": "spaces per tab",
          "definition": "Spaces divided by Tabs; 0.00 when there is no tab."
        }
      ]
    },
    {
      "id": "Punctuation",
      "title": "PUNCTUATION BREAKDOWN",
      "shown": "Always",
      "fields": [
        {
          "key": "periods",
          "label": "Periods (.)",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Full stops, each also a sentence and the end of a word."
        },
        {
          "key": "commas",
          "label": "Commas (,)",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Commas."
        },
        {
          "key": "semicolons",
          "label": "Semicolons (;)",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Semicolons."
        },
        {
          "key": "colons",
          "label": "Colons (:)",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Colons."
        },
        {
          "key": "question_marks",
          "label": "Question Marks (?)",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Question marks, each also a sentence."
        },
        {
          "key": "exclamation_marks",
          "label": "Exclamation Marks (!)",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Exclamation marks, each also a sentence."
        },
        {
          "key": "apostrophes",
          "label": "Apostrophes (')",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Straight apostrophes; each ends the word before it. Typographic quotes are bytes 128 to 255 in UTF-8 and count only as special characters."
        },
        {
          "key": "quotation_marks",
          "label": "Quotation Marks (\")",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Straight double quotation marks."
        },
        {
          "key": "hyphens",
          "label": "Hyphens (-)",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Hyphens and minus signs; each ends the word before it."
        }
      ]
    },
    {
      "id": "Brackets",
      "title": "BRACKET ANALYSIS",
      "shown": "Always",
      "fields": [
        {
          "key": "opening_parentheses",
          "label": "Opening Parentheses (()",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Opening parentheses."
        },
        {
          "key": "closing_parentheses",
          "label": "Closing Parentheses ())",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Closing parentheses."
        },
        {
          "key": "parentheses_pairs",
          "label": "Parentheses Pairs",
          "kind": "Count",
          "places": 0,
          "suffix": " matched",
          "unit": "pairs",
          "definition": "The smaller of Opening and Closing Parentheses; their order is not checked."
        },
        {
          "key": "opening_brackets",
          "label": "Opening Brackets ([)",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Opening square brackets."
        },
        {
          "key": "closing_brackets",
          "label": "Closing Brackets (])",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Closing square brackets."
        },
        {
          "key": "bracket_pairs",
          "label": "Bracket Pairs",
          "kind": "Count",
          "places": 0,
          "suffix": " matched",
          "unit": "pairs",
          "definition": "The smaller of Opening and Closing Brackets; their order is not checked."
        },
        {
          "key": "opening_braces",
          "label": "Opening Braces ({)",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Opening braces."
        },
        {
          "key": "closing_braces",
          "label": "Closing Braces (})",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "marks",
          "definition": "Closing braces."
        },
        {
          "key": "brace_pairs",
          "label": "Brace Pairs",
          "kind": "Count",
          "places": 0,
          "suffix": " matched",
          "unit": "pairs",
          "definition": "The smaller of Opening and Closing Braces; their order is not checked."
        },
        {
          "key": "total_bracket_pairs",
          "label": "Total Bracket Pairs",
          "kind": "Count",
          "places": 0,
          "suffix": "",
          "unit": "pairs",
          "definition": "All six bracket characters together divided by 2, rounded down, whether they match or not."
        }
      ]
    },
    {
      "id": "Words",
      "title": "WORD ANALYSIS",
      "shown": "Always",
      "fields": [
        {
          "key": "longest_word_length",
          "label": "Longest Word Length",
          "kind": "Count",
          "places": 0,
          "suffix": " characters",
          "unit": "characters",
          "definition": "Letters and digits of the longest word, counted whole beyond the 19 that are stored; at most 79, since a word never runs on from one piece into the next."
        },
        {
          "key": "shortest_word_length",
          "label": "Shortest Word Length",
          "kind": "Count",
          "places": 0,
          "suffix": " characters",
          "unit": "characters",
          "definition": "Letters and digits of the shortest word; 0 when no word has fewer than 20 (so also when there is no word)."
        },
        {
          "key": "contractions",
          "label": "Contractions",
          "kind": "Count",
          "places": 0,
          "suffix": " (words with apostrophes)",
          "unit": "marks",
          "definition": "Apostrophes met inside a word, as in don't; one that starts a word, as in 'tis, is not counted."
        },
        {
          "key": "vocabulary_diversity",
          "label": "Vocabulary Diversity",
          "kind": "Percentage",
          "places": 2,
          "suffix": "% (unique/total words)",
          "unit": "percent",
          "definition": "Unique Words as a percentage of Total Words; 0.00 without words, and computed from 1000 when the word table is full."
        }
      ]
    },
    {
      "id": "Lines",
      "title": "LINE STATISTICS",
      "shown": "Always",
      "fields": [
        {
          "key": "longest_line_length",
          "label": "Longest Line Length",
          "kind": "Count",
          "places": 0,
          "suffix": " characters",
          "unit": "bytes",
          "definition": "Bytes before the newline of the longest line that holds a visible character, whitespace included; at most 78, since a longer line is read in pieces. A last line without a newline has no length."
        },
        {
          "key": "shortest_line_length",
          "label": "Shortest Line Length",
          "kind": "Count",
          "places": 0,
          "suffix": " characters",
          "unit": "bytes",
          "definition": "Bytes before the newline of the shortest line that holds a visible character; 0 when no line ended by a newline holds one."
        },
        {
          "key": "average_line_length",
          "label": "Average Line Length",
          "kind": "Decimal",
          "places": 2,
          "suffix": " characters",
          "unit": "bytes per line",
          "definition": "Total Characters (excluding spaces/newlines) divided by Non-blank Lines: visible characters per line, not bytes per line; 0.00 without a non-blank line."
        }
      ]
    },
    {
      "id": "Averages",
      "title": "AVERAGE STATISTICS",
      "shown": "Always",
      "fields": [
        {
          "key": "average_word_length",
          "label": "Average Word Length",
          "kind": "Decimal",
          "places": 2,
          "suffix": " characters",
          "unit": "characters per word",
          "definition": "Letters and digits divided by Total Words, words of no letters included; 0.00 without words."
        },
        {
          "key": "words_per_line",
          "label": "Words per Line",
          "kind": "Decimal",
          "places": 2,
          "suffix": "",
          "unit": "words per line",
          "definition": "Total Words divided by Non-blank Lines; 0.00 without a non-blank line."
        },
        {
          "key": "words_per_sentence",
          "label": "Words per Sentence",
          "kind": "Decimal",
          "places": 2,
          "suffix": "",
          "unit": "words per sentence",
          "definition": "Total Words divided by Total Sentences; 0.00 without sentences."
        },
        {
          "key": "average_sentence_length",
          "label": "Average Sentence Length",
          "kind": "Decimal",
          "places": 2,
          "suffix": " characters",
          "unit": "bytes per sentence",
          "definition": "Total Characters (including spaces/newlines) divided by Total Sentences; 0.00 without sentences."
        }
      ]
    },
    {
      "id": "LetterCase",
      "title": "LETTER CASE RATIO",
      "shown": "WithLetters",
      "fields": [
        {
          "key": "uppercase_percentage",
          "label": "Uppercase Percentage",
          "kind": "Percentage",
          "places": 2,
          "suffix": "%",
          "unit": "percent",
          "definition": "Uppercase Letters as a percentage of Alphabetic Characters; left out (null) when the text has no letter."
        },
        {
          "key": "lowercase_percentage",
          "label": "Lowercase Percentage",
          "kind": "Percentage",
          "places": 2,
          "suffix": "%",
          "unit": "percent",
          "definition": "Lowercase Letters as a percentage of Alphabetic Characters, computed on its own, not as 100 minus the other; left out (null) when the text has no letter."
        }
      ]
    },
    {
      "id": "VowelsConsonants",
      "title": "VOWEL/CONSONANT ANALYSIS",
      "shown": "WithVowelsOrConsonants",
      "fields": [
        {
          "key": "vowel_percentage",
          "label": "Vowel Percentage",
          "kind": "Percentage",
          "places": 2,
          "suffix": "%",
          "unit": "percent",
          "definition": "Vowels as a percentage of Vowels plus Consonants; left out (null) when the text has no letter."
        },
        {
          "key": "consonant_percentage",
          "label": "Consonant Percentage",
          "kind": "Percentage",
          "places": 2,
          "suffix": "%",
          "unit": "percent",
          "definition": "Consonants as a percentage of Vowels plus Consonants; left out (null) when the text has no letter."
        },
        {
          "key": "vowel_consonant_ratio",
          "label": "Vowel/Consonant Ratio",
          "kind": "Ratio",
          "places": 3,
          "suffix": "",
          "unit": "vowels per consonant",
          "definition": "Vowels divided by Consonants; 0.000 when there is no consonant; left out (null) when the text has no letter."
        }
      ]
    },
    {
      "id": "Readability",
      "title": "READABILITY METRICS",
      "shown": "Always",
      "fields": [
        {
          "key": "flesch_reading_ease",
          "label": "Flesch Reading Ease",
          "kind": "Decimal",
          "places": 2,
          "suffix": " (0=hard, 100=easy)",
          "unit": "score",
          "definition": "206.835 - 1.015 x Words per Sentence - 84.6 x vowels per word, the vowels standing in for syllables, held between 0 and 100; 0.00 for a text without words, such as an empty file."
        },
        {
          "key": "reading_level",
          "label": "Reading Level",
          "kind": "Text",
          "places": 0,
          "suffix": "",
          "unit": "",
          "definition": "The level of the unrounded score (89.996 shows as 90.00 but is Easy): at least 90 Very Easy, 80 Easy, 70 Fairly Easy, 60 Standard, 50 Fairly Difficult, 30 Difficult, below 30 Very Difficult, which is also what an empty file reads."
        }
      ]
    }
  ],
  "levels": [
    "Very Easy (5th grade)",
    "Easy (6th grade)",
    "Fairly Easy (7th grade)",
    "Standard (8th-9th grade)",
    "Fairly Difficult (10th-12th grade)",
    "Difficult (College)",
    "Very Difficult (College graduate)"
  ],
  "listings": [
    {
      "id": "TopCharacters",
      "key": "top_characters",
      "title": "TOP 10 MOST FREQUENT CHARACTERS",
      "definition": "The ten most frequent visible bytes, best first, a tie going to the lower byte value; null when the text has no visible byte.",
      "items": [
        {
          "key": "char",
          "kind": "Text",
          "places": 0,
          "definition": "The byte as a one-character string; null for bytes 128 to 255, which are no character alone."
        },
        {
          "key": "byte",
          "kind": "Count",
          "places": 0,
          "definition": "The byte's value, 1 to 255."
        },
        {
          "key": "count",
          "kind": "Count",
          "places": 0,
          "definition": "How often the byte occurs."
        },
        {
          "key": "percent",
          "kind": "Percentage",
          "places": 2,
          "definition": "Its count as a percentage of Total Characters (including spaces/newlines)."
        }
      ]
    },
    {
      "id": "AllWords",
      "key": "top_words",
      "title": "UNIQUE WORDS",
      "definition": "Every distinct word in order of first appearance when there are at most 20, otherwise the 20 most frequent as twenty selection passes find them, which lists words of equal count out of their first-seen order; null when the text has no word.",
      "items": [
        {
          "key": "word",
          "kind": "Text",
          "places": 0,
          "definition": "The word as stored: lower-case, at most 19 characters."
        },
        {
          "key": "count",
          "kind": "Count",
          "places": 0,
          "definition": "How often the word occurs."
        }
      ]
    },
    {
      "id": "TopWords",
      "key": "top_words",
      "title": "TOP 20 MOST FREQUENT UNIQUE WORDS",
      "definition": "",
      "items": [
        {
          "key": "word",
          "kind": "Text",
          "places": 0,
          "definition": "The word as stored: lower-case, at most 19 characters."
        },
        {
          "key": "count",
          "kind": "Count",
          "places": 0,
          "definition": "How often the word occurs."
        }
      ]
    }
  ]
};
