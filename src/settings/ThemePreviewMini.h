#pragma once

#include "settings/ThemePreviewModel.h"

#include <QWidget>

namespace velmora {

// The small picture of one effect theme in a theme card: the page background with the theme's
// sketch over it. The sketch is built when the size changes or the picture is shown again, so
// the random ones look different each time, and only replayed in between.
class ThemePreviewMini final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 70;
    static constexpr double kCornerRadius = 8;

    explicit ThemePreviewMini(SanSettings::ThemeKind theme, PreviewRandom random = systemPreviewRandom(),
                              QWidget* parent = nullptr);

    SanSettings::ThemeKind theme() const { return m_theme; }
    const PreviewDisplayList& displayList() const { return m_shapes; }
    QSize sizeHint() const override { return {160, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    SanSettings::ThemeKind m_theme;
    PreviewRandom m_random;
    PreviewDisplayList m_shapes;
};

} // namespace velmora
