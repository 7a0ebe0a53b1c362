#!/usr/bin/python3
"""Trains the evaluation network on salvex-datagen data and exports it (README.md).

    /usr/bin/python3 trainer/train.py --data DIR --seed S --epochs E --out net.nnue

The same data, seed, options and --threads give the same network."""

import argparse
import json
import os
import sys
import time

import numpy as np
import torch
import torch.nn.functional as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nnue_file  # noqa: E402
import salvex_data  # noqa: E402


class Network(torch.nn.Module):
    """(768 -> N) x 2 perspectives -> 1 of B output buckets (chosen by the count of men), SCReLU,
    feature weights shared by both perspectives. forward() gives the raw output: the evaluation
    in centipawns is output * SCALE."""

    def __init__(self, hidden, buckets=1, fake_quantise=True):
        super().__init__()
        self.hidden = hidden
        self.buckets = buckets
        # Quantisation-aware: the forward pass uses the weights rounded to the file's grid (the
        # gradient passes straight through the rounding), so that the exported integers compute
        # what was trained.
        self.fake_quantise = fake_quantise
        # Row 768 is the padding row of boards with fewer than 32 men: never summed.
        self.ft_weight = torch.nn.Parameter(torch.randn(salvex_data.FEATURES + 1, hidden) * 0.1)
        self.ft_bias = torch.nn.Parameter(torch.zeros(hidden))
        bound = 1.0 / np.sqrt(2 * hidden)
        self.out_weight = torch.nn.Parameter(torch.empty(buckets, 2 * hidden).uniform_(-bound, bound))
        self.out_bias = torch.nn.Parameter(torch.zeros(buckets))

    def grid(self, weight, scale):
        if not self.fake_quantise:
            return weight
        return weight + (torch.round(weight * scale) / scale - weight).detach()

    def accumulate(self, features):
        return F.embedding_bag(features, self.grid(self.ft_weight, nnue_file.QA), mode="sum",
                               padding_idx=salvex_data.PAD_FEATURE) + self.grid(self.ft_bias, nnue_file.QA)

    def forward(self, stm, other):
        hidden = torch.cat([self.accumulate(stm), self.accumulate(other)], dim=1)
        hidden = torch.clamp(hidden, 0.0, 1.0) ** 2
        out_weight = self.grid(self.out_weight, nnue_file.QB)
        if self.buckets == 1:  # the one-output arithmetic of generations 1 and 2, bit for bit
            return hidden @ out_weight[0] + self.out_bias[0]
        bucket = nnue_file.bucket_of(self.buckets, (stm != salvex_data.PAD_FEATURE).sum(dim=1))
        every = hidden @ out_weight.t()  # each bucket's output, then the position's own
        return every.gather(1, bucket[:, None]).squeeze(1) + self.out_bias[bucket]

    def clip(self):
        with torch.no_grad():
            self.ft_weight.clamp_(-nnue_file.FEATURE_CLIP, nnue_file.FEATURE_CLIP)
            self.ft_bias.clamp_(-nnue_file.FEATURE_CLIP, nnue_file.FEATURE_CLIP)
            self.out_weight.clamp_(-nnue_file.OUTPUT_CLIP, nnue_file.OUTPUT_CLIP)

    def export(self, path):
        nnue_file.write_nnue(path, self.ft_weight.detach().numpy()[:salvex_data.FEATURES],
                             self.ft_bias.detach().numpy(), self.out_weight.detach().numpy(),
                             self.out_bias.detach().numpy())


def batch_tensors(records):
    codes = salvex_data.board_codes(records)
    black, score, result = salvex_data.side_to_move_targets(records)
    stm, other = salvex_data.feature_indices(codes, black)
    return (torch.from_numpy(stm), torch.from_numpy(other), torch.from_numpy(score),
            torch.from_numpy(result))


def prepared_inputs(records, chunk=1 << 20):
    """The inputs and targets of every record, worked out once for all epochs: feature indices
    (int16, the padding index included) of both perspectives, score and result."""
    n = len(records)
    stm = np.empty((n, 32), dtype=np.int16)
    other = np.empty((n, 32), dtype=np.int16)
    score = np.empty(n, dtype=np.float32)
    result = np.empty(n, dtype=np.float32)
    for at in range(0, n, chunk):
        part = records[at:at + chunk]
        codes = salvex_data.board_codes(part)
        black, score[at:at + chunk], result[at:at + chunk] = salvex_data.side_to_move_targets(part)
        stm[at:at + chunk], other[at:at + chunk] = salvex_data.feature_indices(codes, black)
    return stm, other, score, result


def prepared_batch(inputs, rows):
    """The tensors of batch_tensors for the given rows of prepared_inputs."""
    stm, other, score, result = inputs
    return (torch.from_numpy(stm[rows].astype(np.int64)), torch.from_numpy(other[rows].astype(np.int64)),
            torch.from_numpy(score[rows]), torch.from_numpy(result[rows]))


def batch_loss(net, batch, args):
    stm, other, score, result = batch
    target = args.wdl_lambda * torch.sigmoid(score / args.scale_k) + (1 - args.wdl_lambda) * result
    predicted = torch.sigmoid(net(stm, other) * nnue_file.SCALE / args.scale_k)
    return torch.mean((predicted - target) ** 2)


def validation_loss(net, inputs, args):
    """The mean loss over the prepared inputs of the validation set."""
    total, count = 0.0, 0
    with torch.no_grad():
        for start in range(0, len(inputs[0]), args.batch):
            rows = np.arange(start, min(start + args.batch, len(inputs[0])))
            total += float(batch_loss(net, prepared_batch(inputs, rows), args)) * len(rows)
            count += len(rows)
    return total / max(1, count)


def compare_quantised(net, path, records, count):
    """Float outputs against the exported file's integer evaluation, in centipawns: of the
    forward pass as trained (weights on the grid when quantisation-aware) and of the raw float
    weights."""
    qnet = nnue_file.read_nnue(path)
    records = records[:count]
    stm, other, _, _ = batch_tensors(records)
    int_cp = np.array([nnue_file.evaluate_int(qnet, s, o) for s, o in zip(stm.numpy(), other.numpy())])
    report = {"positions": len(records)}
    for name, fake in (("trained", net.fake_quantise), ("raw_float", False)):
        saved, net.fake_quantise = net.fake_quantise, fake
        with torch.no_grad():
            float_cp = (net(stm, other) * nnue_file.SCALE).numpy()
        net.fake_quantise = saved
        diff = np.abs(float_cp - int_cp)
        report[name] = {"max_cp": round(float(diff.max()), 3), "mean_cp": round(float(diff.mean()), 4)}
    return report


def plot_losses(history, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    epochs = [h["epoch"] for h in history]
    fig, ax = plt.subplots(figsize=(7, 4.5))
    ax.plot(epochs, [h["train_loss"] for h in history], marker="o", label="training")
    ax.plot(epochs, [h["validation_loss"] for h in history], marker="o", label="validation")
    ax.set_xlabel("epoch")
    ax.set_ylabel("MSE loss")
    ax.set_title("salvex network training")
    ax.grid(True, alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--data", required=True, nargs="+",
                   help="folders of data-*.bin files, or files (their records in this order)")
    p.add_argument("--out", required=True, help="network file to write (.nnue)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--epochs", type=int, default=10)
    p.add_argument("--hidden", type=int, default=256)
    p.add_argument("--buckets", type=int, default=8, help="output buckets by the count of men (1 to 8)")
    p.add_argument("--batch", type=int, default=16384)
    p.add_argument("--lr", type=float, default=1e-3)
    p.add_argument("--lr-final", type=float, default=0.02, help="final LR as a share of --lr (cosine decay)")
    p.add_argument("--weight-decay", type=float, default=0.0, help="AdamW weight decay")
    p.add_argument("--wdl-lambda", type=float, default=0.75, help="share of the search score in the target")
    p.add_argument("--scale-k", type=float, default=400.0, help="centipawns of the sigmoid's scale")
    p.add_argument("--validation", type=float, default=0.02, help="share of the games held out")
    p.add_argument("--limit", type=int, default=0, help="use at most this many positions (0: all)")
    p.add_argument("--threads", type=int, default=3)
    p.add_argument("--no-qat", action="store_true", help="train on raw float weights (no fake quantisation)")
    p.add_argument("--checkpoints", default=None, help="folder of per-epoch checkpoints (default OUT.checkpoints)")
    p.add_argument("--resume", default=None, help="checkpoint to continue from")
    args = p.parse_args()

    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)
    out_base = os.path.splitext(args.out)[0]
    checkpoints = args.checkpoints or out_base + ".checkpoints"
    os.makedirs(checkpoints, exist_ok=True)

    records, games = salvex_data.load_records(args.data, args.limit)
    held = salvex_data.split_by_game(games, args.validation, args.seed)
    train, valid = records[~held], records[held]
    print(f"data: {len(records)} positions of {int(games.max()) + 1} games; "
          f"{len(train)} training, {len(valid)} validation", flush=True)
    if len(train) == 0 or len(valid) == 0:
        raise SystemExit("too little data for a training and a validation set")

    net = Network(args.hidden, args.buckets, fake_quantise=not args.no_qat)
    optimiser = torch.optim.AdamW(net.parameters(), lr=args.lr, weight_decay=args.weight_decay)
    scheduler = torch.optim.lr_scheduler.CosineAnnealingLR(optimiser, T_max=max(1, args.epochs),
                                                           eta_min=args.lr * args.lr_final)
    history, first_epoch = [], 1
    if args.resume:
        state = torch.load(args.resume)
        net.load_state_dict(state["net"])
        optimiser.load_state_dict(state["optimiser"])
        scheduler.load_state_dict(state["scheduler"])
        history, first_epoch = state["history"], state["epoch"] + 1
        rng = np.random.default_rng(state["rng"])

    inputs = prepared_inputs(train)
    valid_inputs = prepared_inputs(valid)
    for epoch in range(first_epoch, args.epochs + 1):
        start, total, count = time.time(), 0.0, 0
        order = rng.permutation(len(train))
        for at in range(0, len(order), args.batch):
            batch = prepared_batch(inputs, np.sort(order[at:at + args.batch]))
            optimiser.zero_grad()
            loss = batch_loss(net, batch, args)
            loss.backward()
            optimiser.step()
            net.clip()
            total += float(loss) * len(batch[0])
            count += len(batch[0])
        scheduler.step()
        entry = {"epoch": epoch, "train_loss": total / count,
                 "validation_loss": validation_loss(net, valid_inputs, args),
                 "lr": optimiser.param_groups[0]["lr"], "seconds": round(time.time() - start, 1)}
        history.append(entry)
        print(json.dumps(entry), flush=True)
        torch.save({"net": net.state_dict(), "optimiser": optimiser.state_dict(),
                    "scheduler": scheduler.state_dict(), "history": history, "epoch": epoch,
                    "rng": int(rng.integers(1 << 62)), "hidden": args.hidden,
                    "buckets": args.buckets, "args": vars(args)},
                   os.path.join(checkpoints, f"epoch-{epoch:03d}.pt"))
        plot_losses(history, out_base + "-loss.png")

    net.export(args.out)
    check = compare_quantised(net, args.out, valid, 1000)
    print(f"exported {args.out}; float vs quantised on {check['positions']} validation positions: "
          f"as trained max {check['trained']['max_cp']} cp mean {check['trained']['mean_cp']} cp; "
          f"raw float weights max {check['raw_float']['max_cp']} cp mean {check['raw_float']['mean_cp']} cp",
          flush=True)
    with open(out_base + "-train.json", "w") as f:
        json.dump({"args": vars(args), "history": history, "quantisation": check}, f, indent=1)


if __name__ == "__main__":
    main()
