#!/usr/bin/env python3
"""Fills the built-in picture store from the Tabler Icons package (MIT, https://tabler.io/icons).

Usage: npm pack @tabler/icons && tar xzf tabler-icons-*.tgz && select-icons.py package

Each category of the store takes, in order, the outline icons whose names match its rules, then icons
of the Tabler categories it names, until it holds its count. The chosen files are copied unchanged into
NN/ and listed in SOURCES.txt with the package version they came from.
"""
import json
import os
import re
import shutil
import sys

# Folder, count, name patterns, Tabler categories to fill from.
CATEGORIES = [
    ("01", 78, [r"^(file|folder|clipboard|printer|paperclip|calendar|mail|briefcase|pencil|notebook|book|archive|calculator|presentation|report|stack|note|id|license|certificate|stapler|pin|inbox|send)"], ["Document", "System"]),
    ("02", 52, [r"^(temperature|ruler|scale|weight|gauge|clock|hourglass|percentage|ratio|dimensions|ruler-measure|meter|currency)"], ["Currencies", "Math"]),
    ("03", 32, [r"^(wheelchair|parking|elevator|stairs|bus|train|plane|building|first-aid|wifi|info|toilet|man|woman|escalator|door|phone|map|ambulance)"], ["Buildings", "Map"]),
    ("04", 60, [r"^(alert|exclamation|radioactive|biohazard|flame|bolt|skull|bomb|zoom-exclamation|urgent|siren|hazard|triangle)"], ["System"]),
    ("05", 50, [r"^(ban|smoking-no|.*-off)$"], ["System"]),
    ("06", 43, [r"^(bolt|plug|battery|bulb|solar|power|outlet|circuit|charging|cable|bolt)"], ["Electrical"]),
    ("07", 11, [r"^(antenna|broadcast|signal|satellite|radio|message|phone-call)"], ["Communication"]),
    ("08", 10, [r"^(package|box|glass|umbrella|recycle|truck|arrow-big-up|forklift|barcode|container)"], ["E-commerce"]),
    ("09", 40, [r"^(home|armchair|bed|bath|lamp|tools-kitchen|sofa|toothbrush|shirt|hanger|wash|iron|fridge|microwave)"], ["Laundry"]),
    ("10", 7, [r"^(music|headphones|microphone|piano|playlist|vinyl|guitar-pick)$"], ["Media"]),
    ("11", 6, [r"^(sun|cloud|snowflake|cloud-rain|wind|cloud-storm|moon)$"], ["Weather"]),
    ("12", 45, [r"^(superscript|subscript|letter-[a-z]-small|number-\d-small)$"], ["Letters"]),
    ("13", 20, [r".*"], ["Symbols"]),
    ("14", 54, [r"^(circle|square|triangle|hexagon|octagon|pentagon|rectangle|oval|diamond|star|heart|cube|cone|cylinder|sphere)$"], ["Shapes"]),
    ("15", 46, [r"^(shield|lock|helmet|fire-extinguisher|first-aid-kit|eye|eyeglass|hand-stop|safety|mask|fence|key)"], ["System"]),
    ("16", 60, [r"^(quote|brackets|parentheses|braces|slash|exclamation-mark|question-mark|point|comma|ampersand|at|hash|asterisk|percentage|minus|plus|equal)"], ["Text"]),
    ("17", 48, [r"^(alpha|beta|gamma|delta|epsilon|lambda|omega|sigma|pi|math-.*|infinity|mu|theta|tau|phi|psi)"], ["Math"]),
    ("18", 64, [r"^(circle-number-\d|square-number-\d|number-\d\d?|circle-dashed-number-\d|square-rounded-number-\d|hexagon-number-\d|circle-letter-[a-z])$"], ["Numbers"]),
    ("19", 16, [r".*"], ["Food"]),
    ("20", 9, [r".*"], ["Animals"]),
    ("21", 26, [r"^(device-mobile|phone|device-tablet|sim|battery|wifi|bluetooth|nfc)"], ["Devices"]),
    ("22", 59, [r"^(number-\d+|number-\d+-small|circle-number-\d|square-number-\d|hexagon-number-\d|square-rounded-number-\d)$"], ["Numbers"]),
]


def main(package):
    meta = json.load(open(os.path.join(package, "icons.json")))
    version = json.load(open(os.path.join(package, "package.json")))["version"]
    outline = os.path.join(package, "icons", "outline")
    names = sorted(n for n, m in meta.items() if "outline" in m.get("styles", {}) and
                   os.path.exists(os.path.join(outline, n + ".svg")))
    here = os.path.dirname(os.path.abspath(__file__))
    lines = [f"Tabler Icons {version} (npm @tabler/icons, MIT, see LICENSE), outline style, files unchanged."]
    for folder, count, patterns, fills in CATEGORIES:
        chosen = []
        for pattern in patterns:
            rx = re.compile(pattern)
            chosen += [n for n in names if rx.match(n) and n not in chosen and
                       (pattern != ".*" or meta[n].get("category") in fills)]
        for fill in fills:
            chosen += [n for n in names if meta[n].get("category") == fill and n not in chosen]
        chosen = chosen[:count]
        if len(chosen) < count:
            sys.exit(f"category {folder}: only {len(chosen)} of {count} icons")
        target = os.path.join(here, folder)
        shutil.rmtree(target, ignore_errors=True)
        os.makedirs(target)
        for i, n in enumerate(chosen):
            shutil.copyfile(os.path.join(outline, n + ".svg"), os.path.join(target, f"{i + 1:02d}-{n}.svg"))
            lines.append(f"{folder}/{i + 1:02d}-{n}.svg <- icons/outline/{n}.svg")
    shutil.copyfile(os.path.join(package, "LICENSE"), os.path.join(here, "LICENSE"))
    open(os.path.join(here, "SOURCES.txt"), "w").write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
