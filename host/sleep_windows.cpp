// Sleeping on Windows. Sleep() rounds up to the system's timer tick, 15.6 ms
// by default, which would lose every other update at 60 a second: a
// high-resolution waitable timer ends on time where Windows has one, and
// elsewhere the timer resolution is raised to 1 ms for the program's life.
#include <windows.h>
#include <timeapi.h>

#include "host/sleep.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

HANDLE Timer() {
    static HANDLE timer = [] {
        HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (!t) {
            timeBeginPeriod(1);
            t = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        return t;
    }();
    return timer;
}

}  // namespace

void SleepSeconds(double seconds) {
    if (!(seconds > 0)) return;
    HANDLE timer = Timer();
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(seconds * 1e7);  // relative, in 100 ns
    if (due.QuadPart == 0) due.QuadPart = -1;
    if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer, INFINITE);
        return;
    }
    Sleep(static_cast<DWORD>(seconds * 1000 + 0.5));
}
