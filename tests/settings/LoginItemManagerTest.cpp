#include "platform/fake/FakeAutostartBackend.h"
#include "settings/LoginItemManager.h"
#include "support/EventLoopWait.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Status = AutostartBackend::Status;

// The register is read once when the manager is made.
TEST(LoginItemManagerTest, ReadsTheRegisterWhenMade)
{
    for (const auto& [status, enabled] : {std::pair{Status::enabled, true}, std::pair{Status::notRegistered, false},
                                          std::pair{Status::notFound, false}}) {
        FakeAutostartBackend backend;
        backend.setStatus(status);
        const LoginItemManager manager(backend);
        EXPECT_EQ(manager.isEnabled(), enabled);
        EXPECT_TRUE(manager.lastError().isEmpty());
        EXPECT_EQ(backend.statusReads(), 1);
    }
}

// A failure keeps the old state and names the error: our own domain with its code (a minus
// sign kept) and the autostart folder actually used, or why the program's path cannot be
// started; any other domain with its own description.
TEST(LoginItemManagerTest, AFailureKeepsTheOldStateAndNamesTheError)
{
    const QString folder = QStringLiteral("/home/u/.dotfiles/autostart");
    const struct
    {
        AutostartBackend::Failure failure;
        QString text;
    } cases[] = {
        {{AutostartBackend::errorDomain(), 1, QStringLiteral("x"), folder},
         QStringLiteral("无法注册（错误 1）：请检查自启动目录 /home/u/.dotfiles/autostart 是否可写后再试。")},
        {{AutostartBackend::errorDomain(), -42, QStringLiteral("x"), QStringLiteral("/cfg %1/autostart")},
         QStringLiteral("无法注册（错误 -42）：请检查自启动目录 /cfg %1/autostart 是否可写后再试。")},
        {{AutostartBackend::errorDomain(), AutostartBackend::programPathNotLaunchable, QStringLiteral("x"), folder},
         QStringLiteral("无法注册（错误 4）：Velmora 所在路径含有 % 或 \\，桌面无法从自启动项启动它；"
                        "请把它放到不含这两个字符的路径后再试。")},
        {{QStringLiteral("org.example.Other"), 7, QStringLiteral("The disk is on fire."), folder},
         QStringLiteral("The disk is on fire.")},
    };
    for (const auto& c : cases) {
        for (const bool startOn : {false, true}) {
            FakeAutostartBackend backend;
            backend.setStatus(startOn ? Status::enabled : Status::notRegistered);
            LoginItemManager manager(backend);
            QSignalSpy enabledChanges(&manager, &LoginItemManager::isEnabledChanged);
            backend.failNextWith(c.failure);

            EXPECT_FALSE(manager.setEnabled(!startOn));
            EXPECT_EQ(manager.isEnabled(), startOn);
            EXPECT_EQ(manager.lastError(), c.text);
            // The switch followed the wish at once, then sprang back.
            ASSERT_EQ(enabledChanges.size(), 2);
            EXPECT_EQ(enabledChanges[0][0].toBool(), !startOn);
            EXPECT_EQ(enabledChanges[1][0].toBool(), startOn);
        }
    }
}

// A registration that the desktop then wants approved turns the switch off with the approval
// text; an approval given later shows at the next activation while the text stays until the
// switch is used again.
TEST(LoginItemManagerTest, ApprovalTurnsTheSwitchOffUntilGiven)
{
    FakeAutostartBackend backend;
    LoginItemManager manager(backend);
    backend.setStatusAfterRegister(Status::requiresApproval);

    EXPECT_TRUE(manager.setEnabled(true));
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_EQ(manager.lastError(), LoginItemManager::approvalText());

    backend.setStatus(Status::enabled);
    manager.refresh();
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_EQ(manager.lastError(), LoginItemManager::approvalText()) << "a refresh never clears the text";

    backend.setStatusAfterRegister(Status::enabled);
    EXPECT_TRUE(manager.setEnabled(true));
    EXPECT_TRUE(manager.lastError().isEmpty());
}

// Success re-reads the register rather than trusting the wish.
TEST(LoginItemManagerTest, SuccessReadsTheRegisterAgain)
{
    FakeAutostartBackend backend;
    LoginItemManager manager(backend);
    const int reads = backend.statusReads();
    EXPECT_TRUE(manager.setEnabled(true));
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_EQ(backend.statusReads(), reads + 1);
    EXPECT_TRUE(manager.setEnabled(false));
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_EQ(backend.changes(), 2);
}

// Coming back to the program re-reads the register on the next turn: a change made meanwhile in
// the desktop's settings shows without touching the switch. Other state changes read nothing.
TEST(LoginItemManagerTest, BecomingActiveReadsTheRegisterAgain)
{
    FakeAutostartBackend backend;
    LoginItemManager manager(backend);
    ASSERT_FALSE(manager.isEnabled());
    backend.setStatus(Status::enabled);

    // The offscreen platform cannot be switched away from, so the desktop's notice is sent by hand.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_EQ(backend.statusReads(), 1);

    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(manager.isEnabled()) << "the refresh waits for the next turn";
    EXPECT_TRUE(test::waitUntil([&] { return manager.isEnabled(); }));
    EXPECT_EQ(backend.statusReads(), 2);
}

} // namespace
} // namespace velmora
