// The checker's reporting and file reading: its own problems, the lines the
// game's readers print, and text decoded exactly as the game decodes it.
#include "tools/check_data/checker.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// A line of 0 or less is written as 1, so Problem("a.csv", 0, "x") records "a.csv:1: x".
void Checker::Problem(const std::string& path, int line, const std::string& message) {
    problems_.push_back(path + ":" + std::to_string(line > 0 ? line : 1) + ": " + message);
}

// Output still buffered from earlier is flushed before the redirect, so it is not caught as the
// game's words.
void Checker::GameSays(const std::function<void()>& read, bool keep) {
    // The game prints its warnings on standard output; they are caught in a
    // file rather than a pipe, which a long list of lines could fill.
    std::fflush(stdout);
    std::FILE* caught = std::tmpfile();
    // The real standard output is kept so it can be put back after the read. If there is no
    // temporary file or this dup fails, the reader still runs, but what it prints is not kept.
    int saved = caught ? dup(1) : -1;
    if (saved < 0) {
        if (caught) std::fclose(caught);
        read();
        return;
    }
    dup2(fileno(caught), 1);
    read();
    // Flushing before restoring descriptor 1 makes everything the reader printed reach the file
    // instead of leaking to the real output later.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::rewind(caught);
    std::string line;
    // Splits the caught text at '\n' and drops empty lines; the check after the loop keeps a last
    // line that has no newline.
    for (int ch; (ch = std::fgetc(caught)) != EOF;) {
        if (ch != '\n') {
            line.push_back(static_cast<char>(ch));
            continue;
        }
        if (keep && !line.empty()) problems_.push_back(line);
        line.clear();
    }
    if (keep && !line.empty()) problems_.push_back(line);
    std::fclose(caught);
}

void Checker::SortByLine(std::size_t from, const std::string& path) {
    // "path:N: ..." or the game's "path line N: ..."; 0 for a line without one.
    auto lineOf = [&](const std::string& problem) {
        if (problem.compare(0, path.size(), path) != 0) return 0L;
        std::size_t at = path.size();
        if (problem.compare(at, 1, ":") == 0) at += 1;
        else if (problem.compare(at, 6, " line ") == 0) at += 6;
        else return 0L;
        return std::strtol(problem.c_str() + at, nullptr, 10);
    };
    if (from >= problems_.size()) return;
    std::stable_sort(problems_.begin() + static_cast<long>(from), problems_.end(),
                     [&](const std::string& a, const std::string& b) { return lineOf(a) < lineOf(b); });
}

std::optional<String> Checker::ReadText(const std::string& path) {
    if (!IsFile(path)) {
        Problem(path, 1, "missing");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    if (!in) {
        Problem(path, 1, "cannot be read");
        return std::nullopt;
    }
    std::string bytes = whole.str();
    // The byte-order mark is skipped only for these checks; DecodeText still gets every byte.
    std::size_t start = bytes.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
    auto lineOf = [&](std::size_t at) {
        return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n'));
    };
    // The game would read a binary file, or one in another encoding, as
    // text of other characters than the ones written, without a word.
    std::size_t zero = bytes.find('\0', start);
    if (zero != std::string::npos) {
        Problem(path, lineOf(zero), Format("binary data: byte 0x00 at offset %zu; a text file is expected", zero));
        return std::nullopt;
    }
    for (std::size_t i = start; i < bytes.size();) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4; a continuation byte or 0xF8 and above gives 0. Leads 0xC0 and 0xC1 are
        // refused too.
        std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        bool good = n > 0 && i + n <= bytes.size() && !(n == 2 && b < 0xC2);
        // Each following byte must have the form 10xxxxxx.
        for (std::size_t k = 1; good && k < n; ++k) good = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (!good) {
            Problem(path, lineOf(i), Format("not UTF-8 text: byte 0x%02x at offset %zu cannot be read", b, i));
            return std::nullopt;
        }
        i += n;
    }
    return DecodeText(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<Int>(bytes.size()));
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> found;
    std::error_code ec;
    // An error opening or stepping through the folder ends the listing quietly with what was
    // found; the sort makes the order independent of the filesystem.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            IsFile(it->path().string()))
            found.push_back(folder + "/" + name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The first call only measures and uses up args, so the copy feeds the second call. The +1
    // lets vsnprintf write its terminator over the string's own, and a negative size gives an
    // empty string.
    int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}
