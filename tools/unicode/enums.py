"""The stored value of every property: (name in the data files, C++ enumerator).

The position in each list is the value kept in the tables; the generated source
checks each position against the enumerator with a static_assert, so these lists
and the C++ enumerations cannot drift apart.
"""

CATEGORIES = [
    ("Mn", "ZChar::Mark_NonSpacing"),
    ("Mc", "ZChar::Mark_SpacingCombining"),
    ("Me", "ZChar::Mark_Enclosing"),
    ("Nd", "ZChar::Number_DecimalDigit"),
    ("Nl", "ZChar::Number_Letter"),
    ("No", "ZChar::Number_Other"),
    ("Zs", "ZChar::Separator_Space"),
    ("Zl", "ZChar::Separator_Line"),
    ("Zp", "ZChar::Separator_Paragraph"),
    ("Cc", "ZChar::Other_Control"),
    ("Cf", "ZChar::Other_Format"),
    ("Cs", "ZChar::Other_Surrogate"),
    ("Co", "ZChar::Other_PrivateUse"),
    ("Cn", "ZChar::Other_NotAssigned"),
    ("Lu", "ZChar::Letter_Uppercase"),
    ("Ll", "ZChar::Letter_Lowercase"),
    ("Lt", "ZChar::Letter_Titlecase"),
    ("Lm", "ZChar::Letter_Modifier"),
    ("Lo", "ZChar::Letter_Other"),
    ("Pc", "ZChar::Punctuation_Connector"),
    ("Pd", "ZChar::Punctuation_Dash"),
    ("Ps", "ZChar::Punctuation_Open"),
    ("Pe", "ZChar::Punctuation_Close"),
    ("Pi", "ZChar::Punctuation_InitialQuote"),
    ("Pf", "ZChar::Punctuation_FinalQuote"),
    ("Po", "ZChar::Punctuation_Other"),
    ("Sm", "ZChar::Symbol_Math"),
    ("Sc", "ZChar::Symbol_Currency"),
    ("Sk", "ZChar::Symbol_Modifier"),
    ("So", "ZChar::Symbol_Other"),
]

DIRECTIONS = [(n, "ZChar::Dir" + n) for n in (
    "L", "R", "EN", "ES", "ET", "AN", "CS", "B", "S", "WS", "ON", "LRE", "LRO", "AL",
    "RLE", "RLO", "PDF", "NSM", "BN", "LRI", "RLI", "FSI", "PDI")]

# Names as in DerivedJoiningType.txt.
JOINING_TYPES = [
    ("U", "ZChar::Joining_None"),
    ("C", "ZChar::Joining_Causing"),
    ("D", "ZChar::Joining_Dual"),
    ("R", "ZChar::Joining_Right"),
    ("L", "ZChar::Joining_Left"),
    ("T", "ZChar::Joining_Transparent"),
]

DECOMPOSITIONS = [
    ("", "ZChar::NoDecomposition"),
    ("canonical", "ZChar::Canonical"),
    ("font", "ZChar::Font"),
    ("noBreak", "ZChar::NoBreak"),
    ("initial", "ZChar::Initial"),
    ("medial", "ZChar::Medial"),
    ("final", "ZChar::Final"),
    ("isolated", "ZChar::Isolated"),
    ("circle", "ZChar::Circle"),
    ("super", "ZChar::Super"),
    ("sub", "ZChar::Sub"),
    ("vertical", "ZChar::Vertical"),
    ("wide", "ZChar::Wide"),
    ("narrow", "ZChar::Narrow"),
    ("small", "ZChar::Small"),
    ("square", "ZChar::Square"),
    ("compat", "ZChar::Compat"),
    ("fraction", "ZChar::Fraction"),
]

# Ages as in DerivedAge.txt; "" is unassigned.
UNICODE_VERSIONS = [
    ("", "ZChar::Unicode_Unassigned"),
    ("1.1", "ZChar::Unicode_1_1"),
    ("2.0", "ZChar::Unicode_2_0"),
    ("2.1", "ZChar::Unicode_2_1_2"),
    ("3.0", "ZChar::Unicode_3_0"),
    ("3.1", "ZChar::Unicode_3_1"),
    ("3.2", "ZChar::Unicode_3_2"),
    ("4.0", "ZChar::Unicode_4_0"),
    ("4.1", "ZChar::Unicode_4_1"),
    ("5.0", "ZChar::Unicode_5_0"),
    ("5.1", "ZChar::Unicode_5_1"),
    ("5.2", "ZChar::Unicode_5_2"),
    ("6.0", "ZChar::Unicode_6_0"),
    ("6.1", "ZChar::Unicode_6_1"),
    ("6.2", "ZChar::Unicode_6_2"),
    ("6.3", "ZChar::Unicode_6_3"),
]

SCRIPTS = [(n, "ZChar::Script_" + n) for n in (
    "Unknown", "Inherited", "Common", "Latin", "Greek", "Cyrillic", "Armenian", "Hebrew",
    "Arabic", "Syriac", "Thaana", "Devanagari", "Bengali", "Gurmukhi", "Gujarati", "Oriya",
    "Tamil", "Telugu", "Kannada", "Malayalam", "Sinhala", "Thai", "Lao", "Tibetan", "Myanmar",
    "Georgian", "Hangul", "Ethiopic", "Cherokee", "Canadian_Aboriginal", "Ogham", "Runic",
    "Khmer", "Mongolian", "Hiragana", "Katakana", "Bopomofo", "Han", "Yi", "Old_Italic",
    "Gothic", "Deseret", "Tagalog", "Hanunoo", "Buhid", "Tagbanwa", "Coptic", "Limbu",
    "Tai_Le", "Linear_B", "Ugaritic", "Shavian", "Osmanya", "Cypriot", "Braille", "Buginese",
    "New_Tai_Lue", "Glagolitic", "Tifinagh", "Syloti_Nagri", "Old_Persian", "Kharoshthi",
    "Balinese", "Cuneiform", "Phoenician", "Phags_Pa", "Nko", "Sundanese", "Lepcha",
    "Ol_Chiki", "Vai", "Saurashtra", "Kayah_Li", "Rejang", "Lycian", "Carian", "Lydian",
    "Cham", "Tai_Tham", "Tai_Viet", "Avestan", "Egyptian_Hieroglyphs", "Samaritan", "Lisu",
    "Bamum", "Javanese", "Meetei_Mayek", "Imperial_Aramaic", "Old_South_Arabian",
    "Inscriptional_Parthian", "Inscriptional_Pahlavi", "Old_Turkic", "Kaithi", "Batak",
    "Brahmi", "Mandaic", "Chakma", "Meroitic_Cursive", "Meroitic_Hieroglyphs", "Miao",
    "Sharada", "Sora_Sompeng", "Takri")]

GRAPHEME_BREAK = [(n, "ZUnicodeTables::GraphemeBreak_" + n) for n in (
    "Other", "CR", "LF", "Control", "Extend", "Regional_Indicator", "Prepend",
    "SpacingMark", "L", "V", "T", "LV", "LVT")]

WORD_BREAK = [(n, "ZUnicodeTables::WordBreak_" + n) for n in (
    "Other", "CR", "LF", "Newline", "Extend", "Regional_Indicator", "Katakana",
    "Hebrew_Letter", "ALetter", "Single_Quote", "Double_Quote", "MidNumLet", "MidLetter",
    "MidNum", "Numeric", "ExtendNumLet")]

SENTENCE_BREAK = [(n, "ZUnicodeTables::SentenceBreak_" + n) for n in (
    "Other", "CR", "LF", "Sep", "Extend", "Sp", "Lower", "Upper", "OLetter", "Numeric",
    "ATerm", "SContinue", "STerm", "Close")]

LINE_BREAK = [(n, "ZUnicodeTables::LineBreak_" + n) for n in (
    "OP", "CL", "CP", "QU", "GL", "NS", "EX", "SY", "IS", "PR", "PO", "NU", "AL", "HL",
    "ID", "IN", "HY", "BA", "BB", "B2", "ZW", "CM", "WJ", "H2", "H3", "JL", "JV", "JT",
    "RI", "CB", "SA", "SG", "SP", "CR", "LF", "BK")]

ALL = {
    "category": CATEGORIES,
    "direction": DIRECTIONS,
    "joiningType": JOINING_TYPES,
    "decomposition": DECOMPOSITIONS,
    "unicodeVersion": UNICODE_VERSIONS,
    "script": SCRIPTS,
    "graphemeBreak": GRAPHEME_BREAK,
    "wordBreak": WORD_BREAK,
    "sentenceBreak": SENTENCE_BREAK,
    "lineBreak": LINE_BREAK,
}


def index(table):
    return {name: i for i, (name, _) in enumerate(table)}
