#pragma once

#include "core/SanSettings.h"

#include <QAbstractButton>

namespace velmora {

// One colour choice: a swatch and the colour's name, tinted by the swatch while selected.
class ColorChip final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ColorChip(SanSettings::ThemeColor color, QWidget* parent = nullptr);

    SanSettings::ThemeColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The swatch: the colour's primary red, green and blue at full opacity.
    static QColor swatch(SanSettings::ThemeColor color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont labelFont();

    SanSettings::ThemeColor m_color;
    bool m_selected = false;
};

} // namespace velmora
