#include "platform/linux/ActiveWindowWatcher.h"

#include "platform/linux/DesktopAppCatalog.h"
#include "platform/linux/FrameExtents.h"
#include "platform/linux/PlatformLog.h"
#include "platform/linux/XcbConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <xcb/res.h>

#include <algorithm>

namespace velmora {

namespace {

template <typename T>
XcbReply<T> owned(T* reply)
{
    return XcbReply<T>(reply);
}

constexpr quint32 kIdBytes = 1024;        // ids and class names longer than this are refused
constexpr quint32 kTitleBytes = 64 * 1024; // a longer title is cut
constexpr int kAtomTimeoutMs = 1000; // a stuck server must not hold up the start

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

// The file name of the process's program; the kernel's short name when the link is not ours
// to read.
QString executableName(qint64 pid)
{
    QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (target.endsWith(QLatin1String(" (deleted)"))) // the program was replaced by an upgrade
        target.chop(10);
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    return QString::fromUtf8(readSmallFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
}

} // namespace

struct ActiveWindowWatcher::Atoms
{
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;
    xcb_atom_t wmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t windowTypeDesktop = XCB_ATOM_NONE;
    xcb_atom_t gtkApplicationId = XCB_ATOM_NONE;
    xcb_atom_t kdeDesktopFile = XCB_ATOM_NONE;
};

ActiveWindowWatcher::ActiveWindowWatcher(const DesktopAppCatalog& catalog, const QByteArray& displayName,
                                         QObject* parent)
    : FrontmostAppSource(parent)
    , m_catalog(catalog)
    , m_resolver(catalog)
    , m_connection(std::make_unique<XcbConnection>(displayName))
    , m_atoms(std::make_unique<Atoms>())
{
    // Unusable also when the display name asks for a screen the server does not have (":0.5").
    if (!m_connection->isUsable()) {
        qCInfo(lcPlatform) << "[SAN-FRONT] no X display: the frontmost application stays unknown";
        m_reportedLoss = true;
        return;
    }
    xcb_connection_t* const c = m_connection->get();

    const XcbConnection::AtomName names[] = {
        {&m_atoms->activeWindow, "_NET_ACTIVE_WINDOW"},
        {&m_atoms->wmPid, "_NET_WM_PID"},
        {&m_atoms->wmName, "_NET_WM_NAME"},
        {&m_atoms->utf8String, "UTF8_STRING"},
        {&m_atoms->frameExtents, "_NET_FRAME_EXTENTS"},
        {&m_atoms->windowType, "_NET_WM_WINDOW_TYPE"},
        {&m_atoms->windowTypeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {&m_atoms->gtkApplicationId, "_GTK_APPLICATION_ID"},
        {&m_atoms->kdeDesktopFile, "_KDE_NET_WM_DESKTOP_FILE"},
    };
    m_connection->internAtoms(names, kAtomTimeoutMs);

    m_hasXRes = m_connection->extension(&xcb_res_id) != nullptr;

    // The window manager announces every activation as a change of this root property.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, m_connection->root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    m_notifier = new QSocketNotifier(qintptr(xcb_get_file_descriptor(c)), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ActiveWindowWatcher::onSocketReadable);

    if (const std::optional<FrontmostApp> app = frontmostApplication())
        m_lastApp = std::make_pair(app->id, app->pid);
}

ActiveWindowWatcher::~ActiveWindowWatcher()
{
    delete m_notifier; // before the connection closes its socket
}

bool ActiveWindowWatcher::isConnected() const
{
    return m_connection->isUsable();
}

bool ActiveWindowWatcher::connectionUsable()
{
    if (isConnected())
        return true;
    if (!m_reportedLoss) {
        qCWarning(lcPlatform) << "[SAN-FRONT] lost the X display: the frontmost application stays unknown";
        m_reportedLoss = true;
        // What was in front is no longer known: tell listeners once, on the next turn, so that
        // none of them is called back from inside a reading it asked for.
        if (m_lastApp) {
            m_lastApp.reset();
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT frontmostApplicationChanged(); }, Qt::QueuedConnection);
        }
    }
    if (m_notifier)
        m_notifier->setEnabled(false);
    return false;
}

std::optional<FrontmostApp> ActiveWindowWatcher::frontmostApplication()
{
    if (!connectionUsable())
        return std::nullopt;
    // Events that wait on the socket first: they say whether the active window is still known.
    const bool activatedBefore = takeQueuedEvents(true);
    std::optional<FrontmostApp> out;
    const std::optional<quint32> window = activeWindow();
    if (window)
        prefetch(*window);
    std::optional<QRect> frame;
    if (window && !isDesktopWindow(*window))
        frame = frameGeometry(*window); // none when the window is already gone
    if (frame) {
        FrontmostApp app;
        app.windowId = *window;
        app.frame = *frame;
        app.pid = windowPid(*window);
        const Identity& identity = identify(*window, app.pid);
        app.id = identity.id;
        app.name = identity.name;
        app.windowTitle = windowTitle(*window);
        out = app;
    }
    discardPrefetched();
    // Replies may have pulled events off the socket, which then will not wake the notifier.
    if ((takeQueuedEvents(false) || activatedBefore) && !m_checkQueued) {
        m_checkQueued = true;
        QMetaObject::invokeMethod(this, &ActiveWindowWatcher::checkForChange, Qt::QueuedConnection);
    }
    return out;
}

void ActiveWindowWatcher::onSocketReadable()
{
    if (!connectionUsable())
        return;
    if (takeQueuedEvents(true))
        checkForChange();
    else
        connectionUsable(); // reading may just have found the server gone
}

bool ActiveWindowWatcher::takeQueuedEvents(bool readSocket)
{
    bool activation = false;
    while (xcb_generic_event_t* raw = readSocket ? xcb_poll_for_event(m_connection->get())
                                                 : xcb_poll_for_queued_event(m_connection->get())) {
        auto event = owned(raw);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (change->window == m_connection->root() && change->atom == m_atoms->activeWindow)
            activation = true;
    }
    if (activation)
        m_activeWindowKnown = false;
    return activation;
}

void ActiveWindowWatcher::checkForChange()
{
    m_checkQueued = false;
    const std::optional<FrontmostApp> app = frontmostApplication();
    std::optional<std::pair<QString, qint64>> now;
    if (app)
        now = std::make_pair(app->id, app->pid);
    if (now == m_lastApp)
        return;
    m_lastApp = now;
    Q_EMIT frontmostApplicationChanged();
}

std::optional<quint32> ActiveWindowWatcher::activeWindow()
{
    if (m_activeWindowKnown)
        return m_activeWindow;
    const std::optional<QByteArray> value = property(m_connection->root(), m_atoms->activeWindow, 32, 4, true);
    // Known from now on unless the reading failed (a lost server reads as no value too).
    m_activeWindowKnown = m_connection->isUsable();
    m_activeWindow.reset();
    if (!value || value->size() != 4)
        return std::nullopt; // no window manager, or one that does not say
    quint32 window = 0;
    memcpy(&window, value->constData(), 4);
    if (window != XCB_WINDOW_NONE)
        m_activeWindow = window;
    return m_activeWindow;
}

bool ActiveWindowWatcher::isDesktopWindow(quint32 window)
{
    const std::optional<QByteArray> types = property(window, m_atoms->windowType, 32, 64 * 4, false);
    if (!types)
        return false;
    for (qsizetype i = 0; i + 4 <= types->size(); i += 4) {
        xcb_atom_t atom = XCB_ATOM_NONE;
        memcpy(&atom, types->constData() + i, 4);
        if (atom == m_atoms->windowTypeDesktop)
            return true;
    }
    return false;
}

qint64 ActiveWindowWatcher::windowPid(quint32 window)
{
    // The X server knows which local process owns the window; _NET_WM_PID is only the
    // client's own word and serves when the server cannot tell.
    if (m_hasXRes) {
        xcb_connection_t* const c = m_connection->get();
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        xcb_res_query_client_ids_cookie_t cookie{};
        if (window == m_prefetchedWindow && m_prefetchedClientIds) {
            cookie.sequence = *m_prefetchedClientIds;
            m_prefetchedClientIds.reset();
        } else {
            cookie = xcb_res_query_client_ids(c, 1, &spec);
        }
        auto reply = owned(xcb_res_query_client_ids_reply(c, cookie, nullptr));
        if (reply) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0;
                 xcb_res_client_id_value_next(&it)) {
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                    xcb_res_client_id_value_value_length(it.data) == 1)
                    return *xcb_res_client_id_value_value(it.data);
            }
        }
    }
    const std::optional<QByteArray> pid = property(window, m_atoms->wmPid, 32, 4, true);
    if (!pid || pid->size() != 4)
        return 0;
    quint32 value = 0;
    memcpy(&value, pid->constData(), 4);
    return value;
}

ActiveWindowWatcher::Identity ActiveWindowWatcher::identify(quint32 window, qint64 pid)
{
    if (m_identity.window == window && m_identity.pid == pid && window != 0)
        return m_identity;

    const auto text = [this, window](xcb_atom_t atom) {
        return QString::fromUtf8(property(window, atom, 8, kIdBytes, true).value_or(QByteArray()));
    };
    WindowFacts facts;
    facts.gtkApplicationId = text(m_atoms->gtkApplicationId);
    facts.kdeDesktopFile = text(m_atoms->kdeDesktopFile);
    // WM_CLASS is two NUL-terminated strings: instance, then class.
    const QList<QByteArray> wmClass = property(window, XCB_ATOM_WM_CLASS, 8, kIdBytes, true).value_or(QByteArray()).split('\0');
    facts.wmClassInstance = wmClass.size() > 0 ? QString::fromUtf8(wmClass[0]) : QString();
    facts.wmClassClass = wmClass.size() > 1 ? QString::fromUtf8(wmClass[1]) : QString();
    if (pid > 0) {
        facts.cgroup = readSmallFile(QStringLiteral("/proc/%1/cgroup").arg(pid));
        facts.executable = executableName(pid);
    }

    Identity identity;
    identity.window = window;
    identity.pid = pid;
    identity.id = m_resolver.resolve(facts);
    if (const std::optional<DesktopApp> app = identity.id.isEmpty() ? std::nullopt : m_catalog.app(identity.id))
        identity.name = app->name;
    else
        identity.name = facts.wmClassClass;
    m_identity = identity;
    return m_identity;
}

QString ActiveWindowWatcher::windowTitle(quint32 window)
{
    quint32 type = XCB_ATOM_NONE;
    if (const std::optional<QByteArray> name = property(window, m_atoms->wmName, 8, kTitleBytes, false, &type);
        name && type == m_atoms->utf8String)
        return QString::fromUtf8(*name);
    const std::optional<QByteArray> legacy = property(window, XCB_ATOM_WM_NAME, 8, kTitleBytes, false, &type);
    if (!legacy)
        return {};
    return type == m_atoms->utf8String ? QString::fromUtf8(*legacy) : QString::fromLatin1(*legacy);
}

std::optional<QRect> ActiveWindowWatcher::frameGeometry(quint32 window)
{
    xcb_connection_t* const c = m_connection->get();
    // Both asked before either is waited for: one round trip instead of two.
    const bool prefetched = window == m_prefetchedWindow && m_prefetchedGeometry && m_prefetchedOrigin;
    const xcb_get_geometry_cookie_t geometryCookie{prefetched ? *m_prefetchedGeometry : xcb_get_geometry(c, window).sequence};
    const xcb_translate_coordinates_cookie_t originCookie{
        prefetched ? *m_prefetchedOrigin : xcb_translate_coordinates(c, window, m_connection->root(), 0, 0).sequence};
    if (prefetched) {
        m_prefetchedGeometry.reset();
        m_prefetchedOrigin.reset();
    }
    auto geometry = owned(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    auto origin = owned(xcb_translate_coordinates_reply(c, originCookie, nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    const QRect client(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    return withFrameExtents(client, property(window, m_atoms->frameExtents, 32, 16, true).value_or(QByteArray()));
}

std::optional<QByteArray> ActiveWindowWatcher::property(quint32 window, quint32 atom, quint8 format,
                                                        quint32 maxBytes, bool wholeOnly, quint32* type)
{
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_connection_t* const c = m_connection->get();
    xcb_get_property_cookie_t cookie{};
    if (const auto found = m_prefetched.find({window, atom});
        found != m_prefetched.end() && found->second.maxBytes == maxBytes) {
        cookie.sequence = found->second.sequence;
        m_prefetched.erase(found);
    } else {
        cookie = xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, (maxBytes + 3) / 4);
    }
    auto reply = owned(xcb_get_property_reply(c, cookie, nullptr));
    // The owner of the window chooses the format: 32-bit values written as bytes (or the
    // other way round) would be read as something else, so a mismatch reads as absent.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != format)
        return std::nullopt;
    if (wholeOnly && reply->bytes_after > 0)
        return std::nullopt; // an id cut short would name something else
    if (type)
        *type = reply->type;
    // The declared value length is trusted only as far as the reply really reaches.
    const qint64 declared = qint64(reply->value_len) * (format / 8);
    const qint64 received = qint64(reply->length) * 4;
    const qint64 length = std::min({declared, received, qint64(maxBytes)});
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), qsizetype(length));
}

void ActiveWindowWatcher::prefetch(quint32 window)
{
    discardPrefetched();
    xcb_connection_t* const c = m_connection->get();
    m_prefetchedWindow = window;
    const std::pair<xcb_atom_t, quint32> properties[] = {
        {m_atoms->windowType, 64 * 4}, {m_atoms->frameExtents, 16}, {m_atoms->wmPid, 4},
        {m_atoms->wmName, kTitleBytes}, {XCB_ATOM_WM_NAME, kTitleBytes}};
    for (const auto& [atom, maxBytes] : properties) {
        if (atom != XCB_ATOM_NONE)
            m_prefetched[{window, atom}] = {
                maxBytes, xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, (maxBytes + 3) / 4).sequence};
    }
    m_prefetchedGeometry = xcb_get_geometry(c, window).sequence;
    m_prefetchedOrigin = xcb_translate_coordinates(c, window, m_connection->root(), 0, 0).sequence;
    if (m_hasXRes) {
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        m_prefetchedClientIds = xcb_res_query_client_ids(c, 1, &spec).sequence;
    }
    m_connection->sendBatch(); // one wake-up for the nine replies
}

void ActiveWindowWatcher::discardPrefetched()
{
    xcb_connection_t* const c = m_connection->get();
    for (const auto& [key, prefetched] : m_prefetched)
        xcb_discard_reply(c, prefetched.sequence);
    m_prefetched.clear();
    for (std::optional<unsigned int>* sequence : {&m_prefetchedGeometry, &m_prefetchedOrigin, &m_prefetchedClientIds}) {
        if (*sequence)
            xcb_discard_reply(c, **sequence);
        sequence->reset();
    }
    m_prefetchedWindow = 0;
}

} // namespace velmora
