"""The top-level windows one process has mapped on an X display, followed from the map and unmap
events on the root window through one Xlib connection (ctypes): a measurement that polls the
window tree with a new program several times a second makes the X server do more work than the
program it measures."""

import ctypes
import ctypes.util
import struct

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DESTROY_NOTIFY, UNMAP_NOTIFY, MAP_NOTIFY = 17, 18, 19
IS_VIEWABLE = 2
XA_CARDINAL = 6

_xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_xlib.XPending.argtypes = [ctypes.c_void_p]
_xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_xlib.XInternAtom.restype = ctypes.c_ulong
_xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
_xlib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_xlib.XFree.argtypes = [ctypes.c_void_p]
_xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ERROR_HANDLER(lambda display, error: 0)  # a window gone between event and question
_xlib.XSetErrorHandler(_ignore_errors)


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]


class OverlayWatch:
    """Mapped top-level windows (children of the root) whose _NET_WM_PID is `pid`."""

    def __init__(self, display_name, pid):
        self._display = _xlib.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError("cannot open " + display_name)
        self._pid = pid
        self._root = _xlib.XDefaultRootWindow(self._display)
        self._pid_atom = _xlib.XInternAtom(self._display, b"_NET_WM_PID", 0)
        self._owner = {}  # window -> whether it is the process's
        self._mapped = set()
        self._event = ctypes.create_string_buffer(192)
        _xlib.XSelectInput(self._display, self._root, SUBSTRUCTURE_NOTIFY_MASK)
        _xlib.XSync(self._display, 0)
        root, parent, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
        children = ctypes.POINTER(ctypes.c_ulong)()
        if _xlib.XQueryTree(self._display, self._root, ctypes.byref(root), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(count)):
            for i in range(count.value):
                attributes = _WindowAttributes()
                if _xlib.XGetWindowAttributes(self._display, children[i], ctypes.byref(attributes)) \
                        and attributes.map_state == IS_VIEWABLE and self._is_ours(children[i]):
                    self._mapped.add(children[i])
            if children:
                _xlib.XFree(children)

    def close(self):
        if self._display:
            _xlib.XCloseDisplay(self._display)
            self._display = None

    def _is_ours(self, window):
        if window not in self._owner:
            kind, fmt, items, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            pid = None
            if _xlib.XGetWindowProperty(self._display, window, self._pid_atom, 0, 1, 0, XA_CARDINAL,
                                        ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(items),
                                        ctypes.byref(after), ctypes.byref(data)) == 0 and data.value:
                if items.value == 1 and fmt.value == 32:
                    pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
                _xlib.XFree(data)
            self._owner[window] = pid == self._pid
        return self._owner[window]

    def mapped(self):
        """The process's mapped top-level windows, after every event that has arrived."""
        while _xlib.XPending(self._display):
            _xlib.XNextEvent(self._display, self._event)
            kind = struct.unpack_from("i", self._event, 0)[0]
            window = struct.unpack_from("L", self._event, 40)[0]
            if kind == MAP_NOTIFY and self._is_ours(window):
                self._mapped.add(window)
            elif kind in (UNMAP_NOTIFY, DESTROY_NOTIFY):
                self._mapped.discard(window)
                if kind == DESTROY_NOTIFY:
                    self._owner.pop(window, None)
        return set(self._mapped)
