#pragma once

#include "platform/AppCatalog.h"

#include <QAbstractButton>
#include <QIcon>

#include <optional>

namespace velmora {

// One application tile of the picker: its icon (dimmed when it is already on the list), a check
// badge when it is listed or picked, its name on up to two lines, and a tinted rounded frame
// while picked or hovered. A listed application cannot be pressed and ignores the pointer.
class AppPickerCell final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kWidth = 92;
    static constexpr int kHeight = 108; // 100 and 4 above and below

    AppPickerCell(const DesktopApp& app, std::optional<QIcon> icon, bool alreadyIn, QWidget* parent = nullptr);

    const DesktopApp& app() const { return m_app; }
    bool alreadyIn() const { return m_alreadyIn; }
    bool pickedHere() const { return m_pickedHere; }
    void setPickedHere(bool picked);
    bool hovering() const { return m_hovering; }
    // The help text: what a press would do, or the id.
    QString helpText() const;

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    DesktopApp m_app;
    std::optional<QIcon> m_icon;
    bool m_alreadyIn;
    bool m_pickedHere = false;
    bool m_hovering = false;
};

} // namespace velmora
