#!/usr/bin/env python3
"""An independent model of the picking engine, written from the rules alone
in plain Python integers and floats, and a check that numbrado-cli agrees
with it byte for byte over many random batches and odds lines.

    engine_model.py CLI [--cases N] [--seed S]
"""
import argparse
import math
import random
import subprocess
import sys

sys.set_int_max_str_digits(0)
from decimal import Decimal, ROUND_HALF_UP, getcontext

getcontext().prec = 400  # room for every digit of 170!
MASK = 123459876
SCALE = 2.0 ** -31
CAP = 1.0 - 2.0 ** -23


def s32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def lehmer(x):
    k = abs(x) // 127773 * (1 if x >= 0 else -1)  # truncated toward zero
    y = 16807 * (x - 127773 * k) - 2836 * k
    return y + 2147483647 if y < 0 else y


class Model:
    """One process: the Standard state and the shuffle table live here."""

    def __init__(self):
        self.std = 1
        self.table = [0] * 32
        self.last = 0
        self.minimal = 0
        self.running = 0

    def reseed(self, seed):
        self.std = seed
        self.minimal = s32(seed)
        self.running = s32(-seed)
        r = self.running
        if r > 0 and self.last != 0:
            return
        r = s32(-r)
        if r < 1:
            r = 1
        for j in range(39, -1, -1):
            r = lehmer(r)
            if j < 32:
                self.table[j] = r
        self.last = self.table[0]
        self.running = r

    def deviate(self, kind):
        if kind == "standard":
            self.std = (self.std * 214013 + 2531011) & 0xFFFFFFFF
            return ((self.std >> 16) & 32767) / 32768.0
        if kind == "minimal":
            x = lehmer(s32(self.minimal ^ MASK))
            self.minimal = s32(x ^ MASK)
            return x * SCALE
        self.running = lehmer(self.running)
        j = self.last // 67108864
        self.last = self.table[j]
        self.table[j] = self.running
        t = self.last * SCALE
        return CAP if t > CAP else t

    def draw(self, kind, pool):
        return int(float(pool) * self.deviate(kind)) + 1

    def ticket(self, kind, picks, pool):
        ticket = set()
        while len(ticket) < picks:
            ticket.add(self.draw(kind, pool))
        return sorted(ticket)

    def batch(self, kind, picks, pool, tickets):
        out = []
        for _ in range(tickets):
            out.append("".join("%d\t" % v for v in self.ticket(kind, picks, pool)) + "\r\n")
        return "".join(out)

    def bonus_batch(self, kind, picks, pool, bonus_picks, bonus_pool, tickets):
        """Two-pool tickets: the main numbers, then the bonus numbers."""
        out = []
        for _ in range(tickets):
            main = self.ticket(kind, picks, pool)
            out.append((main, self.ticket(kind, bonus_picks, bonus_pool)))
        return out


def bonus_text(tickets, fmt):
    if fmt == "text":
        return "".join("".join("%d\t" % v for v in m) + "+\t" + "".join("%d\t" % v for v in b) + "\r\n"
                       for m, b in tickets)
    if fmt == "csv":
        return "".join(",".join(str(v) for v in m + b) + "\n" for m, b in tickets)
    return ", ".join('{"numbers": [%s], "bonus": [%s]}' % (", ".join(map(str, m)), ", ".join(map(str, b)))
                     for m, b in tickets)


def factorial(n):
    if n > 170:
        return -1.0
    p = 1.0
    for i in range(2, n + 1):
        p *= i
    return p


def odds(picks, pool):
    if picks == pool:
        return "You win."
    a, b = factorial(pool), factorial(picks)
    if a == -1.0 or b == -1.0:
        return "Good luck."
    value = a / (factorial(pool - picks) * b)
    exact = Decimal(value)
    digits17 = exact.quantize(Decimal(1).scaleb(exact.adjusted() - 16), rounding=ROUND_HALF_UP)
    whole = int(digits17.quantize(Decimal(1), rounding=ROUND_HALF_UP))
    return "Your odds of winning are 1 in " + "{:,}".format(whole)


def bonus_odds(picks, pool, bonus_picks, bonus_pool):
    total = math.comb(pool, picks) * math.comb(bonus_pool, bonus_picks)
    if total == 1:
        return "You win."
    if len(str(total)) > 10000 or min(picks, pool - picks) > 1000 or min(bonus_picks, bonus_pool - bonus_picks) > 1000:
        return "Good luck."
    return "Your odds of winning are 1 in " + "{:,}".format(total)


def run(cli, *args):
    p = subprocess.run([cli, *map(str, args)], capture_output=True, timeout=60)
    return p.returncode, p.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli")
    ap.add_argument("--cases", type=int, default=300)
    ap.add_argument("--seed", type=int, default=20261215)
    args = ap.parse_args()
    rnd = random.Random(args.seed)
    failures = 0
    special_seeds = [0, 1, 2147483647, 2147483648, 2147483649, 4294967295, 987654321]

    for case in range(args.cases):
        kind = rnd.choice(["standard", "minimal", "recommended"])
        pool = rnd.choice([rnd.randint(0, 60), rnd.randint(1, 1000), rnd.randint(1, 4294967295)])
        picks = rnd.randint(0, min(pool, rnd.choice([12, 12, 120])))  # 120: the large-ticket path
        tickets = rnd.choice([0, 1, 2, 5, 40, 251])
        seed = rnd.choice(special_seeds + [rnd.randint(0, 4294967295)] * 5)
        model = Model()
        model.reseed(seed)
        if kind == "recommended" and model.running in (0, 2147483647) and picks >= 2 and tickets:
            continue  # a stuck generator: refused, checked by the unit tests
        if kind == "minimal" and lehmer(s32(model.minimal ^ MASK)) == 0 and picks >= 2 and tickets:
            continue
        expected = model.batch(kind, picks, pool, tickets).encode()
        code, out = run(args.cli, "draw", "--generator", kind, "--seed", seed,
                        "--picks", picks, "--pool", pool, "--tickets", tickets)
        if code != 0 or out != expected:
            failures += 1
            print("MISMATCH draw", kind, seed, picks, pool, tickets, code, out[:200], expected[:200])

    # Two pools: the bonus numbers follow the main numbers from the same generator.
    bonus_cases = max(1, args.cases // 3)
    for case in range(bonus_cases):
        kind = rnd.choice(["standard", "minimal", "recommended"])
        pool = rnd.choice([rnd.randint(0, 70), rnd.randint(1, 1000), rnd.randint(1, 4294967295)])
        picks = rnd.randint(0, min(pool, rnd.choice([7, 7, 100])))
        bonus_pool = rnd.choice([rnd.randint(1, 64), rnd.randint(1, 200), rnd.randint(1, 4294967295)])
        bonus_picks = rnd.randint(1, min(bonus_pool, rnd.choice([3, 3, 80])))
        tickets = rnd.choice([0, 1, 2, 5, 40, 251])
        seed = rnd.choice(special_seeds + [rnd.randint(0, 4294967295)] * 5)
        fmt = rnd.choice(["text", "csv", "json"])
        model = Model()
        model.reseed(seed)
        if tickets and max(picks, bonus_picks) >= 2 and (
                (kind == "recommended" and model.running in (0, 2147483647)) or
                (kind == "minimal" and lehmer(s32(model.minimal ^ MASK)) == 0)):
            continue  # a stuck generator: refused, checked by the unit tests
        drawn = bonus_text(model.bonus_batch(kind, picks, pool, bonus_picks, bonus_pool, tickets), fmt)
        if fmt == "json":
            drawn = ('{"picks": %d, "pool": %d, "bonus_picks": %d, "bonus_pool": %d, "generator": "%s", '
                     '"seed": %d, "tickets": [%s], "odds": "%s"}\n') % (
                picks, pool, bonus_picks, bonus_pool, kind, seed, drawn, bonus_odds(picks, pool, bonus_picks, bonus_pool))
        code, out = run(args.cli, "draw", "--generator", kind, "--seed", seed, "--picks", picks, "--pool", pool,
                        "--tickets", tickets, "--bonus", "%d/%d" % (bonus_picks, bonus_pool), "--format", fmt)
        if code != 0 or out != drawn.encode():
            failures += 1
            print("MISMATCH draw --bonus", kind, seed, picks, pool, bonus_picks, bonus_pool, tickets, fmt, code,
                  out[:200], drawn[:200])

    # draw --bonus | check --bonus: the counts by main and bonus matches
    # against the model's own count, in every format draw writes.
    check_cases = [("recommended", 5, 69, 1, 26, 3000), ("standard", 5, 50, 2, 12, 2000),
                   ("minimal", 6, 49, 1, 10, 1500), ("recommended", 4, 300, 3, 100, 800),
                   ("standard", 0, 0, 2, 3, 50), ("minimal", 7, 35, 1, 1, 300)]
    for kind, picks, pool, bonus_picks, bonus_pool, tickets in check_cases:
        seed = rnd.randint(0, 4294967295)
        model = Model()
        model.reseed(seed)
        batch = model.bonus_batch(kind, picks, pool, bonus_picks, bonus_pool, tickets)
        drawn_main, drawn_bonus = set(batch[0][0]), set(batch[0][1])  # the first ticket wins
        counts = {}
        for m, b in batch:
            key = (len(drawn_main & set(m)), len(drawn_bonus & set(b)))
            counts[key] = counts.get(key, 0) + 1
        want = "".join("Match %d + %d: %d\n" % (m, b, counts.get((m, b), 0))
                       for m in range(picks, -1, -1) for b in range(bonus_picks, -1, -1))
        draw_arg = ",".join(map(str, sorted(drawn_main))) + "+" + ",".join(map(str, sorted(drawn_bonus)))
        bonus = "%d/%d" % (bonus_picks, bonus_pool)
        for fmt in ("text", "csv", "json"):
            drew = subprocess.run([args.cli, "draw", "-g", kind, "-s", str(seed), "-k", str(picks), "-n", str(pool),
                                   "--bonus", bonus, "-t", str(tickets), "-f", fmt], capture_output=True, timeout=60)
            checked = subprocess.run([args.cli, "check", "-k", str(picks), "-n", str(pool), "--bonus", bonus,
                                      "--draw", draw_arg], input=drew.stdout, capture_output=True, timeout=60)
            if drew.returncode != 0 or checked.returncode != 0 or checked.stdout != want.encode():
                failures += 1
                print("MISMATCH check --bonus", kind, seed, picks, pool, bonus, fmt, checked.returncode,
                      checked.stderr, checked.stdout[:300], want[:300])
    bonus_cases += len(check_cases)

    pairs = [(rnd.randint(0, n), n) for n in (rnd.randint(0, 175) for _ in range(args.cases))]
    pairs += [(7, 64), (24, 55), (30, 60), (85, 170), (6, 49), (0, 0), (6, 171)]
    for picks, pool in pairs:
        code, out = run(args.cli, "odds", picks, pool)
        want = (odds(picks, pool) + "\n").encode()
        if code != 0 or out != want:
            failures += 1
            print("MISMATCH odds", picks, pool, out, want)

    total = args.cases + bonus_cases + len(pairs)
    print("%d passed, %d failed" % (total - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
