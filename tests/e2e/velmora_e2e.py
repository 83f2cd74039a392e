#!/usr/bin/python3
"""End-to-end run of the real velmora binary on a private desktop: typing grows today's
counters, a reading is stored, the tray icon docks, a first start walks the onboarding (adding one
website), a second launch brings the main window back
and ends with 0, the settings drawer switches start at login on, and
SIGTERM ends the program with 0 after saving.

Usage: velmora_e2e.py <path to velmora>. Exit 77 (skipped) when a tool is missing outside CI."""

import json
import os
import re
import signal
import sqlite3
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DesktopSession, Failure, check, run_main, wait_until  # noqa: E402

# Waits end as soon as their event comes; the deadlines only end a hung run on a busy machine.
WAIT_SECONDS = 60
# Typing goes on until the program has booked this much immersion (its 60 s tick stores it).
TYPING_DEADLINE_SECONDS = 300
REFERENCE_EPOCH = 978307200  # JSON dates count seconds from 2001-01-01 UTC


def counter(session, key):
    path = os.path.join(session.data_folder, "user-defaults.sqlite3")
    if not os.path.exists(path):
        return None
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        row = db.execute("SELECT value FROM kv WHERE key = ?", (key,)).fetchone()
    finally:
        db.close()
    return row[0] if row else None


def read_json(session, name):
    try:
        with open(os.path.join(session.data_folder, name)) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def type_until(session, proc, done, seconds):
    """Types letters (never Return or Escape, which answer windows) until `done()` gives a true
    value, which it returns, or `seconds` have passed."""
    deadline = time.monotonic() + seconds
    words = ["velmora", "abyss", "ritual", "dossier"]
    i = 0
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise Failure(f"velmora ended early with {proc.returncode}")
        session.run(["xdotool", "type", "--delay", "60", words[i % len(words)] + " "])
        i += 1
        value = done()
        if value:
            return value
        time.sleep(0.5)
    return done()


def main_window_ids(session):
    """Visible windows titled "Velmora" that are window-sized (the tray icon shares the name)."""
    found = []
    for window in session.visible_windows("^Velmora$"):
        out = session.run(["xdotool", "getwindowgeometry", window]).stdout
        match = re.search(r"Geometry: (\d+)x(\d+)", out)
        if match and int(match.group(1)) >= 400 and int(match.group(2)) >= 300:
            found.append(window)
    return found


def run(binary, scenarios=None):
    """Each scenario on a desktop of its own; the program's log is shown when one fails."""
    for scenario in scenarios or (without_tray, with_tray):
        with DesktopSession() as session:
            try:
                scenario(session, binary)
            except Failure:
                print("--- velmora log ---\n" + session.log_text("velmora"), file=sys.stderr)
                raise
    return 0


def close_window(session, window):
    """Alt+F4 on the window, as a user closes it."""
    session.run(["xdotool", "windowactivate", "--sync", window])
    session.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])


def terminate(proc):
    """Sends SIGTERM; the program must end with 0."""
    proc.send_signal(signal.SIGTERM)
    try:
        code = proc.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"velmora did not end within {WAIT_SECONDS} s of SIGTERM")
    check(code == 0, f"SIGTERM ends the program with 0 (got {code})")


def window_state(session, window):
    return session.run(["xprop", "-id", window, "WM_STATE"]).stdout


# ---- settings drawer step (begin) ------------------------------------------------------------
# Opens the settings drawer with the dashboard's gear, switches start at login on, finds the
# autostart entry and keeps a screenshot of the open drawer.

DRAWER_WIDTH = 460
PAGE_PADDING = (28, 24)      # the home page's horizontal and vertical padding
PLAQUE_PADDING = (28, 18)    # the plaque's right and top padding
GEAR_TILE = 36
TITLE_BLOCK_HEIGHT = 52      # the plaque's title and subtitle lines, the tallest part of its row


def window_geometry(session, window):
    """The client area on the screen (xdotool's position counts the frame of a reparenting
    window manager in)."""
    out = session.run(["xwininfo", "-id", window]).stdout
    value = lambda name: int(re.search(name + r":\s+(-?\d+)", out).group(1))
    return value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")


def gear_centre(x, y, w, h):
    """The gear tile sits at the right end of the plaque, bottom-aligned with the title block;
    the page's stack is centred in the window height (100 points are reserved for the plaque)."""
    slack = max(0, (100 - (PLAQUE_PADDING[1] + TITLE_BLOCK_HEIGHT + 20)) / 2) if h >= 700 else 0
    cx = x + w - PAGE_PADDING[0] - PLAQUE_PADDING[0] - GEAR_TILE / 2
    cy = y + PAGE_PADDING[1] + slack + PLAQUE_PADDING[1] + TITLE_BLOCK_HEIGHT - GEAR_TILE / 2
    return int(cx), int(cy)


def save_screenshot(session, path):
    """The whole screen as a PNG, read through libX11 (no screenshot tool is needed)."""
    import ctypes
    import struct
    import zlib
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                    ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

    display = x11.XOpenDisplay(session.display.encode())
    if not display:
        return False
    try:
        w, h = session.size
        ptr = x11.XGetImage(display, x11.XDefaultRootWindow(display), 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not ptr:
            return False
        image = XImage.from_address(ptr)
        if image.bits_per_pixel != 32:
            return False
        raw = ctypes.string_at(image.data, image.bytes_per_line * h)
        rows = bytearray()
        for row in range(h):
            line = raw[row * image.bytes_per_line: row * image.bytes_per_line + 4 * w]
            rows.append(0)
            rgb = bytearray(3 * w)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]  # BGRX -> RGB
            rows += rgb
    finally:
        x11.XCloseDisplay(display)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
    return True


def settings_drawer_step(session, binary, shot_name="settings_drawer_e2e.png"):
    entry = os.path.join(session.home, ".config", "autostart", "velmora.desktop")
    check(not os.path.exists(entry), "no autostart entry before the switch is used")
    windows = wait_until(lambda: main_window_ids(session), WAIT_SECONDS)
    check(windows, "the main window is on screen for the settings step")
    window = windows[0]
    session.run(["xdotool", "windowactivate", "--sync", window])
    x, y, w, h = window_geometry(session, window)

    # The drawer's strip of the window, read from the screen: the drawer eases in, and a busy
    # program takes its time over the wheel's steps, so each move waits until the strip has
    # changed and then stands still (the orb's waves lie left of it).
    strip_path = os.path.join(session.root, "drawer-strip.png")

    def strip():
        if not save_screenshot(session, strip_path):
            return None
        _, _, rows = read_png_rgb(strip_path)
        return b"".join(bytes(row[3 * (x + w - DRAWER_WIDTH):3 * (x + w)]) for row in rows[y:y + h])

    def changed_then_still(before):
        last = [None]

        def still():
            now = strip()
            same, last[0] = now is not None and now == last[0] and now != before, now
            return same
        return wait_until(still, WAIT_SECONDS)

    gx, gy = gear_centre(x, y, w, h)
    closed = strip()
    session.run(["xdotool", "mousemove", "--sync", str(gx), str(gy), "click", "1"])
    check(changed_then_still(closed), "the gear opens the settings drawer")

    # The page scrolls to its end, where the start-up card is the last one: its switch row lies
    # 20 (page padding) + 20 (card padding) + half the row above the window's bottom edge. A press
    # anywhere on the row works the switch.
    middle = x + w - DRAWER_WIDTH // 2
    margin = x + w - DRAWER_WIDTH + 10  # the page's own margin: the wheel scrolls the page there
    session.run(["xdotool", "mousemove", "--sync", str(margin), str(y + h // 2)])
    top = strip()
    session.run(["xdotool", "click", "--repeat", "20", "--delay", "40", "5"])
    check(changed_then_still(top), "the wheel scrolls the settings page")
    row_y = y + h - 20 - 20 - 18
    session.run(["xdotool", "mousemove", "--sync", str(middle), str(row_y), "click", "1"])

    written = wait_until(lambda: os.path.exists(entry), WAIT_SECONDS)
    check(written, "switching start at login on writes the autostart entry")
    with open(entry, encoding="utf-8") as f:
        text = f.read()
    check("Exec=\"" + binary + "\"" in text, "the autostart entry starts this very program")
    gallery = os.environ.get("VELMORA_GALLERY_DIR", os.path.join(session.root, "gallery"))
    shot = os.path.join(gallery, shot_name)
    check(save_screenshot(session, shot), "a screenshot of the open drawer is saved at " + shot)
# ---- settings drawer step (end) --------------------------------------------------------------


# ---- onboarding step (begin) -----------------------------------------------------------------
# A first start with an empty home shows the onboarding; it is walked with the keyboard to its
# last page, one website is added through the host sheet, and "开始监视" opens the main window.
# Each page is kept as a screenshot for a person to look at.

ONBOARDING_SIZE = 660
HOST_SHEET_SIZE = (480, 500)
HOST_FIELD_Y = 112  # header 50, rule 1, padding 20, label 16, spacing 8, half the field row 17
ADD_BUTTON_BLUE = (0x5B, 0x8A, 0xFF)  # the editor's prominent buttons, over the dark card


def onboarding_windows(session):
    """Visible onboarding windows: titled "Velmora · …" and 660 x 660."""
    return [w for w in session.visible_windows("^Velmora .") if window_size(session, w) == (ONBOARDING_SIZE,) * 2]


def window_size(session, window):
    out = session.run(["xdotool", "getwindowgeometry", window]).stdout
    match = re.search(r"Geometry: (\d+)x(\d+)", out)
    return (int(match.group(1)), int(match.group(2))) if match else None


def host_sheets(session):
    return [w for w in session.visible_windows(".") if window_size(session, w) == HOST_SHEET_SIZE]


def read_png_rgb(path):
    """Width, height and RGB rows of a PNG written by save_screenshot (filter 0 on every row)."""
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 3 * width
    return width, height, [raw[r * stride + 1:(r + 1) * stride] for r in range(height)]


def blue_runs(rows, x, top, bottom):
    """Vertical runs of the add buttons' blue in column x between top and bottom."""
    runs, start = [], None
    for y in range(top, bottom):
        r, g, b = rows[y][3 * x:3 * x + 3]
        near = all(abs(c - t) <= 40 for c, t in zip((r, g, b), ADD_BUTTON_BLUE))
        if near and start is None:
            start = y
        elif not near and start is not None:
            runs.append((start, y))
            start = None
    return [run for run in runs if run[1] - run[0] >= 10]


def onboarding_step(session, shots):
    """Walks the onboarding of a first start; leaves the main window on screen."""
    found = wait_until(lambda: onboarding_windows(session), WAIT_SECONDS)
    check(found, "a first start shows the onboarding window")
    check(not main_window_ids(session), "no main window while the onboarding is up")
    window = found[0]

    def keep(name):
        """A screenshot once the screen stands still (a page eases in after each step)."""
        path = os.path.join(shots, "onboarding_e2e_" + name + ".png")
        last = [None]

        def settled():
            if not save_screenshot(session, path):
                return False
            with open(path, "rb") as f:
                data = f.read()
            same, last[0] = data == last[0], data
            return same

        check(wait_until(settled, WAIT_SECONDS), "a screenshot of the onboarding is saved at " + path)
        return path

    for page in ("intro", "concept", "permissions"):
        session.run(["xdotool", "windowactivate", "--sync", window])
        keep(page)
        session.run(["xdotool", "key", "--clearmodifiers", "Return"])
    session.run(["xdotool", "windowactivate", "--sync", window])
    monitor_shot = keep("monitor")

    # "添加网址" is the lower of the two blue buttons at the card's right end; the column runs
    # through their right-hand padding (page 40, card 14, then 7 into the capsule), clear of text.
    x, y, w, h = window_geometry(session, window)
    _, _, rows = read_png_rgb(monitor_shot)
    column = x + w - 40 - 14 - 7
    runs = blue_runs(rows, column, y, y + h - 80)
    check(len(runs) >= 2, f"the list editor's two add buttons are on the last page (found {runs})")
    session.run(["xdotool", "mousemove", "--sync", str(column), str((runs[1][0] + runs[1][1]) // 2), "click", "1"])
    sheets = wait_until(lambda: host_sheets(session), WAIT_SECONDS)
    check(sheets, "the host sheet opens")
    # A click into the field (below the header and the label "输入主域名") gives it the focus.
    sx, sy, _, _ = window_geometry(session, sheets[0])
    session.run(["xdotool", "mousemove", "--sync", str(sx + HOST_SHEET_SIZE[0] // 2), str(sy + HOST_FIELD_Y),
                 "click", "1"])
    session.run(["xdotool", "type", "--delay", "40", "https://www.Example.ORG/a?b"])
    keep("host_sheet")
    session.run(["xdotool", "key", "--clearmodifiers", "Return"])
    check(wait_until(lambda: not host_sheets(session), WAIT_SECONDS), "Return adds the host and closes the sheet")

    def stored():
        value = counter(session, "vel.mora.settings.v1")
        try:
            return json.loads(value) if value is not None else None
        except ValueError:
            return None

    check(wait_until(lambda: (stored() or {}).get("monitoredHosts") == ["example.org"], WAIT_SECONDS),
          "the website is stored at once, as its bare host")
    session.run(["xdotool", "windowactivate", "--sync", window])
    keep("monitor_with_host")
    session.run(["xdotool", "key", "--clearmodifiers", "Return"])
    check(wait_until(lambda: main_window_ids(session), WAIT_SECONDS), "开始监视 opens the main window")
    check(wait_until(lambda: not onboarding_windows(session), WAIT_SECONDS), "the onboarding window is gone")
    record = stored() or {}
    check(record.get("hasCompletedOnboarding") is True and record.get("monitoredHosts") == ["example.org"],
          "the stored settings hold the website and the completed onboarding")


def second_start_skips_onboarding(session, binary):
    """A later start goes straight to the main window."""
    proc = session.launch(binary, name="velmora-again")
    check(wait_until(lambda: main_window_ids(session), WAIT_SECONDS), "a later start shows the main window")
    check(not onboarding_windows(session), "a later start shows no onboarding")
    terminate(proc)
# ---- onboarding step (end) -------------------------------------------------------------------


def walk_onboarding(session):
    """A first start: the onboarding comes first; Return walks it to the end, which opens the
    main window. Answers the main windows."""
    onboarding = wait_until(lambda: onboarding_windows(session), WAIT_SECONDS)
    check(onboarding, "a first start shows the onboarding")
    for _ in range(4):
        session.run(["xdotool", "windowactivate", "--sync", onboarding[0]])
        session.run(["xdotool", "key", "--clearmodifiers", "Return"])
    return wait_until(lambda: main_window_ids(session), WAIT_SECONDS)


def without_tray(session, binary):
    """No tray host: the main window is the program's face; closing it keeps it on the taskbar."""
    session.start(tray=False)
    proc = session.launch(binary)
    windows = walk_onboarding(session)
    check(windows, "without a tray the main window is shown at launch")
    close_window(session, windows[0])
    check(wait_until(lambda: "Iconic" in window_state(session, windows[0]), WAIT_SECONDS),
          "without a tray closing the main window minimises it")
    check(proc.poll() is None, "the program keeps running with its window minimised")
    terminate(proc)


def with_tray(session, binary):
    """The full run: tray, typing, counters, readings, reopening and SIGTERM."""
    session.start(tray=True)
    proc = session.launch(binary)
    day_key = "vel.mora.immersion.v2." + time.strftime("%Y-%m-%d")

    # The tray icon docks as an XEmbed client inside trayer's window.
    docked = wait_until(lambda: any("velmora" in line.lower() for line in session.tray_children()), WAIT_SECONDS)
    check(docked, "the tray icon is docked in the tray host")

    # A first run shows the onboarding; finishing it opens the main window.
    onboarding_step(session, os.environ.get("VELMORA_GALLERY_DIR", os.path.join(session.root, "gallery")))

    first = wait_until(lambda: counter(session, day_key), WAIT_SECONDS)
    check(first is not None, "today's immersion counter is stored")
    def grown_enough():
        value = counter(session, day_key)
        return value if value is not None and value > first and value >= 45 else None

    grown = type_until(session, proc, grown_enough, TYPING_DEADLINE_SECONDS) or counter(session, day_key)
    check(grown is not None and grown > first and grown >= 45,
          f"today's immersion counter grew while typing ({first} -> {grown})")

    readings = wait_until(lambda: read_json(session, "readings.json"), WAIT_SECONDS)
    check(isinstance(readings, list) and len(readings) >= 1 and "value" in readings[0],
          "readings.json holds a reading")

    # Closing the main window hides it; a second launch shows it again and ends with 0.
    window = main_window_ids(session)[0]
    close_window(session, window)
    check(wait_until(lambda: not main_window_ids(session), WAIT_SECONDS), "closing the main window hides it")
    check(proc.poll() is None, "the program keeps running with its window closed")
    second = session.run([binary], timeout=WAIT_SECONDS)
    check(second.returncode == 0, f"a second launch ends with 0 (got {second.returncode}: {second.stderr.strip()})")
    check(wait_until(lambda: main_window_ids(session), WAIT_SECONDS), "a second launch shows the main window again")

    settings_drawer_step(session, binary)

    # SIGTERM: an orderly end with everything saved.
    stopped_at = time.time()
    terminate(proc)
    state = read_json(session, "state.json")
    check(isinstance(state, dict) and isinstance(state.get("currentValue"), (int, float)),
          "state.json holds the last SAN")
    last_active = state.get("lastActiveDate", 0) + REFERENCE_EPOCH
    check(last_active >= stopped_at - 2, "the last active time was written on quitting")
    final = counter(session, day_key)
    check(final is not None and final >= grown, "today's counters are saved")

    second_start_skips_onboarding(session, binary)


if __name__ == "__main__":
    sys.exit(run_main("velmora_e2e.py", run))
