#!/usr/bin/env python3
# SPDX-License-Identifier: LicenseRef-QuorvixLite
"""Checks that no source file includes a header of a higher layer (docs/ARCHITECTURE.md).

Every folder of the code has a rank below; a file may include headers of its own folder
and of folders of a lower or equal rank, never of a higher one, and never by a relative
path that leaves its folder. Tests, fixtures, fuzz targets and benchmarks stand above
everything and are not checked. Prints each offending include and exits 1 when any.
"""
import os
import re
import sys

# Bottom to top. Folders of one rank do not include each other.
LAYERS = [
    ["fileio"],                                                # file library, byte order
    ["zvqformat", "bmpformat"],                                # format libraries
    ["converters"],                                            # the converter programs
    ["app/format"],                                            # engines, in their order
    ["app/core"],
    ["app/settings"],
    ["app/display"],
    ["app/roi"],
    ["app/plots"],
    ["app/spectra", "app/geometry", "app/reduction"],
    ["app/calibration"],
    ["app/mainview"],
    ["app/batch"],
    ["app/widgets"],                                           # the widget kit
    ["app/windows/info", "app/windows/display"],               # windows per subsystem
    ["app/windows/plots"],
    ["app/windows/roi", "app/windows/reduction", "app/windows/geometry"],
    ["app/windows/calibration"],
    ["app/shell"],                                             # the shell
    ["app/tools"],                                             # the command-line mains
]
SKIP_PARTS = {"tests", "testing", "build"}
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def rank_of(path):
    best = None
    for rank, folders in enumerate(LAYERS):
        for folder in folders:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best[1]):
                    best = (rank, folder)
    return best


def main(root):
    sources = []
    for top in ("fileio", "zvqformat", "bmpformat", "converters", "app"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            rel_dir = os.path.relpath(dirpath, root)
            dirnames[:] = [d for d in dirnames if d not in SKIP_PARTS]
            sources += [os.path.join(rel_dir, f) for f in filenames if SOURCE.search(f)]
    headers = {}
    for src in sources:
        headers.setdefault(os.path.basename(src), []).append(src)

    faults = []
    for src in sorted(sources):
        own = rank_of(src)
        if own is None:
            faults.append(f"{src}: folder has no layer in scripts/check-layers.py")
            continue
        with open(os.path.join(root, src), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            if inc.startswith("../") or "/../" in inc:
                faults.append(f"{src}: includes \"{inc}\" by a path that leaves its folder")
                continue
            here = os.path.normpath(os.path.join(os.path.dirname(src), inc))
            if here in headers.get(os.path.basename(inc), []):
                targets = [here]
            else:
                targets = [h for h in headers.get(os.path.basename(inc), []) if h.endswith("/" + inc)]
            for target in targets[:1]:
                other = rank_of(target)
                if other is None:
                    continue
                if other[0] > own[0] or (other[0] == own[0] and other[1] != own[1]):
                    faults.append(f"{src} ({own[1]}) includes {target} ({other[1]}): a higher or sideways layer")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
