// Sleeping the thread between updates, one file per platform: the loop
// sleeps until the next of its 60 updates a second is due, so the sleep has
// to end close to the time asked for without spinning.
#pragma once

/// Blocks the thread for [seconds]; returns at once when not positive.
void SleepSeconds(double seconds);
