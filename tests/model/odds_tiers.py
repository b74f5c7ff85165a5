#!/usr/bin/env python3
"""Independent model of `numbrado-cli odds K N --tiers`: exact integers and
fractions, printed in the text form the CLI tests compare against.
Usage: odds_tiers.py K N"""
import sys

sys.set_int_max_str_digits(0)
from fractions import Fraction
from math import comb


def one_in(total, ways):
    x = Fraction(total, ways)
    if x.denominator == 1:
        return f"{x.numerator:,}"
    scaled = x * 100
    hundredths = scaled.numerator // scaled.denominator
    if scaled - hundredths >= Fraction(1, 2):  # ties away from zero
        hundredths += 1
    return f"{hundredths // 100:,}.{hundredths % 100:02d}"


def tiers(k, n):
    total = comb(n, k)
    lines = [f"Combinations: {total:,}"]
    for m in range(k, max(0, 2 * k - n) - 1, -1):
        ways = comb(k, m) * comb(n - k, k - m)
        lines.append(f"Match {m} of {k}: 1 in {one_in(total, ways)}")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(tiers(int(sys.argv[1]), int(sys.argv[2])))
