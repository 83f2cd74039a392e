#include "shell/VelmoraApp.h"

#include <QEvent>

namespace velmora {

VelmoraApp::VelmoraApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool VelmoraApp::event(QEvent* event)
{
    if (event->type() == QEvent::Quit)
        Q_EMIT quitStarting();
    return QApplication::event(event);
}

} // namespace velmora
