#!/usr/bin/python3
"""Checks that every library under src/ includes only the libraries below it.

Each `#include "x/..."` in src/<lib>/ must name a library that <lib> may depend on: the program's
libraries point one way (shell -> settings, dashboard -> effects, ui_kit -> core -> platform
interfaces), and the Linux desktop code in platform/linux is reached only from the shell, which
wires it in, and from platform/linux itself.

Usage: check_layers.py <source dir>      checks <source dir>/src, prints every wrong include
       check_layers.py --self-test       proves on a small tree that a wrong include is caught
"""
import os
import re
import sys
import tempfile

# What each library may include besides itself. "platform/linux" is its own layer.
ALLOWED = {
    "platform": {"platform"},
    "platform/linux": {"platform", "platform/linux"},
    "core": {"platform"},
    "ui_kit": {"core", "platform"},
    "effects": {"ui_kit", "core", "platform"},
    "dashboard": {"effects", "ui_kit", "core", "platform"},
    "settings": {"effects", "ui_kit", "core", "platform"},
    "shell": {"settings", "dashboard", "effects", "ui_kit", "core", "platform", "platform/linux"},
}

# Files generated at build time, included by their bare name.
GENERATED = {"ext-idle-notify-v1-client-protocol.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")


def layer_of_path(relative):
    """The layer a file under src/ belongs to, from its path ("platform/linux/X.cpp" -> "platform/linux")."""
    parts = relative.split("/")
    if parts[0] == "platform" and len(parts) > 2 and parts[1] == "linux":
        return "platform/linux"
    return parts[0]


def layer_of_include(target):
    parts = target.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform" and parts[1] == "linux" and len(parts) > 2:
        return "platform/linux"
    return parts[0]


def check(src_dir):
    """Every wrong include under src_dir, as "file:line: message" strings."""
    problems = []
    for root, _dirs, files in os.walk(src_dir):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, src_dir).replace(os.sep, "/")
            if "/" not in relative:
                problems.append(f"{relative}: a source file outside every library")
                continue
            layer = layer_of_path(relative)
            if layer not in ALLOWED:
                problems.append(f"{relative}: folder {layer}/ is no library of the layer table")
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    if target in GENERATED:
                        continue
                    included = layer_of_include(target)
                    if included is None:
                        problems.append(f"{relative}:{number}: \"{target}\" names no library (write \"<lib>/{target}\")")
                    elif included != layer and included not in ALLOWED[layer]:
                        if included not in ALLOWED:
                            problems.append(f"{relative}:{number}: \"{target}\" names no library")
                        else:
                            problems.append(f"{relative}:{number}: {layer} may not include {included} (\"{target}\")")
    return problems


def self_test():
    """A small tree with one allowed and three wrong includes: exactly the wrong ones are reported."""
    files = {
        "core/Good.cpp": '#include "core/Good.h"\n#include "platform/Clock.h"\n',
        "core/Up.cpp": '#include "ui_kit/Palette.h"\n',
        "effects/Machine.cpp": '#include "platform/linux/SteadyClock.h"\n',
        "shell/Wiring.cpp": '#include "platform/linux/SteadyClock.h"\n#include "settings/Page.h"\n',
        "platform/Interface.h": '#include "platform/linux/Impl.h"\n',
        "platform/linux/Impl.cpp": '#include "platform/linux/Impl.h"\n#include "platform/Interface.h"\n',
    }
    with tempfile.TemporaryDirectory() as tree:
        for relative, text in files.items():
            path = os.path.join(tree, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
        found = sorted(p.split(":")[0] for p in check(tree))
    expected = ["core/Up.cpp", "effects/Machine.cpp", "platform/Interface.h"]
    if found != expected:
        print(f"self-test: reported {found}, expected {expected}")
        return 1
    print("self-test: the wrong includes are reported, the allowed ones are not")
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    src_dir = os.path.join(argv[1], "src")
    if not os.path.isdir(src_dir):
        print(f"no source folder at {src_dir}")
        return 2
    problems = check(src_dir)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layer table")
        return 1
    print("every include follows the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
