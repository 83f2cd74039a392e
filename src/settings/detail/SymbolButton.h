#pragma once

#include <QAbstractButton>

#include <functional>

namespace velmora {

// A plain button that is only a symbol (a sheet's close cross, a row's remove disc), in a colour
// resolved for the widget each time it is drawn.
class SymbolButton final : public QAbstractButton
{
    Q_OBJECT

public:
    using ColorFor = std::function<QColor(const QWidget*)>;

    SymbolButton(const QString& symbol, double pointSize, ColorFor color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_pointSize;
    ColorFor m_color;
};

} // namespace velmora
