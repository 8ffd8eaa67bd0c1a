// The process's own memory as the system counts it, for the long runs and
// benchmarks that check memory stays flat.
#pragma once

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

/// Private memory of this process outside shared libraries, in kilobytes:
/// the heap, the graphics driver's buffers and textures, the stacks and the
/// program's own pages. Pages of shared libraries are left out, as they grow
/// with every piece of library code first touched and say nothing of leaks.
inline long PrivateMemoryKb() {
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool library = false;
    long total = 0;
    while (std::getline(maps, line)) {
        // A mapping's header starts with its address in lower-case hex; its
        // fields start with a capitalised name.
        if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || (line[0] >= 'a' && line[0] <= 'f'))) {
            std::string::size_type slash = line.find('/');
            library = slash != std::string::npos && line.find(".so", slash) != std::string::npos;
        } else if (!library && (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)) {
            total += std::atol(line.c_str() + 14);
        }
    }
    return total;
}
