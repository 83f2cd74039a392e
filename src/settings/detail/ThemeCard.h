#pragma once

#include "settings/ThemePreviewModel.h"

#include <QAbstractButton>

class QLabel;

namespace velmora {

class SymbolView;
class ThemePreviewMini;

// One card of the theme grid: the theme's preview above its name, with a check mark and a
// strong outline while it is the selected theme. A press selects it.
class ThemeCard final : public QAbstractButton
{
    Q_OBJECT

public:
    ThemeCard(SanSettings::ThemeKind theme, const PreviewRandom& random, QWidget* parent = nullptr);

    SanSettings::ThemeKind theme() const { return m_theme; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    ThemePreviewMini* preview() const { return m_preview; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    SanSettings::ThemeKind m_theme;
    bool m_selected = false;
    ThemePreviewMini* m_preview;
    QLabel* m_name;
    SymbolView* m_check;
};

} // namespace velmora
