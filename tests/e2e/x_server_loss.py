#!/usr/bin/python3
"""The X server going away under the running program (a session ending, a server crash): the
program saves what it holds, as SIGTERM makes it do, and ends with 0. Twice: the server killed,
and the server gone between an answer and the next request, so that the program writes to a
connection whose other end is closed before it reads that it is.

Usage: x_server_loss.py <path to velmora>. Exit 77 (skipped) when a tool is missing outside CI."""

import ctypes
import ctypes.util
import errno
import json
import os
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DesktopSession, Failure, check, run_main, wait_until  # noqa: E402

WAIT_SECONDS = 60  # deadlines only end a hung run on a busy machine
RUN_SECONDS = 8  # screen time booked before the server goes
REFERENCE_EPOCH = 978307200  # JSON dates count seconds from 2001-01-01 UTC


def counters(session, keys):
    path = os.path.join(session.data_folder, "user-defaults.sqlite3")
    if not os.path.exists(path):
        return {}
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        rows = db.execute(f"SELECT key, value FROM kv WHERE key IN ({','.join('?' * len(keys))})", keys).fetchall()
    finally:
        db.close()
    return dict(rows)


def read_state(session):
    try:
        with open(os.path.join(session.data_folder, "state.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


class WindowManagerPing:
    """Sends a window the window manager's ping (_NET_WM_PING), which Qt answers at once with a
    request of its own."""

    def __init__(self, display):
        self._xcb = ctypes.cdll.LoadLibrary(ctypes.util.find_library("xcb"))
        self._xcb.xcb_connect.restype = ctypes.c_void_p
        self._xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        self._xcb.xcb_intern_atom.restype = ctypes.c_uint
        self._xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16, ctypes.c_char_p]
        self._xcb.xcb_intern_atom_reply.restype = ctypes.POINTER(ctypes.c_uint32)
        self._xcb.xcb_intern_atom_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
        self._xcb.xcb_send_event.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                             ctypes.c_char_p]
        self._xcb.xcb_flush.argtypes = [ctypes.c_void_p]
        self._xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
        self._xcb.free.argtypes = [ctypes.c_void_p]
        self._connection = self._xcb.xcb_connect(display.encode(), None)
        self._protocols = self._atom(b"WM_PROTOCOLS")
        self._ping = self._atom(b"_NET_WM_PING")

    def _atom(self, name):
        cookie = self._xcb.xcb_intern_atom(self._connection, 0, len(name), name)
        reply = self._xcb.xcb_intern_atom_reply(self._connection, cookie, None)
        if not reply:
            raise RuntimeError(f"the X server did not intern {name.decode()}")
        atom = reply[2]  # after the header's first 8 bytes
        self._xcb.free(ctypes.cast(reply, ctypes.c_void_p))
        return atom

    def send(self, window):
        # A ClientMessage event: type 33, format 32, the ping's atom, a time and the window.
        event = struct.pack("<BBHII5I", 33, 32, 0, window, self._protocols, self._ping, 0, window, 0, 0)
        self._xcb.xcb_send_event(self._connection, 0, window, 0, event)
        self._xcb.xcb_flush(self._connection)

    def close(self):
        self._xcb.xcb_disconnect(self._connection)


class XProxy:
    """A display of its own whose connections are relayed to the session's Xvfb, until the server
    "goes" between an answer and the next request: from then on every write of the program fails
    as to a closed socket, while what the server sends still arrives and no read says that the
    connection is closed. close() ends every connection."""

    def __init__(self, server_display):
        self._server_path = "/tmp/.X11-unix/X" + server_display.lstrip(":")
        self._listener, self.display = self._listen()
        self._program_sides = []
        self._sockets = [self._listener]
        self._taking_requests = True
        threading.Thread(target=self._accept, daemon=True).start()

    @staticmethod
    def _listen():
        # Clients look for display N on the abstract socket "/tmp/.X11-unix/XN" first; binding
        # it fails where a server has that number.
        for number in range(200, 1000):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                listener.bind(f"\0/tmp/.X11-unix/X{number}")
            except OSError as error:
                listener.close()
                if error.errno == errno.EADDRINUSE:
                    continue
                raise
            listener.listen(64)
            return listener, f":{number}"
        raise RuntimeError("no free display number for the X proxy")

    def _accept(self):
        while True:
            try:
                program_side, _ = self._listener.accept()
            except OSError:
                return  # closed
            server_side = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                server_side.connect(self._server_path)
            except OSError:
                program_side.close()
                server_side.close()
                continue
            self._sockets += [program_side, server_side]
            self._program_sides.append(program_side)
            if not self._taking_requests:
                program_side.shutdown(socket.SHUT_RD)
            for source, target in ((program_side, server_side), (server_side, program_side)):
                threading.Thread(target=self._pump, args=(source, target), daemon=True).start()

    @staticmethod
    def _pump(source, target):
        # File descriptors go along with the bytes they came with (Qt shares memory with the
        # server by passing one).
        try:
            while True:
                data, fds, _, _ = socket.recv_fds(source, 65536, 16)
                try:
                    if not data:
                        return
                    sent = socket.send_fds(target, [data], fds) if fds else 0
                    target.sendall(data[sent:])
                finally:
                    for fd in fds:
                        os.close(fd)
        except OSError:
            pass  # closed

    def stop_taking_requests(self):
        self._taking_requests = False
        for program_side in list(self._program_sides):
            try:
                program_side.shutdown(socket.SHUT_RD)
            except OSError:
                pass

    def close(self):
        for sock in list(self._sockets):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()


def run(binary):
    run_case(binary, through_proxy=False)
    run_case(binary, through_proxy=True)
    return 0


def run_case(binary, through_proxy):
    with DesktopSession() as session:
        proxy = None
        try:
            session.start(tray=False)
            if through_proxy:
                proxy = XProxy(session.display)
            proc = session.launch(binary, extra_env={"DISPLAY": proxy.display} if proxy else None)
            # The first start's onboarding window shows that the program is up on this server.
            windows = wait_until(lambda: session.visible_windows("^Velmora"), WAIT_SECONDS)
            check(windows, "velmora shows a window")
            # Real time passes: each second is booked as screen time or time away.
            time.sleep(RUN_SECONDS)
            check(proc.poll() is None, "velmora runs until the server goes")

            killed_at = time.time()
            day = time.strftime("%Y-%m-%d")
            if proxy:
                proxy.stop_taking_requests()
                # Qt's answer to a ping is a write to the closed connection before any read; the
                # next ping wakes Qt's reader, which then finds the connection broken.
                ping = WindowManagerPing(session.display)
                try:
                    wait_until(lambda: ping.send(int(windows[0])) or proc.poll() is not None, WAIT_SECONDS, step=0.2)
                finally:
                    ping.close()
            else:
                session.kill_x_server()
            try:
                code = proc.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                raise Failure(f"velmora did not end within {WAIT_SECONDS} s of losing its X server")
            ended_by = f" = {signal.Signals(-code).name}" if code < 0 else ""
            check(code == 0, f"losing the X server ends the program with 0 (got {code}{ended_by})")

            state = read_state(session)
            check(isinstance(state, dict) and isinstance(state.get("currentValue"), (int, float)),
                  "state.json holds the last SAN")
            last_active = state.get("lastActiveDate", 0) + REFERENCE_EPOCH
            check(last_active >= killed_at - 2, "the last active time was written when the server went")
            keys = ["vel.mora.immersion.v2." + day, "vel.mora.recovery.v2." + day]
            booked = sum(value for value in counters(session, keys).values() if isinstance(value, (int, float)))
            check(booked >= RUN_SECONDS - 4,
                  f"today's counters hold the seconds before the loss ({booked} of about {RUN_SECONDS})")
            check("[SAN-SHELL] the connection to the X server broke" in session.log_text("velmora"),
                  "the log says why the program ended")
        except Failure:
            print("--- velmora log ---\n" + session.log_text("velmora"), file=sys.stderr)
            raise
        finally:
            if proxy:
                proxy.close()


if __name__ == "__main__":
    sys.exit(run_main("x_server_loss.py", run))
