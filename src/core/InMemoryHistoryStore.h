#pragma once

#include "core/SanHistoryStoring.h"

namespace velmora {

// The history kept in memory only: appends add to the end and nothing is ever dropped.
class InMemoryHistoryStore final : public SanHistoryStoring
{
public:
    InMemoryHistoryStore() = default;

    QList<SanReading> loadReadings() const override { return m_readings; }
    void appendReading(const SanReading& reading) override { m_readings.append(reading); }
    QList<AlertEvent> loadAlerts() const override { return m_alerts; }
    void appendAlert(const AlertEvent& alert) override { m_alerts.append(alert); }
    std::optional<double> loadCurrentValue() const override { return m_currentValue; }
    void saveCurrentValue(double value) override { m_currentValue = value; }
    std::optional<double> loadLastActiveDate() const override { return m_lastActiveDate; }
    void saveLastActiveDate(double unixSeconds) override { m_lastActiveDate = unixSeconds; }

private:
    QList<SanReading> m_readings;
    QList<AlertEvent> m_alerts;
    std::optional<double> m_currentValue;
    std::optional<double> m_lastActiveDate;
};

} // namespace velmora
