#!/usr/bin/python3
"""Writes a random, valid network file (format: nnue/network.h) for tests.

Usage: random_network.py OUT [--seed S] [--hidden N] [--buckets B] [--activation crelu|screlu]
B above 0 writes version 2 with B output buckets, 0 version 1.
The weights are drawn so that accumulators reach both ends of the clamp and scores stay in a
few thousand centipawns; the same seed writes the same file. Not a trained network.
"""
import argparse
import struct

import numpy as np

from reference import HEADER, INPUTS, MAGIC, QA, QB, VERSION, VERSION_PLAIN, fnv1a


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--hidden", type=int, default=256)
    parser.add_argument("--activation", choices=["crelu", "screlu"], default="screlu")
    parser.add_argument("--scale", type=int, default=400)
    parser.add_argument("--buckets", type=int, default=8)
    args = parser.parse_args()
    rng = np.random.default_rng(args.seed)
    n = args.hidden
    activation = 1 if args.activation == "screlu" else 0
    version = VERSION if args.buckets > 0 else VERSION_PLAIN
    buckets = max(args.buckets, 1)
    header = HEADER.pack(MAGIC, version, INPUTS, n, activation, QA, QB, args.scale)
    if version == VERSION:
        header += struct.pack("<I", buckets)
    weights = rng.integers(-48, 49, size=(INPUTS, n), dtype=np.int16)
    biases = rng.integers(-64, 65, size=n, dtype=np.int16)
    output = rng.integers(-32, 33, size=buckets * 2 * n, dtype=np.int16)
    bias = rng.integers(-QA * QB * 20, QA * QB * 20 + 1, size=buckets).astype("<i4")
    body = (weights.astype("<i2").tobytes() + biases.astype("<i2").tobytes() +
            output.astype("<i2").tobytes() + bias.tobytes())
    data = header + body
    with open(args.out, "wb") as out:
        out.write(data + struct.pack("<I", fnv1a(data)))


if __name__ == "__main__":
    main()
