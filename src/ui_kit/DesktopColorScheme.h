#pragma once

#include <QObject>

#include <optional>

class QVariant;

namespace velmora {

class PortalSettings;

// Values of the desktop portal's "color-scheme" setting.
enum class ColorScheme { NoPreference = 0, PreferDark = 1, PreferLight = 2 };

// The desktop's light/dark preference, read from the desktop's settings
// ("org.freedesktop.appearance" / "color-scheme"). The value follows the setting's changes;
// until an answer arrives, or when none does, the preference is NoPreference.
class DesktopColorScheme final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ColorScheme colorScheme READ colorScheme NOTIFY colorSchemeChanged)

public:
    explicit DesktopColorScheme(QObject* parent = nullptr);

    // The process-wide instance the kit's colours consult (main thread).
    static DesktopColorScheme& shared();

    ColorScheme colorScheme() const { return m_scheme; }

    // Asks `settings` for the scheme and follows its changes from then on (the first call only;
    // `settings` is not kept, only listened to). Never blocks.
    void follow(PortalSettings& settings);

    // The scheme a setting's value carries; none when the value is no unsigned or signed integer.
    static std::optional<ColorScheme> parse(const QVariant& value);

    void setColorScheme(ColorScheme scheme);

Q_SIGNALS:
    void colorSchemeChanged(velmora::ColorScheme scheme);

private:
    ColorScheme m_scheme = ColorScheme::NoPreference;
    bool m_started = false;
};

} // namespace velmora
