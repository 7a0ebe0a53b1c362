"""The engine's network file (FORMAT.md, "Network file"): writing it from float weights,
reading it back, and the integer evaluation the engine computes from it."""

import struct

import numpy as np

MAGIC = b"SLVXNNUE"
VERSION_PLAIN = 1  # one output (read only)
VERSION = 2  # output buckets, what write_nnue writes
BUCKETS_MAX = 8
INPUTS = 768
ACTIVATION_CRELU = 0
ACTIVATION_SCRELU = 1
QA = 255
QB = 64
SCALE = 400
# Float bounds kept during training so that the quantised values fit int16 and an accumulator
# of 32 features plus its bias stays within int16 too (32 * 1.98 * 255 + 1.98 * 255 < 32767).
FEATURE_CLIP = 1.98
OUTPUT_CLIP = 1.98  # |w_out| * QB <= 127: clamp(acc)^2 * w fits comfortably in int32 per term

HEADER = struct.Struct("<8sIIIIiii")  # then, in version 2, uint32 output buckets


def fnv1a32(data):
    h = 2166136261
    for byte in data:
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def bucket_of(buckets, men):
    """The output bucket of positions with these counts of men, kings included: men is a numpy
    array or scalar, or a torch tensor, and the result is of its kind."""
    per_bucket = (32 + buckets - 1) // buckets
    return ((men - 2).clip(0, None) // per_bucket).clip(None, buckets - 1)


def quantise(ft_weight, ft_bias, out_weight, out_bias):
    """Float weights (768 x N, N, B x 2N, B) to the file's integers."""
    ft_w = np.round(np.clip(ft_weight, -FEATURE_CLIP, FEATURE_CLIP) * QA).astype(np.int16)
    ft_b = np.round(np.clip(ft_bias, -FEATURE_CLIP, FEATURE_CLIP) * QA).astype(np.int16)
    out_w = np.round(np.clip(out_weight, -OUTPUT_CLIP, OUTPUT_CLIP) * QB).astype(np.int16)
    out_b = np.round(np.asarray(out_bias, dtype=np.float64) * QA * QB).astype(np.int32)
    return ft_w, ft_b, out_w, out_b


def write_nnue(path, ft_weight, ft_bias, out_weight, out_bias):
    ft_w, ft_b, out_w, out_b = quantise(ft_weight, ft_bias, out_weight, out_bias)
    hidden = ft_w.shape[1]
    buckets = out_w.shape[0]
    assert ft_w.shape == (INPUTS, hidden) and ft_b.shape == (hidden,)
    assert out_w.shape == (buckets, 2 * hidden) and out_b.shape == (buckets,)
    assert 1 <= buckets <= BUCKETS_MAX
    body = HEADER.pack(MAGIC, VERSION, INPUTS, hidden, ACTIVATION_SCRELU, QA, QB, SCALE)
    body += struct.pack("<I", buckets)
    body += ft_w.astype("<i2").tobytes() + ft_b.astype("<i2").tobytes()
    body += out_w.astype("<i2").tobytes() + out_b.astype("<i4").tobytes()
    body += struct.pack("<I", fnv1a32(body))
    with open(path, "wb") as f:
        f.write(body)


def read_nnue(path):
    """The network of a file (version 1 or 2) as integer arrays; ValueError when the file is not
    one."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER.size + 4:
        raise ValueError(f"{path}: too short for a network file")
    magic, version, inputs, hidden, activation, qa, qb, scale = HEADER.unpack_from(data)
    if magic != MAGIC or version not in (VERSION_PLAIN, VERSION) or inputs != INPUTS:
        raise ValueError(f"{path}: not a version-{VERSION_PLAIN} or -{VERSION} network file of {INPUTS} inputs")
    at = HEADER.size
    buckets = 1
    if version == VERSION:
        (buckets,) = struct.unpack_from("<I", data, at)
        at += 4
    if activation not in (ACTIVATION_CRELU, ACTIVATION_SCRELU) or not 1 <= hidden <= 65536:
        raise ValueError(f"{path}: bad activation {activation} or hidden size {hidden}")
    if not 1 <= buckets <= BUCKETS_MAX:
        raise ValueError(f"{path}: bad output bucket count {buckets}")
    size = at + 2 * (INPUTS * hidden + hidden + 2 * buckets * hidden) + 4 * buckets + 4
    if len(data) != size:
        raise ValueError(f"{path}: {len(data)} bytes, expected {size}")
    (checksum,) = struct.unpack_from("<I", data, size - 4)
    if checksum != fnv1a32(data[:size - 4]):
        raise ValueError(f"{path}: checksum mismatch")
    ft_w = np.frombuffer(data, "<i2", INPUTS * hidden, at).reshape(INPUTS, hidden)
    at += 2 * INPUTS * hidden
    ft_b = np.frombuffer(data, "<i2", hidden, at)
    at += 2 * hidden
    out_w = np.frombuffer(data, "<i2", 2 * hidden * buckets, at).reshape(buckets, 2 * hidden)
    at += 4 * hidden * buckets
    out_b = np.frombuffer(data, "<i4", buckets, at)
    return {"hidden": hidden, "activation": activation, "qa": qa, "qb": qb, "scale": scale,
            "buckets": buckets, "ft_w": ft_w.astype(np.int64), "ft_b": ft_b.astype(np.int64),
            "out_w": out_w.astype(np.int64), "out_b": out_b.astype(np.int64)}


def c_div(a, b):
    """Integer division truncating toward zero, as C++ divides."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def evaluate_int(net, stm_features, other_features):
    """The engine's integer evaluation in centipawns for the side to move, from the feature
    indices of both perspectives (padding indices >= 768 are ignored)."""
    qa, qb, n = net["qa"], net["qb"], net["hidden"]
    bucket = int(bucket_of(net["buckets"], np.int64(sum(1 for f in stm_features if f < INPUTS))))
    total = 0
    for half, features in enumerate((stm_features, other_features)):
        features = [f for f in features if f < INPUTS]
        acc = net["ft_b"] + net["ft_w"][features].sum(axis=0)
        act = np.clip(acc, 0, qa)
        if net["activation"] == ACTIVATION_SCRELU:
            act = act * act
        total += int((act * net["out_w"][bucket][half * n:(half + 1) * n]).sum())
    if net["activation"] == ACTIVATION_SCRELU:
        total = c_div(total, qa)
    return c_div((total + int(net["out_b"][bucket])) * net["scale"], qa * qb)
