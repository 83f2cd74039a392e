#include "settings/AppPickerModel.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace velmora {

AppPickerModel::AppPickerModel(QSet<QString> alreadySelected)
    : m_alreadySelected(std::move(alreadySelected))
{
}

void AppPickerModel::sortByName(QList<DesktopApp>& apps)
{
    // Qt compares plain code points in the C locale, numbers included: take the root order
    // of English there, so "Foo 2" still comes before "Foo 10".
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const DesktopApp& a, const DesktopApp& b) { return collator.compare(a.name, b.name) < 0; });
}

void AppPickerModel::setApps(QList<DesktopApp> apps)
{
    sortByName(apps);
    m_apps = std::move(apps);
    m_loading = false;
    filter();
}

void AppPickerModel::startScan()
{
    m_apps.clear();
    m_shown.clear();
    m_loading = true;
}

void AppPickerModel::setSearch(const QString& search)
{
    m_search = search;
    filter();
}

void AppPickerModel::filter()
{
    m_shown.clear();
    m_shown.reserve(m_apps.size());
    for (int i = 0; i < int(m_apps.size()); ++i) {
        const DesktopApp& app = m_apps.at(i);
        if (m_search.isEmpty() || app.name.contains(m_search, Qt::CaseInsensitive)
            || app.id.contains(m_search, Qt::CaseInsensitive))
            m_shown.append(i);
    }
}

QList<DesktopApp> AppPickerModel::filteredApps() const
{
    QList<DesktopApp> out;
    out.reserve(m_shown.size());
    for (int i : m_shown)
        out.append(m_apps.at(i));
    return out;
}

void AppPickerModel::togglePick(const QString& id)
{
    if (isAlreadyIn(id))
        return;
    if (!m_picked.remove(id))
        m_picked.insert(id);
}

QList<DesktopApp> AppPickerModel::pickedInDisplayOrder() const
{
    QList<DesktopApp> out;
    QSet<QString> taken;
    for (const DesktopApp& app : m_apps)
        if (m_picked.contains(app.id) && !taken.contains(app.id)) {
            taken.insert(app.id);
            out.append(app);
        }
    return out;
}

AppPickerModel::Body AppPickerModel::body() const
{
    if (m_loading)
        return Body::scanning;
    if (!m_shown.isEmpty())
        return Body::list;
    return m_search.isEmpty() ? Body::nothingFound : Body::noMatch;
}

QString AppPickerModel::countText() const
{
    if (m_loading)
        return QStringLiteral("扫描中…");
    return QString::number(m_shown.size()) + QStringLiteral(" / ") + QString::number(m_apps.size());
}

QString AppPickerModel::commitTitle() const
{
    if (m_picked.isEmpty())
        return QStringLiteral("完成添加");
    return QStringLiteral("完成添加 (") + QString::number(m_picked.size()) + u')';
}

QString AppPickerModel::emptyMessage() const
{
    if (!m_search.isEmpty())
        return QStringLiteral("没有匹配「") + m_search + QStringLiteral("」的 App");
    return QStringLiteral("没找到任何已安装的 App");
}

QString AppPickerModel::footerText() const
{
    if (m_picked.isEmpty())
        return QStringLiteral("点击 App 来勾选（可多选）");
    return QStringLiteral("已选 ") + QString::number(m_picked.size()) + QStringLiteral(" 个");
}

} // namespace velmora
