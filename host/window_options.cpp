// Command-line window options and the choice of the window's scale.
#include "host/window_options.h"

#include <cmath>
#include <cstring>

#include "host/frame_fit.h"

namespace {

// A whole number of 1 or more written in plain digits, below a bound that
// no screen comes near (so no overflow either).
bool ParseScale(const char* text, int* scale) {
    if (!text || !*text || std::strlen(text) > 4) return false;
    int value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
    }
    if (value < 1) return false;
    *scale = value;
    return true;
}

}  // namespace

bool ParseWindowOptions(int argc, char** argv, WindowOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg) continue;
        if (std::strcmp(arg, "--fullscreen") == 0) {
            options->fullscreen = true;
            continue;
        }
        const char* value = nullptr;
        if (std::strcmp(arg, "--scale") == 0) value = i + 1 < argc ? argv[++i] : nullptr;
        else if (std::strncmp(arg, "--scale=", 8) == 0) value = arg + 8;
        else continue;
        if (!ParseScale(value, &options->scale)) {
            *error = value ? "--scale takes a whole number of 1 or more, not '" + std::string(value) + "'"
                           : "--scale takes a whole number of 1 or more";
            return false;
        }
    }
    return true;
}

int ChooseScale(const WindowOptions& options, float contentScale, int workWidth, int workHeight, bool* lowered) {
    *lowered = false;
    int wanted = options.scale;
    if (wanted < 1) {
        // Rounded down: a 1.5 monitor keeps pixels whole at 1.
        float monitor = std::isfinite(contentScale) ? std::fmin(contentScale, 64.0f) : 1.0f;
        wanted = monitor >= 1 ? static_cast<int>(monitor) : 1;
    }
    int fits = LargestScale(workWidth, workHeight);
    if (wanted <= fits) return wanted;
    *lowered = options.scale > 0;
    return fits;
}
