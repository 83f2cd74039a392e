#pragma once

#include <QWidget>

namespace velmora {

// A symbol image in a widget, drawn in the palette's WindowText colour, so a parent that sets
// that colour (card heads, bar rows) tints it.
class SymbolView final : public QWidget
{
    Q_OBJECT

public:
    explicit SymbolView(const QString& name, double pointSize = 14, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_pointSize;
};

} // namespace velmora
