#include "platform/linux/DesktopEntry.h"

#include "platform/BoundedFile.h"

namespace velmora {

namespace {

QByteArrayView trimmedBytes(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v = v.chopped(1);
    return v;
}

bool isValidGroupName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '[' || c == ']')
            return false;
    }
    return true;
}

// Resolves the string escapes; in a list element also "\;". An unknown escape stays as written.
QString unescape(QStringView raw, bool inList)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\' || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const QChar n = raw[++i];
        switch (n.unicode()) {
        case u's': out.append(u' '); break;
        case u'n': out.append(u'\n'); break;
        case u't': out.append(u'\t'); break;
        case u'r': out.append(u'\r'); break;
        case u'\\': out.append(u'\\'); break;
        case u';':
            if (inList)
                out.append(u';');
            else
                out.append(QStringLiteral("\\;"));
            break;
        default:
            out.append(u'\\');
            out.append(n);
        }
    }
    return out;
}

// "%%" in an Exec value stands for one literal '%'.
bool isDoubledPercent(const QString& exec, qsizetype i)
{
    return exec[i] == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%';
}

// "lang_COUNTRY.ENCODING@MODIFIER" -> the suffixes to try, best first.
QStringList localeCandidates(const QString& locale)
{
    QString rest = locale;
    QString modifier;
    if (const qsizetype at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0)
        rest.truncate(dot);
    QString lang = rest;
    QString country;
    if (const qsizetype us = rest.indexOf(u'_'); us >= 0) {
        lang = rest.left(us);
        country = rest.mid(us + 1);
    }
    if (lang.isEmpty() || lang == QLatin1String("C") || lang == QLatin1String("POSIX"))
        return {};
    QStringList out;
    if (!country.isEmpty() && !modifier.isEmpty())
        out << lang + u'_' + country + u'@' + modifier;
    if (!country.isEmpty())
        out << lang + u'_' + country;
    if (!modifier.isEmpty())
        out << lang + u'@' + modifier;
    out << lang;
    return out;
}

} // namespace

DesktopEntry DesktopEntry::parse(QByteArrayView data)
{
    DesktopEntry entry;
    if (data.size() > maxFileSize)
        return entry;
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);

    Group* current = nullptr;
    while (!data.isEmpty()) {
        const qsizetype nl = data.indexOf('\n');
        const QByteArrayView line = nl < 0 ? data : data.first(nl);
        data = nl < 0 ? QByteArrayView() : data.sliced(nl + 1);
        if (line.size() > maxLineLength)
            continue;

        const QByteArrayView t = trimmedBytes(line);
        if (t.isEmpty() || t.front() == '#')
            continue;
        if (t.front() == '[') {
            // A malformed header ends the current group: its keys would otherwise land in the
            // group before it.
            current = nullptr;
            if (t.back() != ']')
                continue;
            const QByteArrayView name = t.sliced(1, t.size() - 2);
            if (!isValidGroupName(name))
                continue;
            // A repeated group continues the first one. The pointer stays valid until the next
            // header, the only place that appends.
            const QString groupName = QString::fromUtf8(name);
            auto it = entry.m_index.constFind(groupName);
            if (it == entry.m_index.constEnd()) {
                it = entry.m_index.insert(groupName, entry.m_groups.size());
                entry.m_groups.append(Group{groupName, {}});
            }
            current = &entry.m_groups[*it];
            continue;
        }
        const qsizetype eq = t.indexOf('=');
        if (!current || eq <= 0)
            continue;
        const QByteArrayView key = trimmedBytes(t.first(eq));
        if (key.isEmpty())
            continue;
        // Blanks around '=' and at the end of the line are dropped; "\s" keeps a space.
        // A repeated key replaces the earlier value.
        current->rawValues.insert(QString::fromUtf8(key), QString::fromUtf8(trimmedBytes(t.sliced(eq + 1))));
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::readFile(const QString& path)
{
    // A FIFO or device put where an entry was listed would block or have effects of its own:
    // only a regular file within the bound is read.
    const std::optional<QByteArray> data = readBoundedFile(path, maxFileSize);
    if (!data)
        return std::nullopt;
    return parse(*data);
}

QStringList DesktopEntry::groups() const
{
    QStringList out;
    for (const Group& g : m_groups)
        out << g.name;
    return out;
}

bool DesktopEntry::hasGroup(const QString& name) const
{
    return group(name) != nullptr;
}

bool DesktopEntry::hasKey(const QString& groupName, const QString& key) const
{
    return raw(groupName, key).has_value();
}

QString DesktopEntry::string(const QString& groupName, const QString& key) const
{
    const std::optional<QString> v = raw(groupName, key);
    return v ? unescape(*v, false) : QString();
}

QString DesktopEntry::localeString(const QString& groupName, const QString& key, const QString& locale) const
{
    for (const QString& suffix : localeCandidates(locale)) {
        if (const std::optional<QString> v = raw(groupName, key + u'[' + suffix + u']'))
            return unescape(*v, false);
    }
    return string(groupName, key);
}

QStringList DesktopEntry::stringList(const QString& groupName, const QString& key) const
{
    const std::optional<QString> v = raw(groupName, key);
    if (!v || v->isEmpty())
        return {};
    QStringList out;
    QString element;
    const QString& s = *v;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\') {
            ++i; // the escaped character never separates
            continue;
        }
        if (s[i] == u';') {
            out << unescape(QStringView(s).sliced(start, i - start), true);
            start = i + 1;
        }
    }
    // A final ';' is optional and adds no empty element.
    if (start < s.size())
        out << unescape(QStringView(s).sliced(start), true);
    return out;
}

std::optional<bool> DesktopEntry::boolean(const QString& groupName, const QString& key) const
{
    const std::optional<QString> v = raw(groupName, key);
    if (!v)
        return std::nullopt;
    if (*v == QLatin1String("true") || *v == QLatin1String("1"))
        return true;
    if (*v == QLatin1String("false") || *v == QLatin1String("0"))
        return false;
    return std::nullopt;
}

QString DesktopEntry::execProgram(const QString& exec)
{
    qsizetype i = 0;
    while (i < exec.size() && (exec[i] == u' ' || exec[i] == u'\t'))
        ++i;
    QString program;
    if (i < exec.size() && exec[i] == u'"') {
        // Inside quotes a backslash escapes the next character ("\"", "\`", "\$", "\\").
        for (++i; i < exec.size() && exec[i] != u'"'; ++i) {
            if ((exec[i] == u'\\' || isDoubledPercent(exec, i)) && i + 1 < exec.size())
                ++i;
            program.append(exec[i]);
        }
        if (i >= exec.size())
            return {}; // an unterminated quote makes the whole Exec invalid
        return program;
    }
    for (; i < exec.size() && exec[i] != u' ' && exec[i] != u'\t'; ++i) {
        if (isDoubledPercent(exec, i))
            ++i;
        program.append(exec[i]);
    }
    return program;
}

const DesktopEntry::Group* DesktopEntry::group(const QString& name) const
{
    const auto it = m_index.constFind(name);
    return it == m_index.constEnd() ? nullptr : &m_groups[*it];
}

std::optional<QString> DesktopEntry::raw(const QString& groupName, const QString& key) const
{
    const Group* g = group(groupName);
    if (!g)
        return std::nullopt;
    const auto it = g->rawValues.constFind(key);
    if (it == g->rawValues.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace velmora
