#pragma once

#include <QWidget>

namespace velmora {

class AppIconCache;

// An application's icon in a square, clipped to a rounded rectangle (radius 0.18 x size), or the
// fallback emoji at 0.85 x size when the application has no icon.
class AppIconView final : public QWidget
{
    Q_OBJECT

public:
    // A size that is not a finite number, or below 0, gives 0; sizes are capped at 1024.
    AppIconView(const QString& appId, const QString& fallbackEmoji, double size, QWidget* parent = nullptr);

    QString appId() const { return m_appId; }
    QString fallbackEmoji() const { return m_fallbackEmoji; }
    double iconSize() const { return m_size; }

    // Tests and special lists may use their own cache; the default is AppIconCache::shared().
    void setCache(AppIconCache* cache);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static double sanitizedSize(double size);
    static double cornerRadius(double size) { return 0.18 * size; }
    static double emojiPixelSize(double size) { return 0.85 * size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_appId;
    QString m_fallbackEmoji;
    double m_size;
    AppIconCache* m_cache = nullptr;
};

} // namespace velmora
