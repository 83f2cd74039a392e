#pragma once

#include "settings/detail/SheetWindow.h"

#include <QColor>
#include <QList>
#include <QSet>

#include <functional>

class QLabel;
class QLineEdit;

namespace velmora {

class CapsuleButton;
class SeedHostChip;

// The sheet that adds one website to the monitored list: a typed domain, checked and reduced to
// its bare host, or one of twelve suggested sites. It stores nothing; the presenter decides what
// a host handed to `onAdd` does and closes the sheet. Return in the field submits it while "添加"
// is enabled; Esc cancels from anywhere; each acts once per key press.
class HostInputSheet final : public SheetWindow
{
    Q_OBJECT

public:
    struct SeedHost
    {
        QString host;
        QColor color;
    };

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 500;
    static constexpr int kFocusDelayMs = 150;
    static constexpr double kPlaceholderOpacity = 0.45; // of the secondary text colour

    HostInputSheet(QSet<QString> existing, std::function<void(const QString&)> onAdd, std::function<void()> onCancel,
                   QWidget* parent);

    // The suggested sites, in the order they are shown: twelve different hosts, each already in
    // the form the host normaliser gives.
    static QList<SeedHost> seedHosts();
    // The error shown under the field after a text that is no host.
    static QString invalidHostText();

    // Return in the field and the button "添加": the field's host to onAdd, or the error.
    void submit();

    QLineEdit* field() const { return m_field; }
    CapsuleButton* addButton() const { return m_add; }
    // Empty while no error is shown.
    QString errorText() const;
    QList<SeedHostChip*> chips() const { return m_chips; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBody();
    void refreshAddEnabled();

    QSet<QString> m_existing;
    std::function<void(const QString&)> m_onAdd;
    std::function<void()> m_onCancel;
    QWidget* m_fieldRow = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    CapsuleButton* m_add = nullptr;
    QList<SeedHostChip*> m_chips;
};

} // namespace velmora
