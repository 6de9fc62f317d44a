// What a user sees of a screensaver on an X display, timed from outside the program:
// launches the command, then reports the time from exec to the first scene pixel, the
// program's CPU use and the intervals between frames as the server receives them
// (damage to the root window) over a measured period, and, after a synthetic key press
// (XTEST), the time until the scene has left the screen and until the process has
// ended. Built and run by tools/measure-linux and tools/measure-wine on a private
// display whose root is black (Xvfb -br), which is how "no scene" shows: the sky is
// never black.
//
// Usage: screen_probe SETTLE_S MEASURE_S COMMAND [ARGUMENT...]
// It prints "measuring" and "measured" around the measured period, so that a script
// can take its own figures over the same period, and presses the key only once a line
// (or the end) has come on its standard input; with SCREEN_PROBE_END_BY_SIGNAL set it
// sends SIGTERM instead, as a screensaver daemon ends its display program.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

double now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The program's user and system time so far, in clock ticks (all its threads).
long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after it are counted from its ')'.
  const std::size_t end_of_name = text.rfind(')');
  if (end_of_name == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::size_t at = end_of_name + 2;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    fields.push_back(text.substr(at, space - at));
    if (space == std::string::npos) break;
    at = space + 1;
  }
  // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
  if (fields.size() < 13) return 0;
  return std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
}

struct SampledScreen {
  Display* display;
  Window root;
  std::array<std::array<int, 2>, 5> points;
};

// Some of the sampled pixels are not black: a scene is on the screen.
bool scene_shown(const SampledScreen& screen) {
  for (const auto& point : screen.points) {
    XImage* image =
        XGetImage(screen.display, screen.root, point[0], point[1], 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) continue;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if (pixel != 0) return true;
  }
  return false;
}

double percentile(const std::vector<double>& sorted, double fraction) {
  // Nearest rank.
  const auto rank =
      static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// Reads every damage report that has arrived, calling record(time) for each frame: the
// reports of one frame (several rectangles, or a copy made in pieces) arrive together,
// so a report within GROUP_MS of the previous one belongs to the same frame.
template <typename Record>
void drain_damage(Display* display, int damage_event, double& last_report_ms, Record record) {
  constexpr double GROUP_MS = 2.0;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != damage_event + XDamageNotify) continue;
    const double at_ms = now_ms();
    if (at_ms - last_report_ms > GROUP_MS) record(at_ms);
    last_report_ms = at_ms;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: screen_probe SETTLE_S MEASURE_S COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const double settle_ms = std::atof(argv[1]) * 1e3;
  const double measure_ms = std::atof(argv[2]) * 1e3;
  Display* display = XOpenDisplay(nullptr);
  int damage_event = 0;
  int damage_error = 0;
  int xtest_event = 0;
  int xtest_error = 0;
  int major = 0;
  int minor = 0;
  if (display == nullptr || !XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    std::fprintf(stderr, "screen_probe: no display with DAMAGE and XTEST\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  SampledScreen screen{display, root, {}};
  const double fractions[5][2] = {
      {0.5, 0.5}, {0.05, 0.09}, {0.94, 0.83}, {0.94, 0.09}, {0.05, 0.83}};
  for (int i = 0; i < 5; ++i) {
    screen.points[i] = {static_cast<int>(fractions[i][0] * width),
                        static_cast<int>(fractions[i][1] * height)};
  }
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);

  const double start_ms = now_ms();
  const pid_t pid = fork();
  if (pid == 0) {
    // The probe's own input is the go for the key press, not the program's.
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  double first_frame_ms = -1;
  while (now_ms() - start_ms < 30000) {
    if (scene_shown(screen)) {
      first_frame_ms = now_ms() - start_ms;
      break;
    }
    usleep(1000);
  }
  std::printf("pid %d\n", pid);
  if (first_frame_ms < 0) {
    std::printf("first scene frame: never\n");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 1;
  }
  std::printf("first scene frame: %.1f ms after exec\n", first_frame_ms);
  std::fflush(stdout);

  // The start settles; what it damaged is read and forgotten.
  double last_report_ms = 0;
  const double settled_ms = now_ms() + settle_ms;
  while (now_ms() < settled_ms) {
    drain_damage(display, damage_event, last_report_ms, [](double) {});
    usleep(5000);
  }
  std::vector<double> frame_ms;
  std::printf("measuring\n");
  std::fflush(stdout);
  const long start_ticks = cpu_ticks(pid);
  const double measure_start_ms = now_ms();
  const int connection = ConnectionNumber(display);
  while (now_ms() - measure_start_ms < measure_ms) {
    drain_damage(display, damage_event, last_report_ms,
                 [&](double at_ms) { frame_ms.push_back(at_ms); });
    pollfd readable{connection, POLLIN, 0};
    poll(&readable, 1, 1);
  }
  const double measured_s = (now_ms() - measure_start_ms) / 1e3;
  const long ticks = cpu_ticks(pid) - start_ticks;
  std::printf("measured\n");
  std::printf(
      "CPU over %.1f s: %.1f %% of one core\n", measured_s,
      100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / measured_s);
  std::vector<double> intervals;
  for (std::size_t i = 1; i < frame_ms.size(); ++i) {
    intervals.push_back(frame_ms[i] - frame_ms[i - 1]);
  }
  if (intervals.size() >= 2) {
    std::sort(intervals.begin(), intervals.end());
    std::printf(
        "frames at the server: %.1f per second, interval 50th %.2f ms, 95th %.2f ms, 99th %.2f "
        "ms, longest %.2f ms (%zu intervals)\n",
        static_cast<double>(frame_ms.size()) / measured_s, percentile(intervals, 0.50),
        percentile(intervals, 0.95), percentile(intervals, 0.99), intervals.back(),
        intervals.size());
  }
  std::fflush(stdout);
  char go[16];
  (void)std::fgets(go, sizeof go, stdin);

  // A key press, as a user would give it; its release comes once the program has ended.
  // A display program leaves input to its daemon, which ends it with SIGTERM instead.
  const bool by_signal = std::getenv("SCREEN_PROBE_END_BY_SIGNAL") != nullptr;
  const char* ending = by_signal ? "SIGTERM" : "a key press";
  const KeyCode space = XKeysymToKeycode(display, XK_space);
  if (by_signal) {
    kill(pid, SIGTERM);
  } else {
    XTestFakeKeyEvent(display, space, True, CurrentTime);
    XFlush(display);
  }
  const double key_ms = now_ms();
  double off_ms = -1;
  double end_ms = -1;
  int status = 0;
  // What a display program drew stays in its daemon's window (here the root) after it
  // has ended: only its end is timed.
  while (now_ms() - key_ms < 10000 && ((off_ms < 0 && !by_signal) || end_ms < 0)) {
    if (off_ms < 0 && !by_signal && !scene_shown(screen)) off_ms = now_ms() - key_ms;
    if (end_ms < 0 && waitpid(pid, &status, WNOHANG) == pid) end_ms = now_ms() - key_ms;
    usleep(500);
  }
  if (!by_signal) {
    XTestFakeKeyEvent(display, space, False, CurrentTime);
    XFlush(display);
  }
  if (!by_signal && off_ms < 0) {
    std::printf("scene off the screen after %s: not within 10 s\n", ending);
  } else if (!by_signal) {
    std::printf("scene off the screen after %s: %.1f ms\n", ending, off_ms);
  }
  if (end_ms < 0) {
    std::printf("process ended after %s: not within 10 s\n", ending);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 1;
  }
  std::printf("process ended after %s: %.1f ms (exit status %d)\n", ending, end_ms,
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  XCloseDisplay(display);
  return 0;
}
