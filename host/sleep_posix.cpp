// Sleeping on Linux: nanosleep, finished when a signal cuts it short.
#include <time.h>

#include <cerrno>
#include <cmath>

#include "host/sleep.h"

void SleepSeconds(double seconds) {
    if (!(seconds > 0)) return;
    timespec wait;
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    if (wait.tv_nsec > 999999999) wait.tv_nsec = 999999999;
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
}
