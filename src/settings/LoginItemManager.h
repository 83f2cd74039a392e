#pragma once

#include "platform/AutostartBackend.h"

#include <QObject>
#include <QString>

namespace velmora {

// The start-at-login switch: mirrors the autostart register in `isEnabled` and keeps the text
// of the last problem for the settings page. It reads the register when it is made and each
// time the program becomes active again.
class LoginItemManager final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    // The backend must outlive the manager.
    explicit LoginItemManager(AutostartBackend& backend, QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }
    // Empty when there is no problem to show.
    QString lastError() const { return m_lastError; }
    // Whether the entry points into a build folder (the program runs from one): the settings
    // row then says so in buildFolderNote().
    bool pointsIntoBuildFolder() const { return m_backend.startsFromBuildFolder(); }

    // Re-reads the register. Never clears an earlier error text.
    void refresh();
    // Registers or unregisters. The switch follows the wish at once; on failure it goes back to
    // where it was and the error text is set. Answers whether the change was made.
    bool setEnabled(bool wanted);

    static QString approvalText();
    static QString buildFolderNote();
    static QString registrationErrorText(const AutostartBackend::Failure& failure);

Q_SIGNALS:
    void isEnabledChanged(bool enabled);
    void lastErrorChanged(const QString& text);

private:
    void setIsEnabled(bool enabled);
    void setLastError(const QString& text);

    AutostartBackend& m_backend;
    bool m_isEnabled = false;
    QString m_lastError;
};

} // namespace velmora
