#pragma once

#include <QWidget>

#include <functional>

namespace velmora {

// The main window's frame: a fixed-size top-level window with a taskbar entry. Closing it only
// takes it off the screen, so whatever it shows keeps its state; while the program quits it
// closes for real. With no tray to bring it back from, a close minimises it instead, which
// keeps it on the taskbar.
class MainWindow final : public QWidget
{
    Q_OBJECT

public:
    using TrayProbe = std::function<bool()>;

    // `trayAvailable` is asked at each close; empty means QSystemTrayIcon's own answer.
    explicit MainWindow(TrayProbe trayAvailable = {}, QWidget* parent = nullptr);

    // Replaces what the window shows (first the dossier backdrop). The window takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // From now on a close is accepted, so the application's quit is not cancelled.
    void setQuitting(bool quitting) { m_quitting = quitting; }
    bool isQuitting() const { return m_quitting; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Hands back what only a shown window needs: the native window with its buffer, the
    // painted layers of its pages, and the heap they leave free. All of it comes back at the
    // next show.
    void releaseWhileHidden();

    TrayProbe m_trayAvailable;
    QWidget* m_content = nullptr;
    bool m_quitting = false;
};

} // namespace velmora
