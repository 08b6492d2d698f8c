#!/usr/bin/env python3
"""Measures the PDF417 codeword patterns of clusters 0, 3 and 6 from symbols drawn by the zint tool.

Each symbol holds numeric data whose codewords follow from the compaction rules alone: the length
descriptor, the numeric latch 902, groups of 44 digits in base 900, pad codewords 900 and the
Reed-Solomon codewords modulo 929 computed here. Row indicators follow from rows, columns and level.
The pattern read at each codeword's place in the module dump is recorded for its row's cluster until
all 929 values of the three clusters are seen; every pattern is checked for its shape and cluster, and
no value may show two patterns. Writes barcode/UPdf417Clusters.cpp. The build never runs this.

usage: scripts/measure-pdf417-clusters.py [OUT.cpp]
"""
import os
import random
import subprocess
import sys

PRIME = 929
START_WIDTH = 17
CODEWORD_WIDTH = 17


def generator(ec_count):
    """Coefficients, highest power first, of the product of (x - 3^i) for i = 1..ec_count."""
    g = [1]
    root = 1
    for _ in range(ec_count):
        root = root * 3 % PRIME
        g = [(a - root * b) % PRIME for a, b in zip(g + [0], [0] + g)]
    return g


def error_codewords(data, ec_count):
    """Negated remainder of data(x) * x^ec_count divided by the generator polynomial."""
    g = generator(ec_count)
    rem = [0] * ec_count
    for d in data:
        t = (d + rem[0]) % PRIME
        rem = [(rem[i + 1] - t * g[i + 1]) % PRIME for i in range(ec_count - 1)] + [(-t * g[ec_count]) % PRIME]
    return [(-r) % PRIME for r in rem]


def numeric_codewords(digits):
    out = []
    for i in range(0, len(digits), 44):
        n = int("1" + digits[i:i + 44])
        group = []
        while n:
            group.append(n % 900)
            n //= 900
        out += reversed(group)
    return out


def row_indicators(row, rows, columns, level):
    base = 30 * (row // 3)
    parts = [(rows - 1) // 3, level * 3 + (rows - 1) % 3, columns - 1]
    k = row % 3
    return base + parts[k], base + parts[(k + 2) % 3]


def dump(digits, columns, level):
    out = subprocess.run(["zint", "-b", "55", "--dump", "--cols=%d" % columns, "--secure=%d" % level, "-d", digits],
                         check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.split("\n"):
        if line.strip():
            rows.append("".join(format(int(h, 16), "08b") for h in line.split()))
    return rows


def widths(bits):
    runs = []
    for i, b in enumerate(bits):
        if i and b == bits[i - 1]:
            runs[-1] += 1
        else:
            runs.append(1)
    return runs


def check_pattern(bits, cluster):
    w = widths(bits)
    assert len(bits) == CODEWORD_WIDTH and bits[0] == "1" and bits[-1] == "0", bits
    assert len(w) == 8 and all(1 <= x <= 6 for x in w), bits
    assert (w[0] - w[2] + w[4] - w[6]) % 9 == cluster, bits


def measure_symbol(digits, columns, level, table):
    rows = dump(digits, columns, level)
    total = len(rows) * columns
    ec_count = 2 ** (level + 1)
    body = [902] + numeric_codewords(digits)
    data_count = total - ec_count
    data = [data_count] + body + [900] * (data_count - 1 - len(body))
    codewords = data + error_codewords(data, ec_count)
    for r, bits in enumerate(rows):
        k = r % 3
        left, right = row_indicators(r, len(rows), columns, level)
        row_words = [left] + codewords[r * columns:(r + 1) * columns] + [right]
        for j, value in enumerate(row_words):
            at = START_WIDTH + j * CODEWORD_WIDTH
            pattern = bits[at:at + CODEWORD_WIDTH]
            check_pattern(pattern, 3 * k)
            known = table[k].setdefault(value, pattern)
            assert known == pattern, "value %d of cluster %d shows two patterns" % (value, 3 * k)


def write_table(table, path):
    lines = [
        "// The standard's codeword set: bar-space patterns measured from symbols by scripts/measure-pdf417-clusters.py.",
        '#include "UPdf417Clusters.h"',
        "",
        "const uint32_t TPdf417Clusters::FPatterns[3][CodewordCount] = {",
    ]
    for k in range(3):
        values = ["0x%05x" % int(table[k][v], 2) for v in range(PRIME)]
        lines.append("  {")
        for i in range(0, PRIME, 8):
            lines.append("    " + ", ".join(values[i:i + 8]) + ",")
        lines.append("  },")
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "barcode", "UPdf417Clusters.cpp")
    rng = random.Random(417)
    table = [{}, {}, {}]
    symbols = 0
    while any(len(t) < PRIME for t in table):
        columns = rng.randint(1, 30)
        level = rng.randint(0, 8)
        room = min(928, columns * 90) - 2 ** (level + 1) - 2
        if room < 15:
            continue
        groups = rng.randint(1, min(room // 15, 40))
        digits = "".join(rng.choice("0123456789") for _ in range(44 * groups))
        measure_symbol(digits, columns, level, table)
        symbols += 1
        if symbols > 2000:
            sys.exit("still missing: %s" % [sorted(set(range(PRIME)) - set(t)) for t in table])
    for k in range(3):
        assert len(set(table[k].values())) == PRIME, "cluster %d has a pattern for two values" % (3 * k)
    write_table(table, out)
    print("measured %d symbols; wrote %s" % (symbols, out))


if __name__ == "__main__":
    main()
