#pragma once

#include <QString>
#include <QUuid>

namespace velmora {

class SanRenderDiagnostics;

// A field's presence on screen as the render diagnostics count it: one identity for the field's
// life, an appearance when shown, a disappearance when hidden and, if it is still shown, when
// the field is destroyed.
class FieldPresence final
{
public:
    FieldPresence(SanRenderDiagnostics& diagnostics, QString tag);
    ~FieldPresence();
    FieldPresence(const FieldPresence&) = delete;
    FieldPresence& operator=(const FieldPresence&) = delete;

    void setShown(bool shown);
    const QUuid& id() const { return m_id; }

private:
    SanRenderDiagnostics& m_diagnostics;
    QString m_tag;
    QUuid m_id = QUuid::createUuid();
    bool m_shown = false;
};

} // namespace velmora
