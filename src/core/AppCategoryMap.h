#pragma once

#include "core/PollutionCategory.h"

#include <QHash>
#include <QLatin1StringView>
#include <QString>

#include <span>

namespace velmora {

// One row of a category table: an application id, a host suffix or a keyword.
struct CategoryRow
{
    QLatin1StringView key;
    PollutionCategory category = PollutionCategory::other;
};

// Sorts usage keys (application ids, or "web." followed by a host) into pollution categories
// from three fixed tables: exact application ids, host suffixes and keywords.
namespace AppCategoryMap {

// The entry point for every caller. A null or empty key is other; "web.<host>" goes to
// categoryForHost; then the exact id table (case-insensitive), then the first keyword that
// occurs anywhere in the lower-cased key, else other.
PollutionCategory categoryFor(const QString& usageKey);

// The first host-suffix row that equals the lower-cased host or that ends it after a dot;
// browser when none does (an empty host too).
PollutionCategory categoryForHost(const QString& host);

// The exact id table as looked up: reverse-DNS application ids and Linux desktop-entry ids,
// lower-cased.
const QHash<QString, PollutionCategory>& bundleCategories();

// The tables as written, for inspection.
std::span<const CategoryRow> reverseDnsRows();
std::span<const CategoryRow> linuxDesktopRows();
std::span<const CategoryRow> hostSuffixRows();
std::span<const CategoryRow> keywordRows();

} // namespace AppCategoryMap
} // namespace velmora
