// Our own X connection: replies are waited for only as long as the caller allows.
#include "support/ServerGrab.h"
#include "platform/linux/XcbConnection.h"
#include "support/XServerFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace velmora::test {
namespace {

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
using Reply = std::unique_ptr<xcb_get_input_focus_reply_t, FreeDeleter>;

Reply askFocus(const XcbConnection& connection, int timeoutMs)
{
    const unsigned int sequence = xcb_get_input_focus(connection.get()).sequence;
    return Reply(static_cast<xcb_get_input_focus_reply_t*>(connection.waitForReply(sequence, timeoutMs)));
}

// A server that answers gives the reply; one grabbed by another client gives none within the
// bound instead of holding the caller until the grab ends, and the connection then stays usable:
// the reply given up on is not handed to a later request.
TEST(XcbConnectionTest, ReplyWaitIsBoundedAndConnectionStaysUsable)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    XcbConnection connection(x.display());
    ASSERT_TRUE(connection.isUsable());
    EXPECT_TRUE(askFocus(connection, 250));

    {
        ServerGrab grab(x.display());
        const Reply during = askFocus(connection, 250);
        const bool waitedForGrab = grab.released();
        grab.release();
        EXPECT_FALSE(during);
        EXPECT_FALSE(waitedForGrab);
    }

    EXPECT_TRUE(connection.isUsable());
    EXPECT_TRUE(askFocus(connection, 2000));
    EXPECT_TRUE(askFocus(connection, 2000));
}

// A server that went away gives no reply and leaves the connection marked unusable.
TEST(XcbConnectionTest, LostServerGivesNoReply)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    XcbConnection connection(x.display());
    ASSERT_TRUE(connection.isUsable());
    x.stop();
    EXPECT_FALSE(askFocus(connection, 5000));
    EXPECT_FALSE(connection.isUsable());
}

} // namespace
} // namespace velmora::test
