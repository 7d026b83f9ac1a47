#!/usr/bin/env python3
"""Writes N lines of zyn-cli batch input (default 100000) to standard output:
charts with coordinates given, dates 1900..1999, times and places spread out.
Deterministic, so that timings compare."""
import json
import random
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
rng = random.Random(1)
out = sys.stdout
for i in range(count):
    line = {
        "name": f"Person {i}",
        "date": f"{rng.randint(1900, 1999)}-{rng.randint(1, 12):02}-{rng.randint(1, 28):02}",
        "time": f"{rng.randint(0, 23):02}:{rng.randint(0, 59):02}",
        "lat": f"{rng.uniform(-60, 60):.4f}",
        "lon": f"{rng.uniform(-180, 180):.4f}",
        "zone": f"{rng.randint(-11, 11):+d}",
    }
    out.write(json.dumps(line, separators=(",", ":")) + "\n")
