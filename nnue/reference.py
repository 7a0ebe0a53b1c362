#!/usr/bin/python3
"""Reference evaluation of a salvex-nnue-1 network file (format and arithmetic: nnue/network.h).

Usage: reference.py NETWORK [FEN ...]
Without FEN arguments the FENs are read from standard input, one a line. For each FEN prints
"<out> <score>": the network's output before the scale, and the clamped centipawn score for
the side to move, the very integers the engine computes. Needs numpy only.
"""
import struct
import sys

import numpy as np

MAGIC = b"SLVXNNUE"
VERSION = 1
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


def load(path):
    data = open(path, "rb").read()
    if len(data) < HEADER.size:
        raise ValueError("truncated header")
    magic, version, inputs, hidden, activation, qa, qb, scale = HEADER.unpack_from(data)
    if magic != MAGIC or version != VERSION or inputs != INPUTS:
        raise ValueError("not a salvex-nnue-1 file")
    if hidden == 0 or hidden > HIDDEN_MAX or hidden % HIDDEN_STEP or activation > 1:
        raise ValueError("unsupported shape")
    if qa != QA or qb != QB or not 1 <= scale <= SCALE_MAX:
        raise ValueError("unsupported quantisation")
    size = HEADER.size + 2 * (INPUTS * hidden + 3 * hidden) + 8
    if len(data) != size:
        raise ValueError("wrong size %d, expected %d" % (len(data), size))
    if fnv1a(data[:-4]) != struct.unpack_from("<I", data, size - 4)[0]:
        raise ValueError("checksum mismatch")
    offset = HEADER.size
    words = np.frombuffer(data, dtype="<i2", count=INPUTS * hidden + 3 * hidden, offset=offset)
    weights = words[: INPUTS * hidden].reshape(INPUTS, hidden).astype(np.int16)
    biases = words[INPUTS * hidden : INPUTS * hidden + hidden].astype(np.int16)
    output = words[INPUTS * hidden + hidden :].astype(np.int64)
    (bias,) = struct.unpack_from("<i", data, size - 8)
    return {"hidden": hidden, "activation": activation, "scale": scale, "weights": weights,
            "biases": biases, "output": output, "bias": bias}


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
    total = 0
    for half, a in enumerate((acc[stm], acc[1 - stm])):
        v = np.clip(a.astype(np.int64), 0, QA)
        if net["activation"] == 1:
            v = v * v
        total += int((v * net["output"][half * n : (half + 1) * n]).sum())
    out = (tdiv(total, QA) if net["activation"] == 1 else total) + net["bias"]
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
