#include "ui_kit/DossierStyle.h"

#include "ui_kit/Appearance.h"
#include "ui_kit/DossierControlsStyle.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/V3Palette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QSlider>
#include <QToolTip>
#include <QWidget>

namespace velmora::DossierStyle {

namespace {

constexpr char kStyledRoot[] = "velmoraDossierControls";

QColor opaque(QColor c)
{
    c.setAlpha(255);
    return c;
}

bool isControl(const QObject* o)
{
    return qobject_cast<const QScrollBar*>(o) || qobject_cast<const QSlider*>(o);
}

// Gives the dossier style to every scroll bar and slider inside a styled window as it is polished
// (before it is first shown), also to those made later: rows rebuilt, sheets opened. A widget's
// own style reaches none of its children, hence one watcher on the application's events.
class ControlsAdopter final : public QObject
{
public:
    static ControlsAdopter& instance()
    {
        static ControlsAdopter* adopter = [] {
            auto* a = new ControlsAdopter;
            QCoreApplication::instance()->installEventFilter(a);
            return a;
        }();
        return *adopter;
    }

    void adopt(QWidget* root)
    {
        root->setProperty(kStyledRoot, true);
        // One palette and one look serve every tooltip of the program: the card colours of these
        // windows.
        QToolTip::setPalette(tooltipPalette());
        giveAll(root);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A control is polished before it is first shown; a part built on its own (polished
        // there) and then placed into a styled window brings its controls along.
        if (event->type() == QEvent::Polish && isControl(watched)) {
            auto* w = static_cast<QWidget*>(watched);
            if (insideStyledRoot(w))
                give(w);
        } else if (event->type() == QEvent::Polish && watched->inherits("QTipLabel")) {
            // A tooltip is a window of its own, made for no widget in particular: like its
            // palette, its look is the program's.
            give(static_cast<QWidget*>(watched));
        } else if (event->type() == QEvent::ParentChange && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->parentWidget() && insideStyledRoot(w))
                giveAll(w);
        }
        return false;
    }

private:
    ControlsAdopter()
        : QObject(QCoreApplication::instance())
        , m_style(new DossierControlsStyle)
    {
        m_style->setParent(this); // lives as long as the application, after every window
    }

    static bool insideStyledRoot(const QWidget* w)
    {
        for (; w; w = w->parentWidget())
            if (w->property(kStyledRoot).toBool())
                return true;
        return false;
    }

    void give(QWidget* w)
    {
        if (w->style() != m_style)
            w->setStyle(m_style);
    }

    // `w` and every control inside it.
    void giveAll(QWidget* w)
    {
        if (isControl(w))
            give(w);
        for (QWidget* child : w->findChildren<QWidget*>())
            if (isControl(child))
                give(child);
    }

    static QPalette tooltipPalette()
    {
        QPalette p = QToolTip::palette();
        const QPalette dark = darkPalette();
        for (const QPalette::ColorRole role : {QPalette::ToolTipBase, QPalette::ToolTipText})
            p.setColor(role, dark.color(role));
        return p;
    }

    DossierControlsStyle* m_style;
};

} // namespace

QPalette darkPalette()
{
    QPalette p;
    const QColor text = SanPalette::textPrimary().resolve(Appearance::Dark);
    const QColor muted = SanPalette::textSecondary().resolve(Appearance::Dark);
    const QColor surface = SanPalette::surface().resolve(Appearance::Dark);
    p.setColor(QPalette::Window, V3Palette::bg1());
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, SanPalette::background().resolve(Appearance::Dark));
    p.setColor(QPalette::AlternateBase, surface);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::ToolTipBase, opaque(V3Palette::cardMid()));
    p.setColor(QPalette::ToolTipText, V3Palette::ink());
    p.setColor(QPalette::Light, SanPalette::border().resolve(Appearance::Dark));
    p.setColor(QPalette::Mid, SanPalette::border().resolve(Appearance::Dark));
    p.setColor(QPalette::Dark, V3Palette::bgVoid());
    p.setColor(QPalette::Highlight, SanPalette::stable());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    p.setColor(QPalette::Disabled, QPalette::Text, muted);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    return p;
}

void applyControls(QWidget* root)
{
    ControlsAdopter::instance().adopt(root);
}

} // namespace velmora::DossierStyle
