#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// A Desktop Entry file (".desktop") read with our own rules: groups, keys, localised keys,
// escapes and ';' lists. QSettings would mangle lists, escapes and quotes. The parser is
// lenient (a malformed line is skipped) and bounded, so any byte sequence is safe to feed it.
class DesktopEntry final
{
public:
    static constexpr qsizetype maxFileSize = 1024 * 1024;  // larger files are ignored whole
    static constexpr qsizetype maxLineLength = 64 * 1024;  // longer lines are skipped

    static DesktopEntry parse(QByteArrayView data);
    // Nothing when the file cannot be read or is larger than maxFileSize.
    static std::optional<DesktopEntry> readFile(const QString& path);

    QStringList groups() const;
    bool hasGroup(const QString& group) const;
    bool hasKey(const QString& group, const QString& key) const;

    // The value with the string escapes (\s \n \t \r \\) resolved; empty when absent.
    QString string(const QString& group, const QString& key) const;
    // The best Key[locale] for a POSIX locale name such as "zh_CN.UTF-8@mod", else Key.
    QString localeString(const QString& group, const QString& key, const QString& locale) const;
    // A ';'-separated list; "\;" stands for a ';' inside an element.
    QStringList stringList(const QString& group, const QString& key) const;
    // "true"/"1" or "false"/"0"; nothing for any other value or when absent.
    std::optional<bool> boolean(const QString& group, const QString& key) const;

    // The program of an Exec= value: its first word with the Exec quoting undone.
    static QString execProgram(const QString& exec);

private:
    struct Group
    {
        QString name;
        QHash<QString, QString> rawValues; // key (with any [locale]) -> value as written
    };

    const Group* group(const QString& name) const;
    std::optional<QString> raw(const QString& group, const QString& key) const;

    QList<Group> m_groups;             // in file order
    QHash<QString, qsizetype> m_index; // group name -> position in m_groups
};

} // namespace velmora
