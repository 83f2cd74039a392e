#pragma once

#include "platform/AppCatalog.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velmora {

// What the application picker shows and has picked, without any widget: the scanned
// applications sorted by name, the search over them, the picks and the texts that follow.
class AppPickerModel final
{
public:
    enum class Body { scanning, list, noMatch, nothingFound };

    explicit AppPickerModel(QSet<QString> alreadySelected = {});

    // The scan's result: sorted by name as a file manager sorts (numbers by value, case
    // ignored), equal names in the order given; scanning ends.
    void setApps(QList<DesktopApp> apps);
    // Back to the start of a new scan: no applications, scanning; picks and search stay.
    void startScan();

    const QList<DesktopApp>& apps() const { return m_apps; }
    bool loading() const { return m_loading; }

    // Filters the list again; the search is used as typed.
    void setSearch(const QString& search);
    QString search() const { return m_search; }
    // The applications whose name or id contains the search, ignoring case; all when it is empty.
    int shownCount() const { return int(m_shown.size()); }
    const DesktopApp& shownApp(int index) const { return m_apps.at(m_shown.at(index)); }
    QList<DesktopApp> filteredApps() const;

    bool isAlreadyIn(const QString& id) const { return m_alreadySelected.contains(id); }
    bool isPicked(const QString& id) const { return m_picked.contains(id); }
    // Picks or unpicks an application; one already on the list is never picked.
    void togglePick(const QString& id);
    int pickedCount() const { return int(m_picked.size()); }
    // The picked applications in the order they are listed (all of them, not only those shown).
    QList<DesktopApp> pickedInDisplayOrder() const;

    Body body() const;
    // "扫描中…" while scanning, else shown / total.
    QString countText() const;
    QString commitTitle() const;
    QString emptyMessage() const;
    QString footerText() const;

    // The sort the picker uses: QCollator, numeric, case-insensitive; stable.
    static void sortByName(QList<DesktopApp>& apps);

private:
    void filter();

    QSet<QString> m_alreadySelected;
    QList<DesktopApp> m_apps;
    bool m_loading = true;
    QString m_search;
    QList<int> m_shown; // positions in m_apps, in order
    QSet<QString> m_picked;
};

} // namespace velmora
