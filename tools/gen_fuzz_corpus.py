#!/usr/bin/env python3
"""Writes fuzz/corpus/<target>/: the seed inputs `make fuzz` starts each
libFuzzer target from, a few dozen per target. Each seed is a case of the
tests in the target's input form (the selector bytes the target reads
first, then the text or bytes): the readers get the texts the tests read,
the decoders the encodings of values the tests round-trip (the binary
forms written here from the formats, as tools/gen_class_vectors.py writes
its vectors), and the model-driven targets (layout, JSON) the first inputs
of the tests' random streams (std::mt19937 with the tests' seeds). The
fuzzer adds what it finds to a directory of its own; this one stays as
written.

Run from the repository root: python3 tools/gen_fuzz_corpus.py
"""
import os
import shutil
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_class_vectors import integer_bytes, natural_bytes, float_pair  # noqa: E402

FUZZ = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz")
ROOT = os.path.join(FUZZ, "corpus")


def u8(s):
    return s.encode("utf-8") if isinstance(s, str) else bytes(s)


def sel(b, text):
    """A selector byte, then the text."""
    return bytes([b]) + u8(text)


# --- std::mt19937, as the tests seed it ------------------------------------

class MT19937:
    def __init__(self, seed):
        self.mt = [0] * 624
        self.i = 624
        self.mt[0] = seed & 0xFFFFFFFF
        for k in range(1, 624):
            self.mt[k] = (1812433253 * (self.mt[k - 1] ^ (self.mt[k - 1] >> 30)) + k) & 0xFFFFFFFF

    def __call__(self):
        if self.i >= 624:
            for k in range(624):
                y = (self.mt[k] & 0x80000000) | (self.mt[(k + 1) % 624] & 0x7FFFFFFF)
                self.mt[k] = self.mt[(k + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.i = 0
        y = self.mt[self.i]
        self.i += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y & 0xFFFFFFFF


def random_bytes(rng, n):
    return bytes(rng() & 0xFF for _ in range(n))


# --- the binary forms --------------------------------------------------------

def p_int(n):
    return struct.pack(">q", n)


def p_word8(n):
    return struct.pack(">B", n)


def p_int16(n):
    return struct.pack(">h", n)


def p_int32(n):
    return struct.pack(">i", n)


def p_bool(b):
    return bytes([1 if b else 0])


def p_list(xs, put):
    return p_int(len(xs)) + b"".join(put(x) for x in xs)


def p_string(s):
    return p_list(list(s), lambda c: c.encode("utf-8"))


def p_maybe(x, put):
    return b"\x00" if x is None else b"\x01" + put(x)


def p_either(side, x, put_left, put_right):
    return b"\x00" + put_left(x) if side == "L" else b"\x01" + put_right(x)


def p_map(pairs, put_k, put_v):
    pairs = sorted(pairs)
    return p_int(len(pairs)) + b"".join(put_k(k) + put_v(v) for k, v in pairs)


def p_set(xs, put):
    return p_list(sorted(set(xs)), put)


def p_tree(t, put):
    root, kids = t
    return put(root) + p_list(kids, lambda k: p_tree(k, put))


def p_array(lo, hi, elems, put_i, put_e):
    return put_i(lo) + put_i(hi) + p_int(len(elems)) + b"".join(put_e(e) for e in elems)


def p_double(x):
    m, e = float_pair(x, 53)
    return integer_bytes(m) + p_int(e)


# --- the targets -------------------------------------------------------------

def calendar():
    # time/test/test_cal_month.cpp and test_cal_week.cpp: the shown forms.
    out = []
    for t in ["2020-01", "0000-01", "-0001-12", "99999-12", " 2024-02 ", "(2024-02)", "2024-13", "2024-2"]:
        out.append(sel(0, t))
    for t in ["2020-Q1", "2020-Q4", "0000-Q1", "-0001-Q4", "2020-Q5", "(2020-Q2)"]:
        out.append(sel(1, t))
    for t in ["Q1", "Q3", "Q4", " Q2", "Q0"]:
        out.append(sel(2, t))
    for t in ["Monday", "Sunday", "Wednesday", " Friday ", "(Saturday)", "monday"]:
        out.append(sel(3, t))
    out.append(sel(0, "(" * 40 + " 2024-02 " + ")" * 40 + " " * 40))
    out.append(sel(3, "  \t\n" + "(" * 30 + "Thursday" + ")" * 30))
    return out


def class_():
    # binary/test: values round-tripped through encode and decodeOrFail,
    # one of each of the target's types (Types, in order).
    words = lambda s: p_list(list(s), p_word8)
    out = [
        sel(0, p_map([(1, "one"), (-2, "two"), (300, "")], p_int, p_string)),
        sel(0, p_map([], p_int, p_string)),
        sel(1, p_set([0, 1, -1, 2**63 - 1, -2**63], p_int)),
        sel(2, p_map([(5, b"ab"), (-7, b""), (1 << 40, b"\x00\xff")], p_int, words)),
        sel(3, p_list([1, None, -3], lambda x: p_maybe(x, p_int))),
        sel(4, p_tree((1, [(2, []), (3, [(4, [])])]), p_word8)),
        sel(4, p_tree((9, []), p_word8)),
        sel(5, p_list([7, 8, 9], p_int)),
        sel(5, p_list([], p_int)),
        sel(6, p_array(0, 3, [10, -20, 30, 2**31 - 1], p_int, p_int32)),
        sel(6, p_array(5, 4, [], p_int, p_int32)),
        sel(7, integer_bytes(3) + integer_bytes(4)),
        sel(7, integer_bytes(-(2**70)) + integer_bytes(7)),
        sel(7, integer_bytes(1) + integer_bytes(0)),
        sel(8, b"\x00"),
        sel(9, p_list([1, 2, 3], p_int) + p_list(["beta"], p_string)),
        sel(10, integer_bytes(2**64 + 5) + p_double(0.1) + p_either("L", "x", p_string, p_bool)),
        sel(10, integer_bytes(-1) + p_double(-1e300) + p_either("R", True, p_string, p_bool)),
        sel(11, p_array(1, 3, [None, 5, -6], p_word8, lambda x: p_maybe(x, p_int16))),
        sel(12, p_set([3, 1, 4, 1, 5, 9, -2], p_int)),
        sel(13, natural_bytes(0)),
        sel(13, natural_bytes(2**64)),
        sel(13, natural_bytes(5**40)),
        sel(14, p_map([(1, [2, 3]), (4, []), (255, [0, 255])], p_word8, lambda s: p_set(s, p_word8))),
        sel(0, p_map([(k * 7919 - 50000, "v%d" % k) for k in range(20)], p_int, p_string)),
        sel(4, p_tree((0, [(k, [(k + 1, [])]) for k in range(1, 30, 2)]), p_word8)),
    ]
    return out


def compactstring():
    # compactstring/test: texts of every width, the binary and text forms,
    # and the malformed byte runs the validation tests refuse.
    texts = ["", "a", "hello", "h\u00e9llo w\u00f6rld", "\u65e5\u672c\u8a9e", "\U0001F600x\U0010FFFF",
             "abc\u0000def", "\u00ff\u0100\u07ff\u0800\uffff\U00010000"]
    texts.append("The quick brown fox \u00e9\u00e8 \u65e5\u672c \U0001F600 " * 6)
    out = [sel(0, t) for t in texts]
    for t in ["", "short", "\u00e9\u65e5\U0001F600"]:
        b = t.encode("utf-8")
        out.append(sel(1, p_int(len(b)) + b))
    out.append(sel(1, p_int(2) + b"\xc0\x80"))
    for t in ['""', '"abc"', '"\\1234x"', '"\\55296"', '"a\\&b\\SOH\\^A"', '"\\x10FFFF"', ' "x" rest']:
        out.append(sel(2, t))
    for raw in [b"", b"\xc0\x80", b"\xed\xa0\x80", b"\xf4\x90\x80\x80", b"\xe0\x80\xaf", b"\xff\xfe",
                b"ab\x80cd", b"\xf0\x9f\x98", "\u00e9\U0001F600".encode("utf-8"), b"\x00\x00\xc3\xa9",
                ("ascii run " * 8 + "\u00e9\u65e5\U0001F600" * 8).encode("utf-8") + b"\xc3"]:
        out.append(sel(3, raw))
    return out


def console_reply():
    # consolecontrol/test/test_console_terminal.cpp and test_console_replies.cpp.
    out = []
    for t in ["\x1b[12;40R", "\x1b[1;1R", "\x1b[;5R", "\x1b[12;R", "\x1b[99999999999999999999;1R",
              "\x1b[3;4Rtail", "xyz\x1b[2;2R", "\x1b]11;rgb:1/2/3\x07"]:
        out.append(sel(0, t))
    for t in ["\x1b]10;rgb:ffff/8000/0000\x07", "\x1b]10;rgb:ff/00/80\x1b\\", "\x1b]10;rgb:1/2/3\x07",
              "\x1b]10;rgb:12345/0/0\x07", "\x1b]10;rgb:ab/cd\x07", "\x1b]10;rgb:f/f/f\x1b"]:
        out.append(sel(1, t))
    out.append(sel(0, "\x1b]11;rgb:ffff/8000/0000\x07"))
    out.append(sel(0, "\x1b[" + "1" * 60 + ";" + "2" * 60 + "R" + "\x1b[5;5R" * 8))
    out.append(sel(1, "\x1b]10;rgb:" + "f" * 40 + "/" + "0" * 40 + "/" + "8" * 40 + "\x1b\\"))
    return out


def consolestyle():
    # consolestyle/test/test_style_sgr.cpp and test_style_read_bounds.cpp;
    # the selector: type in the low three bits, precedence 11 at bit 4, a
    # list at bit 5.
    P, L = 0x10, 0x20
    out = []
    for t in ["SetColor Foreground Vivid Red", "Reset", "SetPaletteColor Background 200",
              "SetPaletteColor Background 456", "SetPaletteColor Background (-1)", "SetPaletteColor Background -1",
              "SetRGBColor Foreground (sRGB 1.0 0.5 (-0.25))", "SetConsoleIntensity BoldIntensity",
              "SetItalicized True", "SetUnderlining DoubleUnderline", "SetBlinkSpeed RapidBlink",
              "SetVisible False", "SetSwapForegroundBackground True", "SetDefaultColor Background"]:
        out.append(sel(0, t))
    out.append(sel(0 | P, "(SetColor Foreground Vivid Red)"))
    out.append(sel(0 | L, "[Reset,SetColor Background Dull Blue]"))
    for b, t in [(1, "Red"), (1 | L, "[Black,White]"), (2, "Vivid"), (3, "Background"), (4, "SlowBlink"),
                 (5, "SingleUnderline"), (6, "FaintIntensity"), (7, "sRGB 0.0 1.0 0.5"),
                 (7 | P, "(sRGB 1.0 (-0.5) 2.0e-2)"), (7, "sRGB NaN Infinity 0.0")]:
        out.append(sel(b, t))
    out.append(sel(0 | L, "[" + ",".join(["SetColor Foreground Vivid Red", "SetPaletteColor Background 17",
                                          "SetRGBColor Background (sRGB 0.25 0.5 1.0)", "Reset",
                                          "SetUnderlining CurlyUnderline", "SetConsoleIntensity NormalIntensity"] * 2)
                   + "]"))
    return out


def get():
    # binary/test: the fixed-width and length-prefixed reads, for each of
    # the target's programs, whole and cut into chunks.
    out = []
    body = {
        0: bytes(range(1, 11)),
        1: b"\x05hello" + struct.pack("<QQ", 1, 2**63),
        2: b"\x05abcdef" + struct.pack(">I", 0xDEADBEEF),
        3: struct.pack("<QH", 0x0102030405060708, 0xBEEF) + struct.pack(">I", 7),
        4: b"\x03abc\x00\x7fq\x80rest",
        5: b"name\x00xyz" + struct.pack(">Q", 42),
        6: struct.pack("<I", 1) + b"\x01\x02\x03" + b"\x00" * 5,
        7: b"\x03" + struct.pack(">iii", -1, 0, 2**31 - 1),
        8: b"\x02\x10\x20\x01\x04\x30\x40",
        9: struct.pack("<H", 5) + b"01234" + b"remaining",
    }
    for prog, b in body.items():
        out.append(bytes([prog, 0]) + b)
        out.append(bytes([prog, 3, 1, 2, 5]) + b)
    out.append(bytes([0, 7, 0, 0, 1, 1, 0, 2, 15]) + bytes(20))
    out.append(bytes([4, 0]) + b"\xff")
    out.append(bytes([1, 5, 3, 7, 11, 13, 2]) + b"\xc8" + bytes(range(200)) + struct.pack("<QQQ", 1, 2, 3))
    out.append(bytes([9, 2, 15, 15]) + struct.pack("<H", 280) + bytes(range(256)) * 2)
    return out


def iso8601():
    # time/test/test_iso_*.cpp: a text of each form, the form picked by the
    # first byte as the target numbers them.
    E, B = 16, 63  # the first form of each extension's run
    cases = [
        (0, "2024-02-29"), (0, "1999-12-31"), (0, "+12345-01-01"), (0, "2023-02-29"),
        (1, "23:59:60.5"), (1, "00:00:00"), (1, "12:34:56.789012345678"),
        (2, "2024-02-29T12:34:56"), (3, "2024-02-29T12:34:56+05:30"), (3, "1970-01-01T00:00:00-00:00"),
        (4, "2024-02-29T12:34:56.5Z"), (5, "+05:30"), (5, "-08:00"), (6, "P1Y2M3D"), (6, "P3W"),
        (7, "P1Y2M3DT4H5M6.5S"), (7, "PT0S"), (8, "2024-02"), (9, "2024"), (10, "20"), (11, "23"),
        (12, "P1Y2M3D"), (13, "P1DT2H3M4.5S"), (14, "2024-02-29/P1D"), (15, "R5/20240229/20240301"),
        (E + 0, "2024-02-29"), (E + 1, "2024-060"), (E + 2, "2024-W09-4"), (E + 3, "2024-W09"),
        (E + 4, "12:34:56.5"), (E + 5, "12:34"), (E + 6, "T12:34:56"), (E + 7, "+05:30"),
        (E + 8, "12:34:56Z"), (E + 9, "12:34:56+05:30"), (E + 10, "2024-02-29T12:34:56"),
        (E + 11, "2024-W09-4T12:34+05:30"), (E + 12, "2024-060T12:34:56Z"), (E + 13, "P0001-02-03"),
        (E + 14, "P0001-02-03T04:05:06"), (E + 15 + 4 * 4, "+2024-02-29"), (E + 15 + 4 * 5 + 1, "-00001-060"),
        (B + 0, "20240229"), (B + 1, "2024060"), (B + 2, "2024W094"), (B + 3, "2024W09"), (B + 4, "123456.5"),
        (B + 5, "1234"), (B + 7, "+0530"), (B + 9, "123456+0530"), (B + 10, "20240229T123456"),
        (B + 11, "2024W094T1234+0530"), (B + 12, "2024060T123456Z"), (B + 13, "P00010203"),
        (B + 14, "P00010203T040506"), (110 + 3 * 4, "+2024-02"), (111 + 3 * 4, "+2024"), (112 + 3 * 4, "+20"),
        (134, "+05:30"), (134, "+0530"), (135, "12:34:56"), (136, "20240229"),
        (1, "12:34:56." + "123456789" * 12), (7, "P" + "9" * 40 + "Y" + "9" * 40 + "DT" + "1" * 40 + "H0.5S"),
        (B + 15 + 4 * 7, "+00002024" + "0229"),
    ]
    return [sel(b, t) for b, t in cases]


def json():
    # jsonlayout/test/RoundTripTest.cpp: the first values of its stream.
    rng = MT19937(5)
    return [random_bytes(rng, 200) for _ in range(24)]


def layout():
    # layoutdoc/test/ModelTest.cpp: the first documents of each stream
    # (combinators 17, raw 29, towers 41 and 43), under the target's three
    # header bytes: kind (bit 0 raw, bit 1 tower), width and ribbon.
    out = []
    for seed, kind, count in [(17, 0, 10), (29, 1, 10), (41, 2, 5), (43, 3, 5)]:
        rng = MT19937(seed)
        for j in range(count):
            doc = random_bytes(rng, 256)
            out.append(bytes([kind, (7 * j + 10) % 48, j % 8]) + doc)
    return out


def read():
    # platform/test (the readers, test_data_read*), liftshim/test/test_generic_read.cpp.
    cases = [
        (0, "123"), (0, "-45"), (0, "0x1F"), (0, "(-7)"), (0, "123456789012345678901234567890"), (0, "1e3"),
        (1, "1.5e-3"), (1, "NaN"), (1, "-Infinity"), (1, "-0.0"), (1, "0x10"), (1, "4.9406564584124654e-324"),
        (2, '"a\\nb\\1234\\&5"'), (2, '"\\SOH\\^A\\DEL"'), (2, '"unterminated'),
        (3, "[1,2,3]"), (3, "[ ]"), (3, "[1,-2]"), (4, "3 % 4"), (4, "(-3) % 4"), (4, "1 % 0"),
        (5, "Fix (Just (Fix Nothing))"), (5, "Fix Nothing"), (6, "Tagged (Just 5)"), (6, "Tagged Nothing"),
        (7, "M (-1) [1,2] (Just [3])"), (7, "R {f = 1, (%%) = 2}"), (7, "1 `Plus` 2"), (7, "N :+ C 1 2"),
        (7, "(:%) 1 2"), (7, "Foo#"),
        (8, "([1,2],Right (Just True))"), (8, "([],Left 3)"), (9, "12,34,5"), (9, "1,,2"),
        (10, "3abc,def"), (10, "\u00e9\u00e9,x"),
        (11, "let x = 'a' in \"s\" ++ 0x1F"), (11, "1.5e10 `div` (+) []"), (11, "'\\''"), (11, "{- x -} y"),
        (3, "[" + ",".join(str(k * 7919 - 40000) for k in range(40)) + "]"),
        (2, '"' + "text \\1234\\& \\n \\x41 \\o101 \\^Z \\NUL" * 6 + '"'),
        (1, "1." + "3" * 120 + "e-" + "9" * 3), (9, ",".join(str(k) for k in range(60))),
    ]
    return [sel(b, t) for b, t in cases]


def scanbuffer():
    # scanbuffer/test/test_scan_fastset.cpp: the class descriptions, and
    # byte runs that are no UTF-8 (the byte set takes them as bytes). Not
    # the tests' whole range "\0-\U0010FFFF": the character set of a range
    # holds each of its characters, so a run on it takes most of a second.
    raw = [b"\xff\x01\x80", b"\x80-\xff", b"a\xc3", b"\xed\xa0\x80-\xed\xbf\xbf", b"\xf4\x90\x80\x80-",
           b"\xc0\xaf-z", b"\x00-\x7f\x80"]
    return raw + [u8(t) for t in [
        "", "gfedcba", "aab", "aaaaaaaa", "abcdefgh", "a-", "-a", "a-c-e", "z-a", "a-z-", "0-9",
        "ab-", "--/", "a-fx0-3", "a-g", "a-h", "a-z", "0-9a-z", "a-zA-Z0-9_", "\u0100-\u01ff",
        "\u0141\u0241-\u0243", "\u0141a-c-e-", "abci", "icbaaic", "ab", "\u00e9-\u00ff\u4e00-\u4fff",
        # Descriptions as long as the target takes (48 bytes): libFuzzer
        # grows no input beyond the longest seed.
        "a-zA-Z0-9_.,;:!?\"'()[]{}<>+*/=~^%$#@&|\\`-", "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXC",
        "a-bc-de-fg-hi-jk-lm-no-pq-rs-tu-vw-xy-z0-12-34-5", "0-9a-fA-F\u00c0-\u00ff\u0100-\u017f\u0391-\u03c9\u4e00-\u4e0f",
    ]]


def temp():
    # temporary/test/test_temp_files.cpp: the templates, for each operation.
    templates = ["abc", "t.txt", "b.bin", "", "a.b.c", ".hidden", "x" * 200, "full", "w.txt"]
    out = []
    for i, t in enumerate(templates):
        out.append(sel(i % 6, t))
    for op in range(6):
        out.append(sel(op, "notes.txt"))
    out += [sel(0, "a/b"), sel(2, "nul\x00x"), sel(3, "x" * 240), sel(4, "\u00e9t\u00e9.log")]
    return out


def these():
    # these/test/test_these_bytes.cpp and test_these_text.cpp.
    words = lambda s: p_list(list(s), p_word8)
    out = [
        sel(0, b"\x00" + p_int(5)), sel(0, b"\x01" + words(b"ab")), sel(0, b"\x02" + p_int(-1) + words(b"")),
        sel(0, b"\x03"),
        sel(1, p_list([("This", 1), ("That", 2), ("These", (3, 4))], lambda x: {
            "This": lambda v: b"\x00" + p_word8(v), "That": lambda v: b"\x01" + p_int(v),
            "These": lambda v: b"\x02" + p_word8(v[0]) + p_int(v[1])}[x[0]](x[1]))),
        sel(1, p_int(0)),
    ]
    for t in ['This 5', 'That "x"', 'These 1 "a"', '(These (-1) "")', 'This (-3)', 'These 1', 'That x']:
        out.append(sel(2, t))
    for t in ["This1 [1,2]", "That1 []", "These1 [1] [2]", "(These1 [] [3])"]:
        out.append(sel(3, t))
    out.append(sel(1, p_list(list(range(40)), lambda k: bytes([k % 3]) + (
        p_word8(k) if k % 3 == 0 else p_int(-k) if k % 3 == 1 else p_word8(k) + p_int(k * 1000)))))
    out.append(sel(3, "These1 [" + ",".join(str(k) for k in range(40)) + "] [" + ",".join(str(-k) for k in range(40)) + "]"))
    return out


def time_format():
    # time/test/test_fmt_*.cpp: the formats, over values of each type (the
    # selector, then the two eight-byte fields the values are made from).
    fields = [struct.pack("<qq", 60000, 45296 * 10**6), struct.pack("<qq", -678575, 86399),
              struct.pack("<qq", 2**40 + 3, -330)]
    formats = ["%Y-%m-%d %H:%M:%S%Q %z %Z", "%c", "%-d %_5e %010Y", "%a %A %b %B %h %j %u %w", "%G-W%V-%u",
               "%s.%q %p %P", "%C%y %D %F %T %R", "%%%n%t", "%Ez %EZ %03H", "%-4S %^a %#B", "%dd %hh %mm %ss",
               "plain text", "%", "%1000Y",
               "%Y-%m-%dT%H:%M:%S%Q%z " * 6 + "%A, %B %-d, %Y at %-I:%M %p (%Z, %Ez) week %U/%W/%V day %j"]
    out = []
    for i, f in enumerate(formats):
        out.append(bytes([i % 13]) + fields[i % 3] + u8(f))
    for which in range(13):
        out.append(bytes([which]) + fields[which % 3] + b"%Y %j %H %M %S %z")
    return out


def time_parse():
    # time/test/test_parse_*.cpp: a format and an input of each type; the
    # selector is the type times two, plus one to allow white space.
    cases = [
        (0, "%Y-%m-%d", "2024-02-29"), (0, "%d %b %Y", "29 Feb 2024"), (0, "%j %Y", "366 2024"),
        (1, "%Y-%m", "2024-13"), (2, "%H:%M:%S%Q", "23:59:60.123"), (2, "%I %p", "12 AM"),
        (3, "%F %T", "2024-02-29 12:34:56"), (4, "%z", "+0530"), (4, "%Z", "EST"), (4, "%Ez", "-08:00"),
        (5, "%F %T %z", "2024-02-29 12:34:56 +0530"), (6, "%s", "1700000000"), (6, "%Y%m%dT%H%M%S", "20240229T123456"),
        (7, "%s", "-1"), (8, "%Es", "12.5"), (8, "%Hh%Mm", "1h2m"), (9, "%S%Q", "59.999"),
        (10, "%yy %bm %dd", "1y 2m 3d"), (11, "%bm %Ss", "14m 5s"), (0, "%Y%m%d", "20240229"),
        (5, "%A, %B %-d, %Y at %-I:%M:%S %p %Z", "Thursday, February 29, 2024 at 12:34:56 PM EST"),
        (3, "%Y %m %d %H %M %S %Q " * 3, "2024 02 29 12 34 56 .5 " * 3),
    ]
    out = []
    for i, (ty, f, inp) in enumerate(cases):
        ws = i % 2
        out.append(bytes([ty * 2 + ws, len(u8(f))]) + u8(f) + u8(inp))
    return out


def uniqueid():
    # uniqueid/test/test_uuid_encoding.cpp and test_uuid_peer.cpp.
    return [u8(t) for t in [
        "00000000-0000-4000-8000-000000000000", "ffffffff-ffff-5fff-bfff-ffffffffffff",
        "550e8400-e29b-41d4-a716-446655440000", "550E8400-E29B-41D4-A716-446655440000",
        "  550e8400-e29b-41d4-a716-446655440000 tail", "550e8400e29b41d4a716446655440000",
        "550e8400-e29b-41d4-a716-44665544000", "550e8400-e29b-41d4-a716-4466554400000",
        "g50e8400-e29b-41d4-a716-446655440000", "{550e8400-e29b-41d4-a716-446655440000}",
        "550e8400-e29b-41d4-a716-44665544000\u00e9",
        " \t\n" * 20 + "550e8400-e29b-41d4-a716-446655440000" + " and more" * 10,
    ]] + [bytes(range(16)), bytes(range(15)), b"\xff" * 16 + b"extra"]


def window():
    # windowdims/test: the shown forms; the selector: precedence 11 at bit
    # 0, the element type (Int, Word16, Integer) in the next bits.
    cases = [
        (0, "Window {height = 24, width = -80}"), (1, "(Window {height = 24, width = -80})"),
        (0, "Window {width = 2, height = 1}"), (0, "Just (Window {height = 1, width = 2})"),
        (0, "Window{height=1,width=2}"), (2, "Window {height = 65535, width = 0}"),
        (2, "Window {height = 65536, width = 0}"), (4, "Window {height = 123456789012345678901234567890, width = 1}"),
        (5, "((Window {height = (-1), width = 2}))"), (0, "Nothing"),
        (0, "Just (" * 10 + "Window { height = " + "9" * 50 + " , width = (-" + "1" * 50 + ") }" + ")" * 10),
    ]
    return [sel(b, t) for b, t in cases]


TARGETS = {
    "fuzz_calendar": calendar, "fuzz_class": class_, "fuzz_compactstring": compactstring,
    "fuzz_console_reply": console_reply, "fuzz_consolestyle": consolestyle, "fuzz_get": get,
    "fuzz_iso8601": iso8601, "fuzz_json": json, "fuzz_layout": layout, "fuzz_read": read,
    "fuzz_scanbuffer": scanbuffer, "fuzz_temp": temp, "fuzz_these": these, "fuzz_time_format": time_format,
    "fuzz_time_parse": time_parse, "fuzz_uniqueid": uniqueid, "fuzz_window": window,
}


def main():
    targets = sorted(f[:-4] for f in os.listdir(FUZZ) if f.startswith("fuzz_") and f.endswith(".cpp"))
    missing = [t for t in targets if t not in TARGETS]
    if missing:
        sys.exit("no seeds for " + ", ".join(missing))
    for name, make in TARGETS.items():
        d = os.path.join(ROOT, name)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        for i, seed in enumerate(make()):
            with open(os.path.join(d, "seed-%02d" % i), "wb") as f:
                f.write(seed)


if __name__ == "__main__":
    main()
