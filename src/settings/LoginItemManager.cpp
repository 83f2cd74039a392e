#include "settings/LoginItemManager.h"

#include <QGuiApplication>

namespace velmora {

LoginItemManager::LoginItemManager(AutostartBackend& backend, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
{
    refresh();
    // A change made meanwhile in the desktop's own settings shows when the user comes back.
    // Queued: the activation is handled on the next turn, never inside the state change.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(
            app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    refresh();
            },
            Qt::QueuedConnection);
    }
}

void LoginItemManager::refresh()
{
    switch (m_backend.status()) {
    case AutostartBackend::Status::enabled:
        setIsEnabled(true);
        break;
    case AutostartBackend::Status::requiresApproval:
        setIsEnabled(false);
        setLastError(approvalText());
        break;
    case AutostartBackend::Status::notRegistered:
    case AutostartBackend::Status::notFound:
        setIsEnabled(false);
        break;
    }
}

bool LoginItemManager::setEnabled(bool wanted)
{
    const bool before = m_isEnabled;
    setIsEnabled(wanted);
    setLastError({});
    const std::optional<AutostartBackend::Failure> failure =
        wanted ? m_backend.registerItem() : m_backend.unregisterItem();
    if (!failure) {
        refresh();
        return true;
    }
    setIsEnabled(before);
    setLastError(registrationErrorText(*failure));
    return false;
}

QString LoginItemManager::approvalText()
{
    return QStringLiteral("需要在桌面的「自启动应用」设置中允许 Velmora 自启动。");
}

QString LoginItemManager::buildFolderNote()
{
    return QStringLiteral("从构建目录运行：自启动项指向构建目录，清理或移动后失效");
}

QString LoginItemManager::registrationErrorText(const AutostartBackend::Failure& failure)
{
    if (failure.domain != AutostartBackend::errorDomain())
        return failure.description;
    if (failure.code == AutostartBackend::programPathNotLaunchable) {
        return QStringLiteral("无法注册（错误 %1）：Velmora 所在路径含有 % 或 \\，桌面无法从自启动项启动它；"
                              "请把它放到不含这两个字符的路径后再试。")
            .arg(failure.code);
    }
    return QStringLiteral("无法注册（错误 %1）：请检查自启动目录 %2 是否可写后再试。")
        .arg(QString::number(failure.code), failure.folder);
}

void LoginItemManager::setIsEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    Q_EMIT isEnabledChanged(enabled);
}

void LoginItemManager::setLastError(const QString& text)
{
    if (text == m_lastError)
        return;
    m_lastError = text;
    Q_EMIT lastErrorChanged(text);
}

} // namespace velmora
