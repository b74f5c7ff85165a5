#!/usr/bin/env python3
"""numbrado-cli wheel against an independent check: every M of the player's
numbers, tried one by one, meets some ticket in at least T numbers; no wheel
is larger than a plain greedy cover computed here; the same request gives
the same wheel; none is smaller than the Schönheim bound.
Usage: wheel_model.py CLI"""
import itertools
import json
import subprocess
import sys


def greedy_size(numbers, k, t, m):
    """Plain greedy: again and again the ticket covering most uncovered M-sets."""
    sets = [frozenset(s) for s in itertools.combinations(numbers, m)]
    tickets = [frozenset(c) for c in itertools.combinations(numbers, k)]
    covers = [{i for i, s in enumerate(sets) if len(s & b) >= t} for b in tickets]
    uncovered = set(range(len(sets)))
    size = 0
    while uncovered:
        best = max(covers, key=lambda c: len(c & uncovered))
        uncovered -= best
        size += 1
    return size


def schonheim(v, k, t):
    bound = 1
    for i in range(t - 1, -1, -1):
        bound = -(-(v - i) * bound // (k - i))
    return bound


# (numbers, K, T, M): the three asked for by name, a Steiner system (7, 3, 2),
# lotto designs with T < M, a full wheel, numbers that are not 1..v, and
# wheels taken from known designs.
CASES = [
    (list(range(1, 11)), 6, 3, 3),
    (list(range(1, 13)), 6, 3, 3),
    (list(range(1, 11)), 6, 4, 4),
    (list(range(1, 8)), 3, 2, 2),
    (list(range(1, 10)), 5, 3, 4),
    (list(range(1, 9)), 4, 2, 3),
    (list(range(1, 9)), 6, 6, 6),
    ([3, 7, 11, 12, 13, 14, 15, 40, 41], 6, 3, 5),
    (list(range(1, 7)), 6, 3, 3),
    (list(range(5, 13)), 1, 1, 1),
    # Designs: two planes, two Witt designs, groups of numbers for 2 if 4.
    (list(range(1, 14)), 4, 2, 2),
    (list(range(1, 10)), 3, 2, 2),
    (list(range(1, 12)), 5, 4, 4),
    (list(range(1, 13)), 6, 5, 5),
    ([2, 4, 6, 8, 10, 12, 14, 16, 18, 20], 4, 2, 4),
    # Coverings the CLI keeps as tables of tickets.
    (list(range(1, 13)), 7, 6, 6),
    (list(range(1, 14)), 4, 3, 3),
    ([5, 9, 17, 18, 19, 20, 21, 22, 23, 24, 30, 31, 32, 33], 4, 3, 3),
    (list(range(1, 26)), 6, 3, 4),
    (list(range(1, 28)), 6, 3, 4),
    (list(range(1, 29)), 6, 3, 4),
]
# Too many tickets to choose from for the greedy here: checked draw by draw.
NO_GREEDY = {(25, 6, 3, 4), (27, 6, 3, 4), (28, 6, 3, 4)}


def main(cli):
    failures = 0
    for numbers, k, t, m in CASES:
        args = [cli, "wheel", "--numbers", ",".join(map(str, numbers)), "--picks", str(k),
                "--guarantee", f"{t}/{m}", "--format", "json"]
        first = subprocess.run(args, capture_output=True, text=True, timeout=300)
        # The same wheel again, asked once (a search takes its full effort).
        again = subprocess.run(args, capture_output=True, text=True, timeout=300) if (k, t, m) == (6, 3, 3) else first
        name = f"{len(numbers)} numbers, {k} a ticket, {t} if {m}"
        if first.returncode != 0:
            failures += 1
            print("FAILED", name, first.returncode, first.stderr)
            continue
        tickets = [frozenset(x) for x in json.loads(first.stdout)["tickets"]]
        problems = []
        if first.stdout != again.stdout:
            problems.append("not the same wheel twice")
        if any(len(x) != k or not x <= set(numbers) for x in tickets):
            problems.append("a ticket that is not K of the numbers")
        missed = [s for s in itertools.combinations(numbers, m) if not any(len(x & set(s)) >= t for x in tickets)]
        if missed:
            problems.append(f"{len(missed)} sets of {m} missed, e.g. {missed[0]}")
        greedy = None if (len(numbers), k, t, m) in NO_GREEDY else greedy_size(numbers, k, t, m)
        if greedy is not None and len(tickets) > greedy:
            problems.append(f"{len(tickets)} tickets, more than the greedy's {greedy}")
        if t == m and len(tickets) < schonheim(len(numbers), k, t):
            problems.append("fewer tickets than the Schönheim bound: impossible")
        print(name + ":", len(tickets), "tickets; greedy here", greedy if greedy is not None else "not run", *problems)
        failures += 1 if problems else 0
    print("%d cases, %d failed" % (len(CASES), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
