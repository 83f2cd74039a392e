#include "platform/linux/X11OverlaySurface.h"

#include "platform/linux/PlatformLog.h"
#include "platform/linux/XcbConnection.h"

#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace velmora {

namespace {

constexpr int kAnswerTimeoutMs = 1000;
// The shared segment holds a frame's repainted rectangles one after the other: an ordinary frame
// of an edge effect fits, and the window never needs a segment of its whole size.
constexpr std::size_t kSegmentBytes = std::size_t(2) << 20;

const xcb_screen_t* screenOf(const XcbConnection& x)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x.get())); it.rem; xcb_screen_next(&it))
        if (it.data->root == x.root())
            return it.data;
    return nullptr;
}

xcb_visualid_t argbVisual(const xcb_screen_t& screen)
{
    for (auto depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem; xcb_depth_next(&depth)) {
        if (depth.data->depth != 32)
            continue;
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual))
            if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.data->red_mask == 0xff0000
                && visual.data->green_mask == 0x00ff00 && visual.data->blue_mask == 0x0000ff)
                return visual.data->visual_id;
    }
    return XCB_NONE;
}

void setProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format,
                 const void* data, quint32 count)
{
    if (property != XCB_ATOM_NONE && type != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, quint8(format), count, data);
}

} // namespace

std::unique_ptr<X11OverlaySurface> X11OverlaySurface::make(const QByteArray& display,
                                                            const std::function<bool(X11OverlaySurface&)>& createIn)
{
    auto connection = std::make_unique<XcbConnection>(display);
    if (!connection->isUsable() || !connection->extension(&xcb_shm_id) || !connection->extension(&xcb_shape_id))
        return nullptr;
    std::unique_ptr<X11OverlaySurface> surface(new X11OverlaySurface(std::move(connection)));
    if (!createIn(*surface) || !surface->attachSegment())
        return nullptr;
    return surface;
}

std::unique_ptr<X11OverlaySurface> X11OverlaySurface::create(const QByteArray& display, const QRect& devicePixels)
{
    return make(display, [&devicePixels](X11OverlaySurface& s) { return s.createWindow(devicePixels); });
}

std::unique_ptr<X11OverlaySurface> X11OverlaySurface::createChild(const QByteArray& display, quint32 parent,
                                                                  const QRect& devicePixels)
{
    if (parent == XCB_WINDOW_NONE)
        return nullptr;
    return make(display, [parent, &devicePixels](X11OverlaySurface& s) { return s.createChildWindow(parent, devicePixels); });
}

X11OverlaySurface::X11OverlaySurface(std::unique_ptr<XcbConnection> connection) : m_connection(std::move(connection)) {}

X11OverlaySurface::~X11OverlaySurface()
{
    releaseSegment();
    xcb_connection_t* c = m_connection->get();
    if (m_window != XCB_WINDOW_NONE)
        xcb_destroy_window(c, m_window);
    if (m_gc != XCB_NONE)
        xcb_free_gc(c, m_gc);
    if (m_colormap != XCB_NONE)
        xcb_free_colormap(c, m_colormap);
    xcb_flush(c);
}

bool X11OverlaySurface::createWindow(const QRect& devicePixels)
{
    xcb_connection_t* c = m_connection->get();
    const xcb_screen_t* screen = screenOf(*m_connection);
    const xcb_visualid_t visual = screen ? argbVisual(*screen) : XCB_NONE;
    if (visual == XCB_NONE)
        return false;
    m_geometry = QRect(devicePixels.topLeft(), devicePixels.size().expandedTo(QSize(1, 1)));
    m_colormap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, m_colormap, screen->root, visual);
    m_window = xcb_generate_id(c);
    // Transparent until the first frame; the window manager leaves it alone, so no frame of its
    // own catches the clicks and it stays on every desktop.
    const std::array<quint32, 4> values{0, 0, 1, m_colormap};
    xcb_create_window(c, 32, m_window, screen->root, qint16(m_geometry.x()), qint16(m_geometry.y()),
                      quint16(m_geometry.width()), quint16(m_geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      visual, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
                      values.data());
    // No input region at all: every click goes to the window beneath.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, m_window, 0, 0, 0,
                         nullptr);

    xcb_atom_t pidAtom = XCB_ATOM_NONE, nameAtom = XCB_ATOM_NONE, utf8 = XCB_ATOM_NONE, typeAtom = XCB_ATOM_NONE,
               utility = XCB_ATOM_NONE;
    const std::array<XcbConnection::AtomName, 5> atoms{{{&pidAtom, "_NET_WM_PID"},
                                                        {&nameAtom, "_NET_WM_NAME"},
                                                        {&utf8, "UTF8_STRING"},
                                                        {&typeAtom, "_NET_WM_WINDOW_TYPE"},
                                                        {&utility, "_NET_WM_WINDOW_TYPE_UTILITY"}}};
    m_connection->internAtoms(atoms, kAnswerTimeoutMs);
    static constexpr char kName[] = "Velmora";
    static constexpr char kClass[] = "velmora\0velmora";
    const quint32 pid = quint32(getpid());
    setProperty(c, m_window, pidAtom, XCB_ATOM_CARDINAL, 32, &pid, 1);
    setProperty(c, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, kName, sizeof(kName) - 1);
    setProperty(c, m_window, nameAtom, utf8, 8, kName, sizeof(kName) - 1);
    setProperty(c, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, kClass, sizeof(kClass));
    setProperty(c, m_window, typeAtom, XCB_ATOM_ATOM, 32, &utility, 1);

    createGraphicsContext();
    return !xcb_connection_has_error(c);
}

bool X11OverlaySurface::createChildWindow(xcb_window_t parent, const QRect& devicePixels)
{
    xcb_connection_t* c = m_connection->get();
    const unsigned int attributesAsked = xcb_get_window_attributes(c, parent).sequence;
    const unsigned int geometryAsked = xcb_get_geometry(c, parent).sequence;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        static_cast<xcb_get_window_attributes_reply_t*>(m_connection->waitForReply(attributesAsked, kAnswerTimeoutMs)));
    XcbReply<xcb_get_geometry_reply_t> geometry(
        static_cast<xcb_get_geometry_reply_t*>(m_connection->waitForReply(geometryAsked, kAnswerTimeoutMs)));
    if (!attributes || !geometry || (geometry->depth != 24 && geometry->depth != 32))
        return false;
    // The frames are 32-bit premultiplied ARGB: the parent's pixels must be 32 bits of the same
    // red, green and blue (an opaque frame then shows the same on either depth).
    bool rgb = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c)); format.rem; xcb_format_next(&format))
        if (format.data->depth == geometry->depth && format.data->bits_per_pixel != 32)
            return false;
    if (const xcb_screen_t* screen = screenOf(*m_connection))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual))
                if (visual.data->visual_id == attributes->visual && depth.data->depth == geometry->depth)
                    rgb = visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.data->red_mask == 0xff0000
                          && visual.data->green_mask == 0x00ff00 && visual.data->blue_mask == 0x0000ff;
    if (!rgb)
        return false;
    m_child = true;
    m_depth = geometry->depth;
    m_geometry = QRect(devicePixels.topLeft(), devicePixels.size().expandedTo(QSize(1, 1)));
    m_window = xcb_generate_id(c);
    // No background: until the first frame the window shows what its parent showed there.
    const quint32 events = XCB_EVENT_MASK_EXPOSURE;
    xcb_create_window(c, geometry->depth, m_window, parent, qint16(m_geometry.x()), qint16(m_geometry.y()),
                      quint16(m_geometry.width()), quint16(m_geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      attributes->visual, XCB_CW_EVENT_MASK, &events);
    // No input region: the pointer is the parent's over the whole window.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, m_window, 0, 0, 0,
                         nullptr);
    createGraphicsContext();
    // The window is made only if the parent still exists.
    XcbReply<xcb_get_geometry_reply_t> made(static_cast<xcb_get_geometry_reply_t*>(
        m_connection->waitForReply(xcb_get_geometry(c, m_window).sequence, kAnswerTimeoutMs)));
    return made && !xcb_connection_has_error(c);
}

void X11OverlaySurface::createGraphicsContext()
{
    xcb_connection_t* c = m_connection->get();
    m_gc = xcb_generate_id(c);
    xcb_create_gc(c, m_gc, m_window, 0, nullptr);
    xcb_flush(c);
}

void X11OverlaySurface::setGeometry(const QRect& devicePixels)
{
    const QRect geometry(devicePixels.topLeft(), devicePixels.size().expandedTo(QSize(1, 1)));
    if (geometry == m_geometry)
        return;
    const bool resized = geometry.size() != m_geometry.size();
    m_geometry = geometry;
    const std::array<quint32, 4> values{quint32(geometry.x()), quint32(geometry.y()), quint32(geometry.width()),
                                        quint32(geometry.height())};
    xcb_configure_window(m_connection->get(), m_window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT,
                         values.data());
    xcb_flush(m_connection->get());
    // A picture of the old size shows nothing any more; the next one handed out has the new size.
    if (resized)
        m_resizedSinceHandout = true;
}

void X11OverlaySurface::show()
{
    xcb_connection_t* c = m_connection->get();
    const quint32 above = XCB_STACK_MODE_ABOVE;
    xcb_map_window(c, m_window);
    xcb_configure_window(c, m_window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}

void X11OverlaySurface::hide()
{
    xcb_unmap_window(m_connection->get(), m_window);
    xcb_flush(m_connection->get());
    if (m_keepPixels && m_frame.memory) {
        // The picture stays for the next showing; the copying segment goes.
        m_hiddenSinceHandout = true;
        awaitLastFrame();
        detach(m_staging);
        return;
    }
    // A hidden surface holds no pixels; the next frame brings the segment back.
    releaseSegment();
}

X11OverlaySurface::Attach X11OverlaySurface::attach(Segment& segment, std::size_t bytes)
{
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
    Attach result = Attach::refused;
    if (memory != reinterpret_cast<void*>(-1)) {
        xcb_connection_t* c = m_connection->get();
        segment.id = xcb_generate_id(c);
        const xcb_void_cookie_t asked = xcb_shm_attach_checked(c, segment.id, quint32(id), 0);
        // A grabbed or stuck server must not hold up the caller: the answer to a request sent
        // after the attach, waited for with a deadline, proves the server has dealt with it, and
        // then checking it for an error waits for nothing.
        const XcbReply<void> later(m_connection->waitForReply(xcb_get_input_focus(c).sequence, kAnswerTimeoutMs));
        if (later) {
            const XcbReply<xcb_generic_error_t> error(xcb_request_check(c, asked));
            if (!error && !xcb_connection_has_error(c))
                result = Attach::done;
        } else if (!xcb_connection_has_error(c)) {
            // Should the server still attach it, it lets go of it again right after.
            xcb_discard_reply(c, asked.sequence);
            xcb_shm_detach(c, segment.id);
            xcb_flush(c);
            result = Attach::noAnswer;
        }
    }
    // Once both sides have it attached (or it failed), the segment goes when the last one lets go.
    if (id >= 0)
        shmctl(id, IPC_RMID, nullptr);
    if (result != Attach::done) {
        if (memory != reinterpret_cast<void*>(-1))
            shmdt(memory);
        segment = Segment();
        return result;
    }
    segment.memory = std::shared_ptr<uchar>(static_cast<uchar*>(memory), [](uchar* p) { shmdt(p); });
    segment.bytes = bytes;
    return result;
}

void X11OverlaySurface::detach(Segment& segment)
{
    if (!segment.memory)
        return;
    // The server reads what it was handed before it detaches; nothing here writes to the
    // memory again unless it is handed out anew.
    xcb_shm_detach(m_connection->get(), segment.id);
    xcb_flush(m_connection->get());
    segment = Segment();
}

bool X11OverlaySurface::attachSegment()
{
    if (m_staging.memory)
        return true;
    if (m_segmentFailed)
        return false;
    const Attach attached = attach(m_staging, kSegmentBytes);
    if (attached == Attach::noAnswer)
        return false; // asked again with the next frame
    if (attached == Attach::refused) {
        m_segmentFailed = true;
        static bool reported = false; // once per run: every overlay window would say it again
        if (!std::exchange(reported, true))
            qCWarning(lcPlatform).noquote()
                << QStringLiteral("[SAN-OVERLAY] no shared memory with the X server for an overlay window");
        return false;
    }
    return true;
}

void X11OverlaySurface::releaseSegment()
{
    if (!m_staging.memory && !m_frame.memory)
        return;
    awaitLastFrame();
    detach(m_staging);
    detach(m_frame);
    m_hiddenSinceHandout = false;
    m_resizedSinceHandout = false;
}

OverlaySurface::FrameBuffer X11OverlaySurface::frameBuffer()
{
    // The frame handed over last is read before anything draws over it.
    awaitLastFrame();
    if (xcb_connection_has_error(m_connection->get()) || m_frameFailed)
        return {};
    const QSize size = m_geometry.size();
    const std::size_t bytes = std::size_t(size.width()) * std::size_t(size.height()) * 4;
    if (m_frame.memory) {
        const bool hidden = std::exchange(m_hiddenSinceHandout, false);
        const bool resized = std::exchange(m_resizedSinceHandout, false);
        // Held elsewhere after a hiding, the old pixels stay as they are for their holder, and
        // new ones take over; so do they when the window outgrew them. Otherwise they are
        // cleared whole: whoever drew into them may have drawn more than it handed over, a
        // picture of another size lies differently in them, and the next holder takes them for
        // new, transparent pixels. A window that shrinks keeps its larger picture.
        if ((hidden && m_frame.memory.use_count() > 1) || m_frame.bytes < bytes)
            detach(m_frame);
        else if (hidden || resized)
            std::memset(m_frame.memory.get(), 0, bytes);
    }
    if (!m_frame.memory) {
        const Attach attached = attach(m_frame, bytes);
        // Too large for the system's shared memory: frames are copied through the small segment.
        if (attached == Attach::refused)
            m_frameFailed = true;
        if (attached != Attach::done)
            return {};
    }
    return {m_frame.memory, size, qsizetype(size.width()) * 4};
}

void X11OverlaySurface::awaitLastFrame()
{
    if (!m_answerPending)
        return;
    m_answerPending = false;
    std::free(m_connection->waitForReply(m_pendingAnswer, kAnswerTimeoutMs));
}

void X11OverlaySurface::present(const uchar* pixels, qsizetype bytesPerLine, std::span<const QRect> rects)
{
    xcb_connection_t* c = m_connection->get();
    // A frame drawn into the window's own picture is read from there, rectangle by rectangle.
    const bool drawnInPlace =
        m_frame.memory && pixels == m_frame.memory.get() && bytesPerLine == qsizetype(m_geometry.width()) * 4;
    if (xcb_connection_has_error(c) || rects.empty() || (!drawnInPlace && !attachSegment()))
        return;
    awaitLastFrame();
    // Errors of earlier frames would pile up unread. A child window also hears what the server
    // asks to have drawn again: that goes with this frame.
    std::vector<QRect> withExposed;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if (m_child && (event->response_type & 0x7f) == XCB_EXPOSE) {
            const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
            if (withExposed.empty())
                withExposed.assign(rects.begin(), rects.end());
            withExposed.emplace_back(expose->x, expose->y, expose->width, expose->height);
        }
        std::free(event);
    }
    if (!withExposed.empty())
        rects = withExposed;
    const QRect bounds(QPoint(0, 0), m_geometry.size());
    if (drawnInPlace) {
        for (const QRect& rect : rects) {
            const QRect r = rect.intersected(bounds);
            if (r.isEmpty())
                continue;
            xcb_shm_put_image(c, m_window, m_gc, quint16(bounds.width()), quint16(bounds.height()), quint16(r.x()),
                              quint16(r.y()), quint16(r.width()), quint16(r.height()), qint16(r.x()), qint16(r.y()),
                              m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_frame.id, 0);
        }
    } else {
        // Each rectangle goes into the segment as an image of its own, one after the other; a
        // frame larger than the segment goes in parts, waiting for the server to read each full
        // segment.
        uchar* memory = m_staging.memory.get();
        std::size_t used = 0;
        for (const QRect& rect : rects) {
            const QRect whole = rect.intersected(bounds);
            const int rowsPerPart = std::max(1, int(kSegmentBytes / (std::size_t(std::max(whole.width(), 1)) * 4)));
            for (int top = whole.top(); top <= whole.bottom(); top += rowsPerPart) {
                const QRect r(whole.left(), top, whole.width(), std::min(rowsPerPart, whole.bottom() - top + 1));
                const std::size_t bytes = std::size_t(r.width()) * std::size_t(r.height()) * 4;
                if (used + bytes > kSegmentBytes) {
                    m_pendingAnswer = xcb_get_input_focus(c).sequence;
                    m_answerPending = true;
                    awaitLastFrame();
                    used = 0;
                }
                uchar* into = memory + used;
                for (int y = 0; y < r.height(); ++y)
                    std::memcpy(into + std::size_t(y) * std::size_t(r.width()) * 4,
                                pixels + (r.top() + y) * bytesPerLine + r.left() * 4, std::size_t(r.width()) * 4);
                xcb_shm_put_image(c, m_window, m_gc, quint16(r.width()), quint16(r.height()), 0, 0, quint16(r.width()),
                                  quint16(r.height()), qint16(r.x()), qint16(r.y()), m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                  0, m_staging.id, quint32(used));
                used += bytes;
            }
        }
    }
    m_pendingAnswer = xcb_get_input_focus(c).sequence;
    m_answerPending = true;
    xcb_flush(c);
}

} // namespace velmora
