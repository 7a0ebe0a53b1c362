#!/usr/bin/python3
"""Reference evaluation of a salvex network file, version 1 or 2 (format and arithmetic:
nnue/network.h).

Usage: reference.py NETWORK [FEN ...]
Without FEN arguments the FENs are read from standard input, one a line. For each FEN prints
"<out> <score>": the network's output before the scale, and the clamped centipawn score for
the side to move, the very integers the engine computes. Needs numpy only.
"""
import struct
import sys

import numpy as np

MAGIC = b"SLVXNNUE"
VERSION_PLAIN = 1  # one output
VERSION = 2  # output buckets
BUCKETS_MAX = 8
INPUTS = 768
QA = 255
QB = 64
SCALE_MAX = 4096
HIDDEN_STEP = 16
HIDDEN_MAX = 1024
HEADER = struct.Struct("<8sIIIIiii")
SCORE_LIMIT = 29487
KINDS = "pnbrqk"


def fnv1a(data):
    h = 2166136261
    for byte in data:
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def tdiv(a, b):
    """Integer division truncating toward zero, as C++ divides."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def header_size(version):
    return HEADER.size + (0 if version == VERSION_PLAIN else 4)


def file_size(version, hidden, buckets):
    return header_size(version) + 2 * ((INPUTS + 1) * hidden + 2 * buckets * hidden) + 4 * buckets + 4


def bucket_of(buckets, men):
    """The output bucket of a position with this many men, kings included."""
    per_bucket = (32 + buckets - 1) // buckets
    return min(max(men - 2, 0) // per_bucket, buckets - 1)


def load(path):
    data = open(path, "rb").read()
    if len(data) < HEADER.size:
        raise ValueError("truncated header")
    magic, version, inputs, hidden, activation, qa, qb, scale = HEADER.unpack_from(data)
    if magic != MAGIC or version not in (VERSION_PLAIN, VERSION) or inputs != INPUTS:
        raise ValueError("not a salvex network file")
    buckets = 1 if version == VERSION_PLAIN else struct.unpack_from("<I", data, HEADER.size)[0]
    if hidden == 0 or hidden > HIDDEN_MAX or hidden % HIDDEN_STEP or activation > 1:
        raise ValueError("unsupported shape")
    if not 1 <= buckets <= BUCKETS_MAX:
        raise ValueError("unsupported bucket count")
    if qa != QA or qb != QB or not 1 <= scale <= SCALE_MAX:
        raise ValueError("unsupported quantisation")
    size = file_size(version, hidden, buckets)
    if len(data) != size:
        raise ValueError("wrong size %d, expected %d" % (len(data), size))
    if fnv1a(data[:-4]) != struct.unpack_from("<I", data, size - 4)[0]:
        raise ValueError("checksum mismatch")
    offset = header_size(version)
    count = (INPUTS + 1) * hidden + 2 * buckets * hidden
    words = np.frombuffer(data, dtype="<i2", count=count, offset=offset)
    weights = words[: INPUTS * hidden].reshape(INPUTS, hidden).astype(np.int16)
    biases = words[INPUTS * hidden : (INPUTS + 1) * hidden].astype(np.int16)
    output = words[(INPUTS + 1) * hidden :].reshape(buckets, 2 * hidden).astype(np.int64)
    bias = np.frombuffer(data, dtype="<i4", count=buckets, offset=offset + 2 * count).astype(np.int64)
    return {"hidden": hidden, "activation": activation, "scale": scale, "weights": weights,
            "biases": biases, "buckets": buckets, "output": output, "bias": bias}


def men_of_fen(fen):
    """(colour, kind, square) of every man, colour 0 White, square 0 = a1; and the side to move."""
    fields = fen.split()
    men = []
    for row, text in enumerate(fields[0].split("/")):
        rank = 7 - row
        file = 0
        for c in text:
            if c.isdigit():
                file += int(c)
                continue
            colour = 0 if c.isupper() else 1
            men.append((colour, KINDS.index(c.lower()), rank * 8 + file))
            file += 1
    return men, 0 if fields[1] == "w" else 1


def feature(perspective, colour, kind, square):
    return ((0 if colour == perspective else 384) + 64 * kind +
            (square if perspective == 0 else square ^ 56))


def evaluate(net, fen):
    men, stm = men_of_fen(fen)
    acc = []
    for perspective in (0, 1):
        a = net["biases"].copy()
        for colour, kind, square in men:
            a += net["weights"][feature(perspective, colour, kind, square)]  # wraps like int16
        acc.append(a)
    n = net["hidden"]
    bucket = bucket_of(net["buckets"], len(men))
    output = net["output"][bucket]
    total = 0
    for half, a in enumerate((acc[stm], acc[1 - stm])):
        v = np.clip(a.astype(np.int64), 0, QA)
        if net["activation"] == 1:
            v = v * v
        total += int((v * output[half * n : (half + 1) * n]).sum())
    out = (tdiv(total, QA) if net["activation"] == 1 else total) + int(net["bias"][bucket])
    score = tdiv(out * net["scale"], QA * QB)
    return out, max(-SCORE_LIMIT, min(SCORE_LIMIT, score))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    net = load(sys.argv[1])
    fens = sys.argv[2:] or [line.strip() for line in sys.stdin if line.strip()]
    for fen in fens:
        print("%d %d" % evaluate(net, fen))


if __name__ == "__main__":
    main()
