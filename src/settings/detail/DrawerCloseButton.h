#pragma once

#include <QAbstractButton>

namespace velmora {

// The drawer's close button: an "xmark" on a dark purple disc with a thin purple ring.
class DrawerCloseButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DrawerCloseButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
