#!/usr/bin/env python3
"""Writes hashable/test/hash_cases.txt: salted hashes of random values,
computed here from the mixing rules alone (Python integers taken modulo
2^64), for the differential test of the hashable deliverable.

Each line: kind salt hashWithSalt hash value...  (hashes as 16 hex digits;
the value's fields as the kind's reader in test_hash_differential.cpp
expects them). Run from the repository root:

    python3 tools/gen_hash_cases.py > hashable/test/hash_cases.txt
"""

import random
import struct
import sys

M = 1 << 64
P = 0x100000001B3
SALT0 = 0xCBF29CE484222325
MARK = 0x5555555555555555


def w(v):
    return v % M


def step(s, v):
    return w(w(s) * P) ^ w(v)


def bytes_loop(data, s):
    h = w(s)
    for b in data:
        h = w(h * P) ^ b
    return h


# --- one function per type: (salted hash from s, unsalted hash) -------------

def int_h(s, v):
    return step(s, v)


def int_hash(v):
    return w(v)


def word64_h(s, v):
    return step(s, v)


def word64_hash(v):
    return step(SALT0, v)


def double_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def double_hash_bits(bits):
    x = struct.unpack("<d", struct.pack("<Q", bits))[0]
    return 0 if x == 0.0 else bits ^ step(SALT0, 0)


def float_hash_bits(bits):
    x = struct.unpack("<f", struct.pack("<I", bits))[0]
    return 0 if x == 0.0 else bits


def integer_h(s, v):
    if -(1 << 63) <= v < (1 << 63):
        return step(s, v)
    mag = abs(v)
    limbs = []
    while mag:
        limbs.append(mag % M)
        mag //= M
    data = b"".join(struct.pack("<Q", l) for l in limbs)
    r = step(bytes_loop(data, s), len(limbs))
    return w(-r) if v < 0 else r


def integer_hash(v):
    if -(1 << 63) <= v < (1 << 63):
        return w(v)
    return integer_h(SALT0, v)


def chars_h(s, text):
    r = s
    n = 0
    for c in text:
        r = step(r, ord(c))
        n += 1
    return step(r, n)


def strict_bytes_h(s, data):
    return bytes_loop(data, step(s, len(data)))


def lazy_bytes_h(s, chunks):
    r = s
    t = 0
    for c in chunks:
        r = bytes_loop(c, r)
        t += len(c)
    return step(r, t)


def list_h(s, xs, elem):
    r = s
    for x in xs:
        r = elem(r, x)
    return step(r, len(xs))


def sized_h(s, xs, elem):
    r = step(s, len(xs))
    for x in xs:
        r = elem(r, x)
    return r


# --- random values --------------------------------------------------------------

rng = random.Random(20261215)


def rand_int():
    k = rng.choice([4, 16, 32, 63, 64])
    v = rng.randrange(-(1 << (k - 1)) if k < 64 else -(1 << 63), 1 << (k - 1) if k < 64 else 1 << 63)
    return v


def rand_salt():
    return rng.choice([0, SALT0, rng.randrange(M), 1, M - 1])


def rand_text():
    alphabet = "abcxyz019 -é中😀\u0080\u07ff\uffff"
    return "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, 12)))


def hexs(v):
    return "%016x" % w(v)


def out(kind, s, hws, h, *fields):
    print(kind, hexs(s), hexs(hws), hexs(h), *fields)


def salted_default(fn):
    return fn(SALT0)


def emit_all():
    edge_ints = [0, 1, -1, (1 << 63) - 1, -(1 << 63), 5, -5]
    for v in edge_ints + [rand_int() for _ in range(60)]:
        s = rand_salt()
        out("Int", s, int_h(s, v), int_hash(v), v)
    for _ in range(40):
        v = rng.randrange(M)
        s = rand_salt()
        out("Word64", s, word64_h(s, v), word64_hash(v), v)

    doubles = [0.0, -0.0, 1.0, -1.0, float("inf"), float("-inf"), 5e-324, 1.5, 1e300]
    bits = [double_bits(d) for d in doubles]
    bits += [0x7FF8000000000000, 0x7FF8000000000001, 0xFFF8000000000000, 0x7FF0000000000001]
    bits += [double_bits(rng.uniform(-1e6, 1e6)) for _ in range(30)]
    bits += [rng.randrange(M) for _ in range(20)]
    for b in bits:
        s = rand_salt()
        h = double_hash_bits(b)
        out("Double", s, step(s, h), h, "%016x" % b)
    for b in [0, 0x80000000, 0xBF800000, 0x7FC00000, 0x7FC00001, 1] + [rng.randrange(1 << 32) for _ in range(20)]:
        s = rand_salt()
        h = float_hash_bits(b)
        out("Float", s, step(s, h), h, "%08x" % b)

    bigs = [1 << 63, -(1 << 63) - 1, (1 << 64), -(1 << 64), (1 << 64) - 1, 10 ** 40, -(10 ** 40)]
    for _ in range(30):
        k = rng.randrange(64, 400)
        v = rng.randrange(1 << (k - 1), 1 << k)
        bigs.append(v if rng.random() < 0.5 else -v)
    for v in bigs + [rand_int() for _ in range(10)]:
        s = rand_salt()
        out("Integer", s, integer_h(s, v), integer_hash(v), v)

    for _ in range(40):
        t = rand_text()
        data = t.encode("utf-8")
        s = rand_salt()
        hx = data.hex() or "-"
        out("String", s, chars_h(s, t), chars_h(SALT0, t), hx)
        out("Text", s, strict_bytes_h(s, data), strict_bytes_h(SALT0, data), hx)
        out("ByteString", s, strict_bytes_h(s, data), strict_bytes_h(SALT0, data), hx)
        cuts = sorted(rng.sample(range(len(data) + 1), min(len(data) + 1, rng.randrange(0, 4))))
        chunks, prev = [], 0
        for c in cuts + [len(data)]:
            chunks.append(data[prev:c])
            prev = c
        pieces = ",".join(c.hex() or "-" for c in chunks)
        out("LazyByteString", s, lazy_bytes_h(s, chunks), lazy_bytes_h(SALT0, chunks), pieces)

    for _ in range(30):
        a, b = rand_int(), rand_int()
        s = rand_salt()
        out("Pair", s, int_h(int_h(s, a), b), int_h(int_hash(a), b), a, b)
    for _ in range(30):
        a, d, u = rand_int(), rng.choice(bits), rng.randrange(M)
        s = rand_salt()

        def fold(r):
            r = step(r, double_hash_bits(d))
            return word64_h(r, u)

        out("Triple", s, fold(int_h(s, a)), fold(int_hash(a)), a, "%016x" % d, u)
    for _ in range(20):
        s = rand_salt()
        if rng.random() < 0.3:
            out("Maybe", s, step(s, 0), 0, "-")
        else:
            x = rand_int()
            out("Maybe", s, int_h(step(s, 0) ^ MARK, x), int_h(MARK, x), x)
    for _ in range(20):
        s = rand_salt()
        if rng.random() < 0.5:
            x = rand_int()
            out("Either", s, int_h(step(s, 0), x), int_h(0, x), "L", x)
        else:
            t = rand_text()
            out("Either", s, chars_h(step(s, 0) ^ MARK, t), chars_h(MARK, t), "R", t.encode().hex() or "-")

    for _ in range(30):
        xs = [rand_int() for _ in range(rng.randrange(0, 8))]
        s = rand_salt()
        f = ",".join(map(str, xs)) or "-"
        out("List", s, list_h(s, xs, int_h), list_h(SALT0, xs, int_h), f)
        if xs:
            out("NonEmpty", s, list_h(int_h(s, xs[0]), xs[1:], int_h),
                list_h(int_h(SALT0, xs[0]), xs[1:], int_h), f)
        out("Seq", s, sized_h(s, xs, int_h), sized_h(SALT0, xs, int_h), f)
        u = sorted(set(xs))
        out("Set", s, sized_h(s, u, int_h), sized_h(SALT0, u, int_h), f)
        out("IntSet", s, sized_h(s, u, int_h), sized_h(SALT0, u, int_h), f)
        m = {}
        for x in xs:
            m[x] = rand_int()
        entries = sorted(m.items())
        kv = ",".join("%d:%d" % e for e in entries) or "-"

        def entry(r, e):
            return int_h(int_h(r, e[0]), e[1])

        out("Map", s, sized_h(s, entries, entry), sized_h(SALT0, entries, entry), kv)
        out("IntMap", s, sized_h(s, entries, entry), sized_h(SALT0, entries, entry), kv)


if __name__ == "__main__":
    emit_all()
    sys.stdout.flush()
