#!/usr/bin/env python3
"""Draws the store's price check from balance_sim's balance.json.

    plot_balance.py docs/balance/balance.json

writes coins_over_time.png (each skill's median balance over play time, each
price as a line) and minutes_to_item.png (minutes until each item can be
paid) beside the file. Needs python3-matplotlib; the game build does not.
"""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

COLOURS = ["#d9534f", "#f0ad4e", "#2a7ab8", "#5cb85c", "#7b4bb3"]
AVERAGE = "average"


def coins_over_time(report, out):
    items = [i for i in report["items"] if i["price"] > 0]
    dearest = max(i["price"] for i in items)
    fig, ax = plt.subplots(figsize=(10, 6.5), dpi=110)
    horizon = 0
    for colour, skill in zip(COLOURS, report["skills"]):
        median = skill["medianCoins"]
        hours = [m / 60 for m in range(len(median))]
        ax.plot(hours, median, color=colour, lw=2, label=f'{skill["name"]} (skill {skill["skill"]:.1f})')
        if skill["name"] == AVERAGE:
            ax.fill_between(hours, skill["lowCoins"], skill["highCoins"], color=colour, alpha=0.15,
                            label="average: 10th to 90th percentile")
        reach = next((h for h, c in zip(hours, median) if c >= dearest), hours[-1])
        horizon = max(horizon, reach)
    # Labels pushed apart upwards so the cheap, close prices stay readable.
    gap, last = dearest * 0.028, None
    for item in sorted(items, key=lambda i: i["price"]):
        ax.axhline(item["price"], color="#888888", lw=0.8, ls="--")
        y = item["price"] if last is None else max(item["price"], last + gap)
        last = y
        ax.text(horizon * 1.1, y, f' {item["name"]}  {item["price"]}', va="center", fontsize=8, color="#555555")
    ax.set_xlim(0, horizon * 1.1)
    ax.set_ylim(0, dearest * 1.1)
    ax.set_xlabel("hours of play")
    ax.set_ylabel("coins saved (median player, nothing bought)")
    ax.set_title("Coins over play time, by skill, against the store's prices")
    ax.legend(loc="upper left", fontsize=9)
    ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(out)
    plt.close(fig)


def minutes_to_item(report, out):
    items = [(n, i) for n, i in enumerate(report["items"]) if i["price"] > 0]
    labels = [f'{i["name"]}\n{i["price"]}' for _, i in items]
    fig, ax = plt.subplots(figsize=(11, 6), dpi=110)
    for colour, skill in zip(COLOURS, report["skills"]):
        alone = [skill["minutesToItem"][n] for n, _ in items]
        ax.plot(range(len(items)), [m if m >= 0 else None for m in alone], marker="o", color=colour,
                label=f'{skill["name"]}: that item alone')
        if skill["name"] == AVERAGE:
            in_turn = [skill["minutesToItemInTurn"][n] for n, _ in items]
            ax.plot(range(len(items)), [m if m >= 0 else None for m in in_turn], marker="s", ls="--",
                    color=colour, label="average: every item up to it, cheapest first")
    ax.set_yscale("log")
    ticks = [1, 2, 5, 10, 20, 30, 60, 120, 180, 300, 600]
    ax.set_yticks(ticks)
    ax.set_yticklabels([f"{t} min" if t < 60 else f"{t // 60} h" if t % 60 == 0 else f"{t / 60:.1f} h"
                        for t in ticks])
    ax.set_xticks(range(len(items)))
    ax.set_xticklabels(labels, fontsize=8)
    ax.set_ylabel("play time until the median player can pay")
    ax.set_title("Minutes of play until each background can be bought")
    ax.legend(fontsize=9)
    ax.grid(alpha=0.3, which="both")
    fig.tight_layout()
    fig.savefig(out)
    plt.close(fig)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    folder = os.path.dirname(os.path.abspath(path))
    coins_over_time(report, os.path.join(folder, "coins_over_time.png"))
    minutes_to_item(report, os.path.join(folder, "minutes_to_item.png"))
    print(f"wrote coins_over_time.png and minutes_to_item.png in {folder}")


if __name__ == "__main__":
    main()
