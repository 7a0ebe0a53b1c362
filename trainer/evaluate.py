#!/usr/bin/python3
"""The integer evaluation of positions from an exported network file, as the engine computes it
(FORMAT.md). Prints one line per FEN: the FEN and the evaluation in centipawns for the side to
move.

    /usr/bin/python3 trainer/evaluate.py --net net.nnue --fen "<FEN>" [--fen ...]
    /usr/bin/python3 trainer/evaluate.py --net net.nnue < fens.txt"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nnue_file  # noqa: E402
import salvex_data  # noqa: E402


def evaluate_fen(net, fen):
    codes, black = salvex_data.fen_codes(fen)
    stm, other = salvex_data.feature_indices(codes[None], __import__("numpy").array([black]))
    return nnue_file.evaluate_int(net, stm[0], other[0])


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--net", required=True)
    p.add_argument("--fen", action="append", default=[])
    args = p.parse_args()
    try:
        net = nnue_file.read_nnue(args.net)
    except (OSError, ValueError) as e:
        raise SystemExit(f"evaluate.py: {e}")
    fens = args.fen or [line.strip() for line in sys.stdin if line.strip()]
    for fen in fens:
        print(f"{fen} | {evaluate_fen(net, fen)}")


if __name__ == "__main__":
    main()
