#!/usr/bin/python3
"""Checks of the trainer against the generator: the records decode to the FENs the generator
prints, the feature indices follow FORMAT.md, the exported file reads back and its integer
evaluation matches the float network, colour-flipped positions evaluate alike, and training
is repeatable. Usage: test_trainer.py PATH/TO/salvex-datagen (exit 77: no torch, skipped)."""

import os
import subprocess
import sys
import tempfile
import unittest

try:
    import numpy as np
    import torch
except ImportError as e:
    print(f"SKIPPED: {e}")
    sys.exit(77)

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import nnue_file  # noqa: E402
import salvex_data  # noqa: E402
import train  # noqa: E402

DATAGEN = None
WORK = None


def setUpModule():
    global WORK
    WORK = tempfile.TemporaryDirectory(prefix="salvex-trainer-test-")
    subprocess.run([DATAGEN, "--out", WORK.name, "--threads", "2", "--seed", "3", "--games", "16",
                    "--nodes", "600", "--hash", "1"], check=True, capture_output=True)


def tearDownModule():
    WORK.cleanup()


def flip_fen(fen):
    """The colour-flipped position: ranks mirrored, colours swapped, the other side to move."""
    placement, side = fen.split()[:2]
    rows = placement.split("/")[::-1]
    return "/".join(r.swapcase() for r in rows) + (" b" if side == "w" else " w")


class Records(unittest.TestCase):
    def test_records_decode_to_the_generators_fens(self):
        for name in salvex_data.data_files(WORK.name):
            records = np.fromfile(name, dtype=salvex_data.RECORD_DTYPE)
            dumped = subprocess.run([DATAGEN, "--dump", name], check=True, capture_output=True,
                                    text=True).stdout.splitlines()
            self.assertEqual(len(dumped), len(records))
            self.assertGreater(len(records), 0)
            for record, line in zip(records, dumped):
                fen, score, result = [part.strip() for part in line.split("|")]
                self.assertEqual(salvex_data.record_fen(record), " ".join(fen.split()[:2]))
                self.assertEqual(int(record["score"]), int(score))
                self.assertEqual(int(record["result"]), int(result))

    def test_games_are_numbered_by_their_first_records(self):
        records, games = salvex_data.load_records(WORK.name)
        self.assertEqual(int(games.max()) + 1, 16)
        self.assertTrue(np.all(np.diff(games) >= 0))
        for g in range(16):  # one result per game
            self.assertEqual(len(set(records["result"][games == g].tolist())), 1)


class Features(unittest.TestCase):
    def test_indices_follow_the_formula(self):
        codes, black = salvex_data.fen_codes("4k3/8/8/8/8/8/3P4/4K3 b - - 0 1")
        stm, other = salvex_data.feature_indices(codes[None], np.array([black]))
        # Black to move. White pawn d2 (11), white king e1 (4), black king e8 (60).
        self.assertEqual(sorted(stm[0][stm[0] < 768].tolist()),
                         sorted([384 + 0 * 64 + (11 ^ 56), 384 + 5 * 64 + (4 ^ 56), 5 * 64 + (60 ^ 56)]))
        self.assertEqual(sorted(other[0][other[0] < 768].tolist()),
                         sorted([0 * 64 + 11, 5 * 64 + 4, 384 + 5 * 64 + 60]))
        self.assertTrue(np.all(stm[0][3:] == salvex_data.PAD_FEATURE))


class NetworkFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        torch.manual_seed(5)
        cls.net = train.Network(64, 8)
        with torch.no_grad():  # weights of a trained net's size, biases off zero
            cls.net.ft_weight.normal_(0, 0.15)
            cls.net.ft_bias.uniform_(-0.3, 0.5)
            cls.net.out_bias.copy_(torch.linspace(-0.2, 0.2, 8))
        cls.net.clip()
        cls.path = os.path.join(WORK.name, "test.nnue")
        cls.net.export(cls.path)

    def test_file_layout_and_checksum(self):
        with open(self.path, "rb") as f:
            data = f.read()
        self.assertEqual(data[:8], b"SLVXNNUE")
        self.assertEqual(int.from_bytes(data[8:12], "little"), 2)  # version 2: output buckets
        self.assertEqual(int.from_bytes(data[36:40], "little"), 8)
        self.assertEqual(len(data), 8 + 8 * 4 + 2 * (768 * 64 + 64 + 8 * 128) + 8 * 4 + 4)
        self.assertEqual(int.from_bytes(data[-4:], "little"), nnue_file.fnv1a32(data[:-4]))
        self.assertEqual(nnue_file.fnv1a32(b"a"), 0xE40C292C)  # the published FNV-1a value
        broken = bytearray(data)
        broken[100] ^= 1
        with open(self.path + ".broken", "wb") as f:
            f.write(broken)
        with self.assertRaises(ValueError):
            nnue_file.read_nnue(self.path + ".broken")

    def test_integer_evaluation_matches_the_trained_forward_pass(self):
        qnet = nnue_file.read_nnue(self.path)
        records, _ = salvex_data.load_records(WORK.name, 500)
        stm, other, _, _ = train.batch_tensors(records)
        with torch.no_grad():
            float_cp = (self.net(stm, other) * nnue_file.SCALE).numpy()
        int_cp = np.array([nnue_file.evaluate_int(qnet, s, o) for s, o in zip(stm.numpy(), other.numpy())])
        # The integer result truncates toward zero (under 1 cp), float32 adds a little.
        self.assertLess(np.abs(float_cp - int_cp).max(), 1.1)
        self.assertGreater(np.abs(int_cp).max(), 10)  # not a flat network

    def test_colour_flipped_positions_evaluate_alike(self):
        import evaluate
        qnet = nnue_file.read_nnue(self.path)
        for fen in ["rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                    "8/5pk1/6p1/7p/P6P/6P1/r4PK1/1R6 b - - 0 40"]:
            self.assertEqual(evaluate.evaluate_fen(qnet, fen), evaluate.evaluate_fen(qnet, flip_fen(fen)))


class Training(unittest.TestCase):
    def test_same_seed_trains_the_same_file(self):
        outputs = []
        for run in ("a", "b"):
            out = os.path.join(WORK.name, f"net-{run}.nnue")
            subprocess.run([sys.executable, os.path.join(HERE, "train.py"), "--data", WORK.name,
                            "--seed", "2", "--epochs", "2", "--hidden", "32", "--batch", "256",
                            "--validation", "0.2", "--out", out, "--threads", "1"],
                           check=True, capture_output=True)
            with open(out, "rb") as f:
                outputs.append(f.read())
        self.assertEqual(outputs[0], outputs[1])
        self.assertTrue(os.path.exists(os.path.join(WORK.name, "net-a-loss.png")))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    DATAGEN = sys.argv.pop(1)
    unittest.main(verbosity=2)
