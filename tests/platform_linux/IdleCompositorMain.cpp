// A Wayland compositor for tests that offers only what the idle detector binds: a seat and, unless
// told not to, ext_idle_notifier_v1. It draws nothing and has no input; it sends idled and resumed
// to every idle notification when told so on standard input, and says on standard output what its
// clients asked for.
//
// Usage: velmora_test_idle_compositor <socket name> [--without-notifier]
// The socket is made in $XDG_RUNTIME_DIR. Commands in: "idle", "resume". Lines out: "ready",
// "notifier version=<v>", "notification input=<0|1> timeout=<ms>", "idled <n>", "resumed <n>"
// (n: notifications that changed).
#include "ext-idle-notify-v1-server-protocol.h"

#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Notification
{
    wl_resource* resource = nullptr;
    bool idle = false;
};

struct Compositor
{
    wl_display* display = nullptr;
    std::vector<Notification*> notifications;
    std::string input;
};

void say(const char* format, auto... values)
{
    if constexpr (sizeof...(values) == 0)
        std::fputs(format, stdout);
    else
        std::printf(format, values...);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The seat has no pointer, keyboard or touch to give.
void seatNoDevice(wl_client*, wl_resource* resource, std::uint32_t)
{
    wl_resource_post_error(resource, WL_DISPLAY_ERROR_INVALID_METHOD, "this seat has no input devices");
}
const struct wl_seat_interface kSeat = {&seatNoDevice, &seatNoDevice, &seatNoDevice, nullptr};

void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id)
{
    wl_resource* resource = wl_resource_create(client, &wl_seat_interface, int(std::min(version, 1u)), id);
    if (!resource) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &kSeat, nullptr, nullptr);
    wl_seat_send_capabilities(resource, 0);
}

void destroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

const struct ext_idle_notification_v1_interface kNotification = {&destroyResource};

Compositor* g_compositor = nullptr;

void removeNotification(wl_resource* resource)
{
    auto* n = static_cast<Notification*>(wl_resource_get_user_data(resource));
    auto& list = g_compositor->notifications;
    list.erase(std::remove(list.begin(), list.end(), n), list.end());
    delete n;
}

void makeNotification(wl_client* client, wl_resource* notifier, std::uint32_t id, std::uint32_t timeout,
                      wl_resource* seat, bool inputOnly)
{
    (void)seat;
    wl_resource* resource =
        wl_resource_create(client, &ext_idle_notification_v1_interface, wl_resource_get_version(notifier), id);
    if (!resource) {
        wl_client_post_no_memory(client);
        return;
    }
    auto* n = new Notification{resource, false};
    wl_resource_set_implementation(resource, &kNotification, n, &removeNotification);
    g_compositor->notifications.push_back(n);
    say("notification input=%d timeout=%u", inputOnly ? 1 : 0, timeout);
}

void getIdleNotification(wl_client* client, wl_resource* notifier, std::uint32_t id, std::uint32_t timeout,
                         wl_resource* seat)
{
    makeNotification(client, notifier, id, timeout, seat, false);
}

#ifdef EXT_IDLE_NOTIFIER_V1_GET_INPUT_IDLE_NOTIFICATION_SINCE_VERSION
void getInputIdleNotification(wl_client* client, wl_resource* notifier, std::uint32_t id, std::uint32_t timeout,
                              wl_resource* seat)
{
    makeNotification(client, notifier, id, timeout, seat, true);
}
const struct ext_idle_notifier_v1_interface kNotifier = {&destroyResource, &getIdleNotification,
                                                         &getInputIdleNotification};
#else
const struct ext_idle_notifier_v1_interface kNotifier = {&destroyResource, &getIdleNotification};
#endif

void bindNotifier(wl_client* client, void*, std::uint32_t version, std::uint32_t id)
{
    wl_resource* resource = wl_resource_create(client, &ext_idle_notifier_v1_interface, int(version), id);
    if (!resource) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &kNotifier, nullptr, nullptr);
    say("notifier version=%u", version);
}

void setIdle(bool idle)
{
    int changed = 0;
    for (Notification* n : g_compositor->notifications) {
        if (n->idle == idle)
            continue; // idled twice without resumed between is a protocol error
        n->idle = idle;
        if (idle)
            ext_idle_notification_v1_send_idled(n->resource);
        else
            ext_idle_notification_v1_send_resumed(n->resource);
        ++changed;
    }
    wl_display_flush_clients(g_compositor->display);
    say(idle ? "idled %d" : "resumed %d", changed);
}

int onInput(int fd, std::uint32_t mask, void*)
{
    char buffer[256];
    const ssize_t got = (mask & WL_EVENT_READABLE) ? read(fd, buffer, sizeof buffer) : 0;
    if (got <= 0) {
        wl_display_terminate(g_compositor->display); // the test went away
        return 0;
    }
    g_compositor->input.append(buffer, std::size_t(got));
    for (std::size_t end; (end = g_compositor->input.find('\n')) != std::string::npos;) {
        const std::string line = g_compositor->input.substr(0, end);
        g_compositor->input.erase(0, end + 1);
        if (line == "idle")
            setIdle(true);
        else if (line == "resume")
            setIdle(false);
        else
            say("unknown command %s", line.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmora_test_idle_compositor <socket name> [--without-notifier]\n");
        return 2;
    }
    const bool withNotifier = !(argc > 2 && std::strcmp(argv[2], "--without-notifier") == 0);
    Compositor compositor;
    g_compositor = &compositor;
    compositor.display = wl_display_create();
    if (!compositor.display || wl_display_add_socket(compositor.display, argv[1]) != 0) {
        std::fprintf(stderr, "cannot make the socket %s\n", argv[1]);
        return 1;
    }
    wl_global_create(compositor.display, &wl_seat_interface, 1, nullptr, &bindSeat);
    if (withNotifier)
        wl_global_create(compositor.display, &ext_idle_notifier_v1_interface, ext_idle_notifier_v1_interface.version,
                         nullptr, &bindNotifier);
    wl_event_loop_add_fd(wl_display_get_event_loop(compositor.display), STDIN_FILENO, WL_EVENT_READABLE, &onInput,
                         nullptr);
    say("ready");
    wl_display_run(compositor.display);
    wl_display_destroy_clients(compositor.display);
    wl_display_destroy(compositor.display);
    return 0;
}
