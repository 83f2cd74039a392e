#pragma once

#include "platform/OverlaySurface.h"

#include <QByteArray>

#include <cstring>
#include <memory>
#include <vector>

namespace velmora {

// Keeps what was presented in a pixel buffer of its own.
class FakeOverlaySurface final : public OverlaySurface
{
public:
    quint32 windowNumber() const override { return 4242; }
    void setGeometry(const QRect& devicePixels) override
    {
        if (devicePixels.size() != m_geometry.size()) {
            m_pixels = QByteArray(qsizetype(devicePixels.width()) * devicePixels.height() * 4, '\0');
            m_buffer.reset();
        }
        m_geometry = devicePixels;
    }
    QRect geometry() const override { return m_geometry; }
    void show() override { m_shown = true; }
    void hide() override
    {
        m_shown = false;
        m_buffer.reset();
    }
    void present(const uchar* pixels, qsizetype bytesPerLine, std::span<const QRect> rects) override
    {
        ++m_presents;
        if (m_buffer && pixels == m_buffer.get())
            ++m_presentsInPlace;
        m_lastRects.assign(rects.begin(), rects.end());
        const QRect bounds(QPoint(0, 0), m_geometry.size());
        for (const QRect& r : rects) {
            const QRect c = r.intersected(bounds);
            for (int y = c.top(); y <= c.bottom(); ++y)
                std::memcpy(m_pixels.data() + (qsizetype(y) * bounds.width() + c.left()) * 4,
                            pixels + y * bytesPerLine + c.left() * 4, std::size_t(c.width()) * 4);
        }
    }

    // With `offer`, frames can be drawn into a picture of the surface's own, as into the window
    // system's shared memory; still only what is presented shows.
    void offerFrameBuffer(bool offer) { m_offer = offer; }
    FrameBuffer frameBuffer() override
    {
        if (!m_offer || m_geometry.isEmpty())
            return {};
        const QSize size = m_geometry.size();
        if (!m_buffer) {
            auto bytes = std::make_shared<std::vector<uchar>>(std::size_t(size.width()) * std::size_t(size.height()) * 4, 0);
            m_buffer = std::shared_ptr<uchar>(bytes, bytes->data());
        }
        return {m_buffer, size, qsizetype(size.width()) * 4};
    }

    bool isShown() const { return m_shown; }
    // Frames handed over from the surface's own picture.
    int presentsInPlace() const { return m_presentsInPlace; }
    int presents() const { return m_presents; }
    const std::vector<QRect>& lastRects() const { return m_lastRects; }
    // The premultiplied ARGB value shown at a device pixel.
    quint32 pixel(int x, int y) const
    {
        quint32 value = 0;
        std::memcpy(&value, m_pixels.constData() + (qsizetype(y) * m_geometry.width() + x) * 4, 4);
        return value;
    }

private:
    QRect m_geometry;
    QByteArray m_pixels;
    bool m_shown = false;
    int m_presents = 0;
    bool m_offer = false;
    std::shared_ptr<uchar> m_buffer;
    int m_presentsInPlace = 0;
    std::vector<QRect> m_lastRects;
};

} // namespace velmora
