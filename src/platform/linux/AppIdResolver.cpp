#include "platform/linux/AppIdResolver.h"

#include "platform/linux/DesktopAppCatalog.h"

#include <QRegularExpression>

namespace velmora {

namespace {

QString withoutDesktopSuffix(QString id)
{
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// systemd unit names escape '-' and other bytes as "\xNN".
QString unescapeUnitName(QByteArrayView escaped)
{
    QByteArray out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 3 < escaped.size() && escaped[i + 1] == 'x') {
            const int hi = hexValue(escaped[i + 2]);
            const int lo = hexValue(escaped[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        out.append(escaped[i]);
    }
    return QString::fromUtf8(out);
}

// "app[-<launcher>]-<id>-<random>.scope" and "app[-<launcher>]-<id>[@<instance>].service",
// the desktop-app naming that GNOME, KDE and Flatpak share; "snap.<snap>.<app>...".
QString appIdFromUnit(QByteArrayView unit)
{
    bool scope = false;
    if (unit.endsWith(".scope")) {
        scope = true;
        unit.chop(6);
    } else if (unit.endsWith(".service")) {
        unit.chop(8);
    } else {
        return {};
    }

    if (unit.startsWith("snap.")) {
        // snapd appends a UUID to the security tag "snap.<snap>.<app>"; its desktop ids are
        // "<snap>_<app>".
        static const QRegularExpression uuid(
            QStringLiteral("[.-][0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QString tag = QString::fromUtf8(unit.sliced(5));
        tag.remove(uuid);
        const QStringList parts = tag.split(u'.');
        if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
            return {};
        return parts[0] + u'_' + parts[1];
    }

    if (!unit.startsWith("app-"))
        return {};
    QByteArrayView rest = unit.sliced(4);
    if (!scope) {
        if (const qsizetype at = rest.indexOf('@'); at >= 0)
            rest = rest.first(at);
    }
    const QList<QByteArray> parts = QByteArray(rest.data(), rest.size()).split('-');
    // The id itself has its '-' escaped, so the dashes only separate launcher, id and random.
    const qsizetype withoutRandom = scope ? parts.size() - 1 : parts.size();
    QByteArray id;
    if (withoutRandom == 1)
        id = parts[0];
    else if (withoutRandom == 2)
        id = parts[1];
    else
        return {};
    if (scope && parts.back().isEmpty())
        return {};
    return unescapeUnitName(id);
}

} // namespace

QString AppIdResolver::resolve(const WindowFacts& facts) const
{
    // What the window or its scope declares counts first, but only an id the catalog knows:
    // the picker offers catalog ids, and a picked app must match its windows.
    QStringList declared;
    for (const QString& candidate : {facts.gtkApplicationId, withoutDesktopSuffix(facts.kdeDesktopFile),
                                     appIdFromCgroup(facts.cgroup)}) {
        if (!isAcceptableAppId(candidate))
            continue;
        if (m_catalog.app(candidate))
            return candidate;
        declared << candidate;
    }

    const QString classes[] = {facts.wmClassClass, facts.wmClassInstance};
    for (const QString& wmClass : classes)
        if (const std::optional<DesktopApp> a = m_catalog.findByStartupWMClass(wmClass))
            return a->id;
    for (const QString& wmClass : classes)
        if (const std::optional<DesktopApp> a = m_catalog.findByIdIgnoringCase(wmClass))
            return a->id;
    if (const std::optional<DesktopApp> a = m_catalog.findByExecutable(facts.executable))
        return a->id;

    // Nothing installed matches: an id the application gave itself still names it best.
    if (!declared.isEmpty())
        return declared.front();
    return isAcceptableAppId(facts.wmClassClass) ? facts.wmClassClass : QString();
}

QString AppIdResolver::appIdFromCgroup(const QByteArray& procCgroup)
{
    // Lines are "<hierarchy>:<controllers>:<path>"; the app's unit is the innermost one on
    // the path that follows the naming, so walk each path from its end.
    for (const QByteArray& line : procCgroup.split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QList<QByteArray> components = line.mid(second + 1).split('/');
        for (auto it = components.crbegin(); it != components.crend(); ++it) {
            const QString id = appIdFromUnit(*it);
            if (isAcceptableAppId(id))
                return id;
        }
    }
    return {};
}

bool AppIdResolver::isAcceptableAppId(const QString& id)
{
    if (id.isEmpty() || id.startsWith(u'.'))
        return false;
    for (const QChar c : id)
        if (c == u'/' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace velmora
