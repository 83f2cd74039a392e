#include "core/PollutionCategory.h"

namespace velmora {

QString icon(PollutionCategory category)
{
    switch (category) {
    case PollutionCategory::shortVideo:
        return QStringLiteral("\U0001F3AC");
    case PollutionCategory::socialMedia:
        return QStringLiteral("\U0001F426");
    case PollutionCategory::instantMessage:
        return QStringLiteral("\U0001F4AC");
    case PollutionCategory::news:
        return QStringLiteral("\U0001F4F0");
    case PollutionCategory::browser:
        return QStringLiteral("\U0001F310");
    case PollutionCategory::productivity:
        return QStringLiteral("\U0001F4C4");
    case PollutionCategory::dev:
        return QStringLiteral("\u2328\uFE0F");
    case PollutionCategory::media:
        return QStringLiteral("\U0001F3A7");
    case PollutionCategory::system:
        return QStringLiteral("\u2699\uFE0F");
    case PollutionCategory::other:
        return QStringLiteral("\u2753");
    }
    return {};
}

double weight(PollutionCategory category)
{
    switch (category) {
    case PollutionCategory::shortVideo:
        return 2.6;
    case PollutionCategory::socialMedia:
    case PollutionCategory::instantMessage:
        return 1.8;
    case PollutionCategory::news:
        return 1.5;
    case PollutionCategory::browser:
    case PollutionCategory::media:
        return 1.0;
    case PollutionCategory::productivity:
        return 0.6;
    case PollutionCategory::dev:
    case PollutionCategory::system:
        return 0.0;
    case PollutionCategory::other:
        return 0.8;
    }
    return 0.0;
}

bool isPolluting(PollutionCategory category)
{
    return category != PollutionCategory::dev && category != PollutionCategory::system;
}

} // namespace velmora
