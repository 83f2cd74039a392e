#pragma once

#include "ui_kit/SanButtonStyle.h"

#include <QAbstractButton>

namespace velmora {

// A push button drawn with SanButtonStyle.
class SanButton final : public QAbstractButton
{
    Q_OBJECT

public:
    SanButton(const QString& text, SanButtonStyle::Variant variant, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SanButtonStyle m_style;
};

} // namespace velmora
