#pragma once

#include "effects/OverlayWindow.h"

#include <QWidget>

namespace velmora::test {

// Overlay windows that only remember what was asked of them.
class FakeOverlayFactory final : public OverlayWindowFactory
{
public:
    struct Counts
    {
        int created = 0;
        int alive = 0;
        int orderedFront = 0;
        int orderedOut = 0;
    };

    class Window final : public OverlayWindow
    {
    public:
        Window(Counts& counts, quint32 number, const QRect& frame) : m_counts(counts), m_number(number), m_frame(frame)
        {
            ++m_counts.created;
            ++m_counts.alive;
        }
        ~Window() override { --m_counts.alive; }
        void setFrame(const QRect& frame) override { m_frame = frame; }
        QRect frame() const override { return m_frame; }
        void setContent(std::unique_ptr<QWidget> view) override { m_content = std::move(view); }
        QWidget* content() const override { return m_content.get(); }
        void orderFront() override
        {
            ++m_counts.orderedFront;
            m_shown = true;
        }
        void orderOut() override
        {
            ++m_counts.orderedOut;
            m_shown = false;
        }
        quint32 windowNumber() const override { return m_number; }
        bool isShown() const { return m_shown; }

    private:
        Counts& m_counts;
        quint32 m_number;
        QRect m_frame;
        std::unique_ptr<QWidget> m_content;
        bool m_shown = false;
    };

    std::unique_ptr<OverlayWindow> create(const QRect& frame) override
    {
        if (!available)
            return nullptr;
        return std::make_unique<Window>(counts, nextNumber++, frame);
    }
    std::optional<QRect> mainScreenFrame() const override { return screen; }

    Counts counts;
    std::optional<QRect> screen = QRect(0, 0, 1920, 1080);
    quint32 nextNumber = 9000;
    bool available = true;
};

} // namespace velmora::test
