#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <optional>


class QVariant;

namespace velmora {

// Values of the desktop portal's "color-scheme" setting.
enum class ColorScheme { NoPreference = 0, PreferDark = 1, PreferLight = 2 };

// The desktop's light/dark preference, read through the desktop portal
// (org.freedesktop.portal.Settings, "org.freedesktop.appearance" / "color-scheme").
// Reads are asynchronous and the value follows SettingChanged; until an answer arrives,
// or when no portal answers, the preference is NoPreference.
class DesktopColorScheme final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ColorScheme colorScheme READ colorScheme NOTIFY colorSchemeChanged)

public:
    explicit DesktopColorScheme(QObject* parent = nullptr);

    // The process-wide instance the kit's colours consult (main thread).
    static DesktopColorScheme& shared();

    ColorScheme colorScheme() const { return m_scheme; }

    // Asks the portal on that bus and listens for changes. Never blocks.
    void start(const QDBusConnection& bus);

    // The scheme a portal value carries, however deeply it is wrapped in variants; none when
    // the value is no unsigned or signed integer.
    static std::optional<ColorScheme> parse(const QVariant& value);

    void setColorScheme(ColorScheme scheme);

Q_SIGNALS:
    void colorSchemeChanged(velmora::ColorScheme scheme);

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    ColorScheme m_scheme = ColorScheme::NoPreference;
    bool m_started = false;
};

} // namespace velmora
