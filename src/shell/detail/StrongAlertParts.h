#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace velmora::detail {

// The alert's 140 pt icon block: the program's "appicon" artwork on a 110 pt rounded tile, or
// a gradient tile with the warning-eye symbol when the artwork is missing. The soft glow
// behind it belongs to the card's background layer.
class AlertIconBlock final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kFrame = 140;
    static constexpr double kTile = 110;
    static constexpr double kCornerRadius = 24;

    explicit AlertIconBlock(const QString& artworkName, QWidget* parent = nullptr);
    bool hasArtwork() const { return m_hasArtwork; }
    QSize sizeHint() const override { return {int(kFrame), int(kFrame)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_artworkName;
    bool m_hasArtwork;
};

// "当前 SAN" and the big SAN number side by side on one baseline, centred.
class SanReadout final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kSpacing = 8;

    explicit SanReadout(QWidget* parent = nullptr);
    void setValue(const QString& number, const QColor& tint);
    QString number() const { return m_number; }
    QColor tint() const { return m_tint; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_number;
    QColor m_tint;
};

// Plain text (it may name another program) wrapped, centred, with extra line spacing; as tall
// as the text needs, never truncated.
class CenteredTextView final : public QWidget
{
    Q_OBJECT

public:
    CenteredTextView(const QFont& font, const QColor& color, double lineSpacing, double sideInset,
                     QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    double m_lineSpacing;
    double m_sideInset;
};

} // namespace velmora::detail
