"""Reading salvex-datagen's 32-byte records (FORMAT.md) into numpy, and turning them into the
network's sparse feature indices."""

import glob
import os

import numpy as np

RECORD_SIZE = 32
FEATURES = 768
PAD_FEATURE = FEATURES  # index of the padding row: a board has at most 32 men

RECORD_DTYPE = np.dtype([
    ("occupancy", "<u8"),
    ("pieces", "u1", (16,)),
    ("score", "<i2"),
    ("result", "u1"),
    ("flags", "u1"),
    ("halfmove", "u1"),
    ("ep", "u1"),
    ("fullmove", "<u2"),
])
assert RECORD_DTYPE.itemsize == RECORD_SIZE

FLAG_BLACK = 1
FLAG_GAME_START = 32


def data_files(path):
    """The record files of a folder (data-*.bin, sorted), or the one file named; a list of
    folders and files gives theirs in its order."""
    if isinstance(path, (list, tuple)):
        return [name for item in path for name in data_files(item)]
    if os.path.isdir(path):
        files = sorted(glob.glob(os.path.join(path, "data-*.bin")))
    else:
        files = [path]
    if not files:
        raise SystemExit(f"no data-*.bin files in {path}")
    return files


def load_records(path, limit=0):
    """All records of a folder or file as one structured array, with a game number per record
    (games numbered across the files). Bytes after the last whole record are ignored."""
    parts, games, game_base = [], [], 0
    for name in data_files(path):
        count = os.path.getsize(name) // RECORD_SIZE
        if count == 0:
            continue
        records = np.fromfile(name, dtype=RECORD_DTYPE, count=count)
        game = np.cumsum((records["flags"] & FLAG_GAME_START) != 0) - 1 + game_base
        game_base = int(game[-1]) + 1
        parts.append(records)
        games.append(game)
        if limit and sum(len(p) for p in parts) >= limit:
            break
    if not parts:
        raise SystemExit(f"no records in {path}")
    records, games = np.concatenate(parts), np.concatenate(games)
    if limit:
        records, games = records[:limit], games[:limit]
    return records, games


def split_by_game(games, fraction, seed):
    """Boolean mask of the held-out records: a seeded random `fraction` of the games."""
    count = int(games.max()) + 1
    rng = np.random.default_rng(seed)
    held = rng.random(count) < fraction
    return held[games]


def board_codes(records):
    """(n, 64) int8 array: per square (a1 = 0 .. h8 = 63) the piece code kind + 8 * colour,
    -1 for an empty square."""
    n = len(records)
    occupied = np.unpackbits(np.ascontiguousarray(records["occupancy"]).view(np.uint8).reshape(n, 8), axis=1,
                             bitorder="little").astype(bool)
    nibbles = np.empty((n, 32), dtype=np.int8)
    nibbles[:, 0::2] = records["pieces"] & 15
    nibbles[:, 1::2] = records["pieces"] >> 4
    rank = np.cumsum(occupied, axis=1) - 1  # the how-manieth man each square holds
    codes = np.take_along_axis(nibbles, np.clip(rank, 0, 31), axis=1)
    return np.where(occupied, codes, -1).astype(np.int8)


def feature_indices(codes, black_to_move):
    """Feature indices of the side to move and of the other side, each (n, 32) int64, padded
    with PAD_FEATURE. Perspective p sees a man of colour c and kind k on square s as
    (c == p ? 0 : 1) * 384 + k * 64 + (p == white ? s : s ^ 56)."""
    n = len(codes)
    squares = np.broadcast_to(np.arange(64, dtype=np.int64), (n, 64))
    occupied = codes >= 0
    kind = (codes & 7).astype(np.int64)
    colour = (codes >> 3).astype(np.int64)
    white = np.where(occupied, (colour != 0) * 384 + kind * 64 + squares, PAD_FEATURE)
    black = np.where(occupied, (colour != 1) * 384 + kind * 64 + (squares ^ 56), PAD_FEATURE)
    # The occupied squares first in each row, then the padding (a stable sort keeps the order).
    order = np.argsort(~occupied, axis=1, kind="stable")[:, :32]
    white = np.take_along_axis(white, order, axis=1)
    black = np.take_along_axis(black, order, axis=1)
    stm = np.where(black_to_move[:, None], black, white)
    other = np.where(black_to_move[:, None], white, black)
    return stm, other


def side_to_move_targets(records):
    """Score and result from the side to move's view: score in centipawns, result 0 / 0.5 / 1."""
    black = (records["flags"] & FLAG_BLACK) != 0
    score = records["score"].astype(np.float32)
    result = records["result"].astype(np.float32) / 2.0
    score = np.where(black, -score, score)
    result = np.where(black, 1.0 - result, result)
    return black, score, result


def material(codes):
    """Material on the board, pawn 1, minor 3, rook 5, queen 9 (both sides)."""
    values = np.array([1, 3, 3, 5, 9, 0, 0, 0] * 2 + [0], dtype=np.int32)
    return values[np.where(codes >= 0, codes, 16)].sum(axis=1)


FEN_CODES = {c: i for i, c in enumerate("PNBRQK")} | {c: 8 + i for i, c in enumerate("pnbrqk")}


def fen_codes(fen):
    """(64,) codes and black-to-move of a FEN's first two fields."""
    fields = fen.split()
    codes = np.full(64, -1, dtype=np.int8)
    rank, file = 7, 0
    for c in fields[0]:
        if c == "/":
            rank, file = rank - 1, 0
        elif c.isdigit():
            file += int(c)
        else:
            codes[rank * 8 + file] = FEN_CODES[c]
            file += 1
    return codes, len(fields) > 1 and fields[1] == "b"


def record_fen(record):
    """Placement and side to move of one record, as the first fields of a FEN."""
    codes = board_codes(record[None])[0]
    letters = "PNBRQK??pnbrqk"
    rows = []
    for rank in range(7, -1, -1):
        row, empty = "", 0
        for file in range(8):
            code = codes[rank * 8 + file]
            if code < 0:
                empty += 1
                continue
            if empty:
                row += str(empty)
            empty = 0
            row += letters[code]
        rows.append(row + (str(empty) if empty else ""))
    return "/".join(rows) + (" b" if record["flags"] & FLAG_BLACK else " w")
