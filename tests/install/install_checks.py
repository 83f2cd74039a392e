#!/usr/bin/python3
"""Checks of what Velmora installs, each run by ctest under the label "install":

  tree <build> <source>       `cmake --install` into a scratch prefix gives the expected tree, the
                              desktop entry and the AppStream file validate, and
                              scripts/uninstall.sh takes it all away again
  deb <build> <source>        the .deb that CPack builds holds the tree under /usr and depends on
                              runtime libraries and fonts only
  autostart <build> <source>  the installed program, on a private desktop, writes its own installed
                              path into the autostart entry, and its windows carry the entry's
                              StartupWMClass
  deps <build> <source>       `install-deps.sh run` (what `make run` installs) asks for no test tool

Exit 77 (skipped) when a tool is missing outside CI."""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import desktop_session  # noqa: E402
import velmora_e2e  # noqa: E402
from velmora_e2e import Failure, check  # noqa: E402

SKIP = 77
APP_ID = "io.github.velmora.velmora"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
FONT_LICENCES = ("Cinzel-OFL.txt", "CormorantGaramond-OFL.txt")
FONTS = ("fonts-lxgw-wenkai", "fonts-ebgaramond", "fonts-noto-color-emoji")
# What only the tests, fuzzers and benchmarks need; `make run` must install none of it.
TEST_TOOLS = ("libgtest-dev", "libgmock-dev", "libbenchmark-dev", "clang", "libclang-rt-14-dev", "xvfb",
              "xauth", "openbox", "xcompmgr", "xdotool", "x11-utils", "trayer", "dbus-x11", "python3-dbusmock",
              "desktop-file-utils", "appstream", "libglib2.0-bin", "systemd")


class Missing(Exception):
    pass


def need(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise Missing("missing tools: " + ", ".join(missing))


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=600, **kwargs)


def expected_tree(source):
    """Paths below the prefix that an install must create, the licences of the fonts the
    program carries among them."""
    files = {
        "bin/velmora",
        "share/applications/velmora.desktop",
        "share/icons/hicolor/scalable/apps/velmora.svg",
        f"share/metainfo/{APP_ID}.metainfo.xml",
    }
    files |= {f"share/icons/hicolor/{n}x{n}/apps/velmora.png" for n in ICON_SIZES}
    files |= {f"share/doc/velmora/{name}" for name in FONT_LICENCES}
    return files


def files_below(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    """The keys of the [Desktop Entry] group (no escapes in our own entry)."""
    values, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                values[key.strip()] = value.strip()
    return values


def install_into(build, prefix):
    """Installs as `make install` does."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    result = run(["bash", os.path.join(source, "scripts/install.sh"), build, prefix])
    check(result.returncode == 0, f"scripts/install.sh into {prefix} succeeds ({result.stderr.strip()})")


def section_names(path):
    result = run(["readelf", "-S", "-W", path])
    check(result.returncode == 0, f"readelf reads {path} ({result.stderr.strip()})")
    return set(re.findall(r"\]\s+(\.\S+)", result.stdout))


# ---- tree -------------------------------------------------------------------------------------

def check_tree(build, source):
    need("cmake", "readelf", "desktop-file-validate", "appstreamcli")
    scratch = tempfile.mkdtemp(prefix="velmora-install-")
    try:
        prefix = os.path.join(scratch, "prefix with space")
        install_into(build, prefix)
        installed = files_below(prefix)
        check(installed == expected_tree(source),
              f"the installed tree is the expected one (extra {sorted(installed - expected_tree(source))}, "
              f"missing {sorted(expected_tree(source) - installed)})")
        check(os.access(os.path.join(prefix, "bin/velmora"), os.X_OK), "bin/velmora is executable")
        sections = section_names(os.path.join(prefix, "bin/velmora"))
        check(".text" in sections and not {".debug_info", ".symtab"} & sections,
              f"bin/velmora is installed without debug information or symbols ({sorted(sections)})")
        for n in ICON_SIZES:
            size = png_size(os.path.join(prefix, f"share/icons/hicolor/{n}x{n}/apps/velmora.png"))
            check(size == (n, n), f"the {n}x{n} icon is a PNG of that size (got {size})")

        entry_path = os.path.join(prefix, "share/applications/velmora.desktop")
        result = run(["desktop-file-validate", entry_path])
        check(result.returncode == 0 and not result.stdout.strip(),
              f"desktop-file-validate passes the entry without a remark ({result.stdout.strip()})")
        entry = desktop_entry(entry_path)
        check(entry.get("Exec") == "velmora" and entry.get("Icon") == "velmora",
              "the entry starts `velmora` from the path and names the `velmora` icon")
        check(entry.get("StartupWMClass") == "velmora", "the entry names the windows' class")

        metainfo = os.path.join(prefix, f"share/metainfo/{APP_ID}.metainfo.xml")
        result = run(["appstreamcli", "validate", "--no-net", metainfo])
        check(result.returncode == 0, f"appstreamcli validate --no-net passes ({result.stdout.strip()})")
        with open(metainfo, encoding="utf-8") as f:
            text = f.read()
        check(f"<id>{APP_ID}</id>" in text, "the AppStream id is the file's name")
        check('<launchable type="desktop-id">velmora.desktop</launchable>' in text,
              "the AppStream file launches the installed desktop entry")

        result = run(["bash", os.path.join(source, "scripts/uninstall.sh"), build, prefix])
        check(result.returncode == 0, f"uninstall.sh succeeds ({result.stderr.strip()})")
        check(not files_below(prefix), f"uninstall.sh leaves no file behind ({sorted(files_below(prefix))})")
        check(not os.path.exists(os.path.join(prefix, "share/doc/velmora")), "our own doc folder is gone")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


# ---- deb --------------------------------------------------------------------------------------

def dependency_names(depends):
    """Package names of a Depends field; each alternative of a "a | b" group counts."""
    names = []
    for group in depends.split(","):
        for alternative in group.split("|"):
            name = alternative.strip().split(" ")[0].split(":")[0]
            if name:
                names.append(name)
    return names


def check_deb(build, source):
    need("cpack", "dpkg-deb", "dpkg-shlibdeps")
    scratch = tempfile.mkdtemp(prefix="velmora-deb-")
    try:
        result = run(["cpack", "-G", "DEB", "-B", scratch, "--config", os.path.join(build, "CPackConfig.cmake")])
        check(result.returncode == 0, f"cpack builds the package ({result.stderr.strip()[-2000:]})")
        debs = [name for name in os.listdir(scratch) if re.fullmatch(r"velmora_[^_]+_[^_]+\.deb", name)]
        check(len(debs) == 1, f"one velmora_<version>_<arch>.deb is made ({os.listdir(scratch)})")
        deb = os.path.join(scratch, debs[0])

        listing = run(["dpkg-deb", "-c", deb]).stdout
        files = {re.sub(r"^\./", "", line.split()[-1]) for line in listing.splitlines()
                 if line and not line.startswith("d")}
        expected = {"usr/" + path for path in expected_tree(source)}
        check(files == expected, f"the package holds the tree under /usr (extra {sorted(files - expected)}, "
                                 f"missing {sorted(expected - files)})")

        field = lambda name: run(["dpkg-deb", "-f", deb, name]).stdout.strip()
        check(field("Package") == "velmora", "the package is called velmora")
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        check(field("Architecture") == arch, f"the package is built for {arch}")
        names = dependency_names(field("Depends"))
        print("Depends:", field("Depends"))
        # Firefox's session files are decoded by our own streaming reader: no LZ4 library at run time.
        for name in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6", "libqt6svg6", "libsqlite3-0",
                     "libxcb1", "qt6-qpa-plugins") + FONTS:
            check(name in names, f"the package depends on {name}")
        # qt6-base-abi pins the exact Qt build: the program reaches Qt's font cache through its
        # private interface, which only that build is sure to keep.
        strays = [name for name in names
                  if not (name.startswith("lib") or name.startswith("fonts-")
                          or name in ("qt6-qpa-plugins", "qt6-base-abi"))
                  or name.endswith("-dev") or name in TEST_TOOLS]
        check(not strays, f"every dependency is a runtime library, Qt's platform plugins or ABI, or a font ({strays})")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


# ---- autostart --------------------------------------------------------------------------------

def check_autostart(build, source):
    missing = desktop_session.missing_tools()
    if missing:
        raise Missing("missing tools: " + ", ".join(missing))
    scratch = tempfile.mkdtemp(prefix="velmora-installed-")
    try:
        prefix = os.path.join(scratch, "prefix")
        install_into(build, prefix)
        binary = os.path.join(prefix, "bin", "velmora")
        entry = desktop_entry(os.path.join(prefix, "share/applications/velmora.desktop"))
        with desktop_session.DesktopSession() as session:
            try:
                session.start(tray=False)
                proc = session.launch(binary)
                windows = velmora_e2e.walk_onboarding(session)
                check(windows, "the installed program shows its main window after the onboarding")
                wm_class = session.run(["xprop", "-id", windows[0], "WM_CLASS"]).stdout
                classes = re.findall(r'"([^"]*)"', wm_class)
                check(len(classes) == 2 and classes[1] == entry.get("StartupWMClass"),
                      f"the main window's class is the entry's StartupWMClass ({wm_class.strip()})")
                # The drawer step switches start at login on and checks Exec= names this binary.
                velmora_e2e.settings_drawer_step(session, binary, "settings_drawer_installed.png")
                with open(os.path.join(session.home, ".config/autostart/velmora.desktop"), encoding="utf-8") as f:
                    text = f.read()
                check(build not in text, "the autostart entry does not point into the build folder")
                velmora_e2e.terminate(proc)
            except Failure:
                print("--- velmora log ---\n" + session.log_text("velmora"), file=sys.stderr)
                raise
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


# ---- deps -------------------------------------------------------------------------------------

def requested_packages(source, package_set):
    """The packages `install-deps.sh <set>` asks apt-get for on a machine that has none of them:
    dpkg-query, apt-get and sudo are stand-ins that only record."""
    scratch = tempfile.mkdtemp(prefix="velmora-deps-")
    try:
        record = os.path.join(scratch, "apt-get.log")
        stand_ins = {
            "dpkg-query": "exit 1\n",
            "apt-get": f'printf "%s\\n" "$*" >> "{record}"\n',
            "sudo": 'exec "$@"\n',
        }
        for name, body in stand_ins.items():
            path = os.path.join(scratch, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n" + body)
            os.chmod(path, 0o755)
        env = dict(os.environ, PATH=scratch + os.pathsep + os.environ.get("PATH", ""))
        result = run(["bash", os.path.join(source, "scripts/install-deps.sh"), package_set], env=env)
        check(result.returncode == 0, f"install-deps.sh {package_set} runs ({result.stderr.strip()})")
        with open(record) as f:
            lines = [line.split() for line in f if line.split()[:1] == ["install"]]
        check(len(lines) == 1, f"install-deps.sh {package_set} calls apt-get install once")
        return {word for word in lines[0][1:] if not word.startswith("-")}
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_deps(build, source):
    run_set = requested_packages(source, "run")
    test_set = requested_packages(source, "test")
    check(not run_set & set(TEST_TOOLS), f"make run installs no test tool ({sorted(run_set & set(TEST_TOOLS))})")
    check(run_set < test_set, "make test installs everything make run does, and more")
    for name in ("qt6-base-dev", "qt6-qpa-plugins", "cmake", "ninja-build") + FONTS:
        check(name in run_set, f"make run installs {name}")


def main():
    commands = {"tree": check_tree, "deb": check_deb, "autostart": check_autostart, "deps": check_deps}
    if len(sys.argv) != 4 or sys.argv[1] not in commands:
        print(__doc__, file=sys.stderr)
        return 2
    build, source = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    try:
        commands[sys.argv[1]](build, source)
    except Missing as missing:
        if os.environ.get("CI"):
            print(f"FAIL: {missing} (CI must have every tool)", file=sys.stderr)
            return 1
        print(f"SKIP: {missing}")
        return SKIP
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
