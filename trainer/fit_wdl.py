#!/usr/bin/python3
"""Fits the win-draw-loss model of the engine's scores on salvex-datagen games:

    P(win)  = sigmoid((score - a(x)) / b(x))
    P(loss) = sigmoid((-score - a(x)) / b(x))
    P(draw) = 1 - P(win) - P(loss)

score in centipawns from one side's view, the probabilities that side's; a and b cubic
polynomials of x = clamp(material, 17, 78) / 58 (material: pawn 1, minor 3, rook 5, queen 9,
both sides) or, with --by ply, of x = clamp(ply, 0, 240) / 64. Fitted by maximum likelihood on
a seeded 80% of the games; the table compares predicted and observed W/D/L on the other 20%.

    /usr/bin/python3 trainer/fit_wdl.py --data DIR [--by material|ply] [--json wdl.json]"""

import argparse
import json
import os
import sys

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import salvex_data  # noqa: E402

SETTINGS = {"material": {"low": 17, "high": 78, "norm": 58.0},
            "ply": {"low": 0, "high": 240, "norm": 64.0}}


def model_x(records, by):
    s = SETTINGS[by]
    if by == "material":
        value = salvex_data.material(salvex_data.board_codes(records))
    else:
        value = 2 * (records["fullmove"].astype(np.int64) - 1) + (records["flags"] & 1)
    return np.clip(value, s["low"], s["high"]) / s["norm"]


def poly(coefficients, x):
    """Cubic with coefficients highest power first."""
    return ((coefficients[0] * x + coefficients[1]) * x + coefficients[2]) * x + coefficients[3]


def probabilities(a_coef, b_coef, x, score):
    a, b = poly(a_coef, x), poly(b_coef, x)
    b = torch.clamp(b, min=1.0) if torch.is_tensor(b) else np.maximum(b, 1.0)
    sig = torch.sigmoid if torch.is_tensor(score) else (lambda v: 1.0 / (1.0 + np.exp(-v)))
    win, loss = sig((score - a) / b), sig((-score - a) / b)
    return win, 1.0 - win - loss, loss


def fit(x, score, outcome, steps):
    x, score = torch.tensor(x, dtype=torch.float64), torch.tensor(score, dtype=torch.float64)
    outcome = torch.tensor(outcome, dtype=torch.int64)
    a_coef = torch.tensor([0.0, 0.0, 0.0, 150.0], dtype=torch.float64, requires_grad=True)
    b_coef = torch.tensor([0.0, 0.0, 0.0, 100.0], dtype=torch.float64, requires_grad=True)
    optimiser = torch.optim.LBFGS([a_coef, b_coef], lr=1.0, max_iter=steps,
                                  line_search_fn="strong_wolfe")

    def closure():
        optimiser.zero_grad()
        win, draw, loss = probabilities(a_coef, b_coef, x, score)
        p = torch.stack([loss, draw, win], dim=1).clamp(min=1e-9)
        nll = -torch.log(p.gather(1, outcome[:, None])).mean()
        nll.backward()
        return nll

    for _ in range(5):
        nll = optimiser.step(closure)
    return a_coef.detach().numpy(), b_coef.detach().numpy(), float(nll)


def table(x, score, outcome, a_coef, b_coef, by):
    s = SETTINGS[by]
    raw = x * s["norm"]
    if by == "material":
        bands = [(17, 30), (31, 45), (46, 60), (61, 78)]
    else:
        bands = [(0, 40), (41, 80), (81, 140), (141, 240)]
    score_bands = [(-10000, -301), (-300, -101), (-100, -31), (-30, 30), (31, 100), (101, 300),
                   (301, 10000)]
    win, draw, loss = probabilities(a_coef, b_coef, x, score)
    lines = [f"{by:>9} {'score':>12} {'count':>8}  predicted W/D/L %     observed W/D/L %"]
    for lo, hi in bands:
        for slo, shi in score_bands:
            m = (raw >= lo - 0.5) & (raw <= hi + 0.5) & (score >= slo) & (score <= shi)
            if m.sum() < 50:
                continue
            observed = np.bincount(outcome[m], minlength=3) / m.sum() * 100
            lines.append(f"{lo:>4}-{hi:<4} {slo:>5}..{shi:<5} {int(m.sum()):>8}  "
                         f"{win[m].mean() * 100:5.1f} {draw[m].mean() * 100:5.1f} {loss[m].mean() * 100:5.1f}"
                         f"      {observed[2]:5.1f} {observed[1]:5.1f} {observed[0]:5.1f}")
    return "\n".join(lines)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--data", required=True)
    p.add_argument("--by", choices=["material", "ply"], default="material")
    p.add_argument("--limit", type=int, default=4000000, help="positions read at most")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--steps", type=int, default=100)
    p.add_argument("--json", default=None, help="write the coefficients here")
    args = p.parse_args()

    records, games = salvex_data.load_records(args.data, args.limit)
    held = salvex_data.split_by_game(games, 0.2, args.seed)
    x = model_x(records, args.by)
    score = records["score"].astype(np.float64)  # White's view, and so is the outcome
    outcome = records["result"].astype(np.int64)  # 0 loss, 1 draw, 2 win
    a_coef, b_coef, nll = fit(x[~held], score[~held], outcome[~held], args.steps)
    win, draw, loss = probabilities(a_coef, b_coef, x[held], score[held])
    p_obs = np.stack([loss, draw, win], axis=1)[np.arange(held.sum()), outcome[held]]
    held_nll = float(-np.log(np.clip(p_obs, 1e-9, None)).mean())

    s = SETTINGS[args.by]
    result = {"by": args.by, "clamp": [s["low"], s["high"]], "norm": s["norm"],
              "as": [round(float(v), 6) for v in a_coef], "bs": [round(float(v), 6) for v in b_coef],
              "fit_positions": int((~held).sum()), "held_out_positions": int(held.sum()),
              "fit_nll": round(nll, 5), "held_out_nll": round(held_nll, 5)}
    print(json.dumps(result, indent=1))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=1)
    fmt = lambda values: ", ".join(f"{v:.6f}" for v in values)  # noqa: E731
    print(f"""
// Win-draw-loss model fitted by trainer/fit_wdl.py ({result['fit_positions']} positions).
// x = clamp({args.by}, {s['low']}, {s['high']}) / {s['norm']}; a = ((as[0] * x + as[1]) * x + as[2]) * x + as[3],
// b likewise; win per mille = 1000 / (1 + exp((a - cp) / b)), loss = 1000 / (1 + exp((a + cp) / b)).
constexpr double WdlAs[4] = {{{fmt(a_coef)}}};
constexpr double WdlBs[4] = {{{fmt(b_coef)}}};
""")
    print("held-out games:")
    print(table(x[held], score[held], outcome[held], a_coef, b_coef, args.by))


if __name__ == "__main__":
    main()
