// The studio from exec to its main window on the screen, against a bare Qt
// window of the same size started the same way, on an X server of the
// bench's own (Xvfb), each run with a fresh home folder. A window counts as
// on the screen when the server maps a top-level window of 1024 x 738.
// Fastest of seven runs each.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

constexpr int kRuns = 7;
constexpr int kWidth = 1024;
constexpr int kHeight = 738;
std::string g_display;

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& args, const QString& home)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    if (!home.isEmpty()) {
        const std::string h = home.toStdString();
        setenv("HOME", h.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (h + "/.cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
        // A runtime folder of its own, as a fresh login has: no other studio holds its lock.
        mkdir((h + "/runtime").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (h + "/runtime").c_str(), 1);
    }
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
}

void Stop(pid_t child, int signal = SIGKILL)
{
    kill(child, signal);
    waitpid(child, nullptr, 0);
}

// Starts the Xvfb of the bench on the first free display from :93; true once it takes connections.
bool StartServer(pid_t& server)
{
    int number = 93;
    char lock[32];
    for (;; ++number) {
        std::snprintf(lock, sizeof lock, "/tmp/.X%d-lock", number);
        if (access(lock, F_OK) != 0)
            break;
    }
    char display[16];
    std::snprintf(display, sizeof display, ":%d", number);
    g_display = display;
    server = Spawn({"/usr/bin/Xvfb", g_display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, QString());
    for (int i = 0; i < 100; ++i) {
        xcb_connection_t* c = xcb_connect(g_display.c_str(), nullptr);
        const bool up = !xcb_connection_has_error(c);
        xcb_disconnect(c);
        if (up)
            return true;
        usleep(50000);
    }
    return false;
}

// Seconds from the start of program to the map of its 1024 x 738 window; -1 on failure.
double TimeToWindow(const std::vector<std::string>& program)
{
    xcb_connection_t* c = xcb_connect(g_display.c_str(), nullptr);
    if (xcb_connection_has_error(c))
        return -1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    QTemporaryDir home;
    const Clock::time_point start = Clock::now();
    const pid_t child = Spawn(program, home.path());
    double seconds = -1;
    while (seconds < 0 && std::chrono::duration<double>(Clock::now() - start).count() < 30) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            usleep(500);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr);
            if (g && g->width == kWidth && g->height == kHeight)
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            free(g);
        }
        free(event);
    }
    Stop(child);
    xcb_disconnect(c);
    return seconds;
}

// A run that shows no window (a loaded machine) is told and tried again, up to as many times again.
double Fastest(const std::vector<std::string>& program)
{
    double best = -1;
    for (int runs = 0, tries = 0; runs < kRuns && tries < 2 * kRuns; ++tries) {
        const double s = TimeToWindow(program);
        if (s < 0) {
            std::fprintf(stderr, "%s: no window within 30 s\n", program[0].c_str());
            continue;
        }
        ++runs;
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

// The reference: a bare frameless window of the studio's size.
int BareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(kWidth, kHeight);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare-window")
        return BareWindow(argc, argv);
    pid_t server = 0;
    if (!StartServer(server)) {
        std::fprintf(stderr, "cannot start Xvfb on %s\n", g_display.c_str());
        Stop(server, SIGTERM);
        return 1;
    }
    setenv("DISPLAY", g_display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const double bare = Fastest({argv[0], "--bare-window"});
    const double studio = Fastest({KIV_STUDIO_PROGRAM});
    Stop(server, SIGTERM);
    if (bare <= 0 || studio <= 0) {
        std::fprintf(stderr, "a window did not show\n");
        return 1;
    }
    std::printf("bare Qt window %.3f s, studio %.3f s (fastest of %d, fresh home folder)\n", bare, studio, kRuns);
    std::printf("studio start to its window / bare Qt window: %.2f (goal 1.5 or less)\n", studio / bare);
    return 0;
}
