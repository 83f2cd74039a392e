"""A private desktop for running the real velmora binary: its own Xvfb, openbox, a tray host
(trayer), private D-Bus session and system buses, and a temporary HOME and XDG_RUNTIME_DIR.
Everything it starts is stopped again, by process id, when the session closes."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REQUIRED_TOOLS = ("Xvfb", "openbox", "trayer", "dbus-daemon", "xdotool", "xwininfo", "xprop")

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>{kind}</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


SKIP = 77  # ctest's skip code: a tool is missing outside CI


def missing_tools():
    return [tool for tool in REQUIRED_TOOLS if shutil.which(tool) is None]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message, flush=True)


def run_main(name, run, more_tools=()):
    """The command line of a desktop test: `name <velmora binary>`; runs `run(binary)` unless a
    tool is missing (`more_tools` beside the desktop's own: a skip, or a failure in CI) and turns a
    Failure into exit status 1."""
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print(f"usage: {name} <velmora binary>", file=sys.stderr)
        return 2
    missing = missing_tools() + [tool for tool in more_tools if shutil.which(tool) is None]
    if missing:
        message = "missing tools: " + ", ".join(missing)
        if os.environ.get("CI"):
            print("FAIL: " + message + " (CI must have every tool)", file=sys.stderr)
            return 1
        print("SKIP: " + message)
        return SKIP
    try:
        return run(os.path.abspath(sys.argv[1]))
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1


def wait_until(predicate, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


class DesktopSession:
    def __init__(self, width=1600, height=1000):
        self.root = tempfile.mkdtemp(prefix="velmora-e2e-")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "run")
        os.makedirs(self.home)
        os.makedirs(self.runtime, mode=0o700)
        self._children = []  # (name, Popen), stopped in reverse order
        self._logs = []
        self.display = None
        self.size = (width, height)
        self.env = None

    # -- start-up ---------------------------------------------------------------------------

    def start(self, tray=True, compositor=False):
        self._start_x()
        self.env = self._base_env()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus("session")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self._start_bus("system")
        self._spawn("openbox", ["openbox", "--sm-disable"])
        if not wait_until(self._window_manager_running, 60):
            raise RuntimeError("openbox did not start")
        if tray:
            self._spawn("trayer", ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                   "--height", "32", "--SetDockType", "true", "--SetPartialStrut", "true"])
            if not wait_until(lambda: self.tray_window() is not None, 60):
                raise RuntimeError("trayer did not start")
        if compositor:
            self._spawn("xcompmgr", ["xcompmgr"])
            if not wait_until(self._compositor_running, 10):
                raise RuntimeError("xcompmgr did not start")
        return self

    def _compositor_running(self):
        return self._selection_owned("_NET_WM_CM_S0")

    def _selection_owned(self, name):
        try:
            import ctypes
            import ctypes.util
            xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        except (OSError, TypeError):
            return False
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xlib.XGetSelectionOwner.restype = ctypes.c_ulong
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = xlib.XOpenDisplay(self.display.encode())
        if not display:
            return False
        try:
            return xlib.XGetSelectionOwner(display, xlib.XInternAtom(display, name.encode(), 0)) != 0
        finally:
            xlib.XCloseDisplay(display)

    def _start_x(self):
        read_end, write_end = os.pipe()
        w, h = self.size
        self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{w}x{h}x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), env=os.environ.copy())
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not report a display")
        self.display = ":" + number

    def _base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "DBUS_", "WAYLAND_", "QT_", "SAN_", "DESKTOP_SESSION", "GNOME_",
                                    "KDE_", "SESSION_MANAGER"))}
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_SESSION_TYPE": "x11",
            "QT_QPA_PLATFORM": "xcb",
        })
        env.pop("XAUTHORITY", None)
        return env

    def _start_bus(self, kind):
        folder = os.path.join(self.root, kind + "-bus")
        os.makedirs(folder)
        config = os.path.join(folder, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(kind=kind, folder=folder))
        proc = self._spawn(kind + "-bus", ["dbus-daemon", "--nofork", "--print-address=1",
                                           "--config-file=" + config], stdout=subprocess.PIPE)
        address = proc.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError(f"the {kind} bus did not start")
        return address

    def _spawn(self, name, argv, env=None, stdout=None, pass_fds=()):
        log = open(os.path.join(self.root, name + ".log"), "wb")
        self._logs.append(log)
        proc = subprocess.Popen(argv, env=env if env is not None else self.env,
                                stdout=stdout if stdout is not None else log, stderr=log,
                                stdin=subprocess.DEVNULL, pass_fds=pass_fds)
        self._children.append((name, proc))
        return proc

    # -- the program --------------------------------------------------------------------------

    def launch(self, binary, extra_env=None, name="velmora", args=()):
        env = dict(self.env)
        env.update(extra_env or {})
        return self._spawn(name, [binary, *args], env=env)

    def run(self, argv, timeout=60, check=False):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout, check=check)

    def log_text(self, name):
        path = os.path.join(self.root, name + ".log")
        try:
            with open(path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    @property
    def data_folder(self):
        return os.path.join(self.home, ".local", "share", "Velmora")

    def kill_x_server(self):
        """Ends Xvfb at once (SIGKILL), as a crashing server or an ending session does."""
        for name, proc in self._children:
            if name == "Xvfb" and proc.poll() is None:
                proc.kill()
                proc.wait()

    # -- looking at the screen ----------------------------------------------------------------

    def _window_manager_running(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout
        return "window id" in out

    def tray_window(self):
        """The id of trayer's panel, the window that docked icons are embedded in, or None."""
        out = self.run(["xwininfo", "-root", "-tree"]).stdout
        match = re.search(r'^\s*(0x[0-9a-f]+) "panel": \("panel" "trayer"\)', out, re.MULTILINE)
        return match.group(1) if match else None

    def tray_children(self):
        """The window lines of everything embedded in trayer's panel."""
        tray = self.tray_window()
        if tray is None:
            return []
        out = self.run(["xwininfo", "-tree", "-id", tray]).stdout
        return [line.strip() for line in out.splitlines() if line.strip().startswith("0x")]

    def visible_windows(self, name_regex):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", name_regex]).stdout
        return out.split()

    # -- shutting down ------------------------------------------------------------------------

    def close(self, keep_files=False):
        for name, proc in reversed(self._children):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            if proc.stdout:
                proc.stdout.close()
        self._children.clear()
        for log in self._logs:
            log.close()
        if not keep_files:
            shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close(keep_files=os.environ.get("VELMORA_E2E_KEEP") == "1")
        return False


def process_cpu_seconds(pid):
    """utime + stime of a process, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # fields 14 and 15 of stat, counted after the name
    return ticks / os.sysconf("SC_CLK_TCK")


def process_status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return None
