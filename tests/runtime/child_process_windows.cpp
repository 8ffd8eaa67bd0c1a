// Child processes on Windows: CreateProcess with pipes on the standard
// streams, read by one thread each. The exit code is reported as a POSIX
// shell sees it (its low byte, so -1 reads 255), and the C library's CR LF
// line ends as LF, so the tests compare the same text on both systems.
#include <windows.h>

#include <thread>

#include "child_process.h"

namespace {

std::string ReadAll(HANDLE pipe) {
    std::string text;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) text.append(buf, n);
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf.push_back(text[i]);
    return lf;
}

std::string Quoted(const std::string& arg) { return "\"" + arg + "\""; }

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::string& input,
                     const std::function<std::string(const std::string&)>& on_first_line) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
    if (!CreatePipe(&in_read, &in_write, &inherit, 0) || !CreatePipe(&out_read, &out_write, &inherit, 0) ||
        !CreatePipe(&err_read, &err_write, &inherit, 0))
        std::abort();
    for (HANDLE own : {in_write, out_read, err_read}) SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);

    std::string command;
    for (const std::string& a : argv) command += (command.empty() ? "" : " ") + Quoted(a);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in_read;
    start.hStdOutput = out_write;
    start.hStdError = err_write;
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child))
        std::abort();
    for (HANDLE theirs : {in_read, out_write, err_write}) CloseHandle(theirs);

    ChildResult result;
    std::thread err_reader([&] { result.err = ReadAll(err_read); });
    auto send = [&](const std::string& text) {
        DWORD n = 0;
        if (!text.empty()) WriteFile(in_write, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
        CloseHandle(in_write);
    };
    if (on_first_line) {
        // Read byte by byte up to the first line, answer, then read the rest.
        std::string first;
        char c;
        DWORD n = 0;
        while (ReadFile(out_read, &c, 1, &n, nullptr) && n == 1 && c != '\n') first.push_back(c);
        if (!first.empty() && first.back() == '\r') first.pop_back();
        send(on_first_line(first));
        result.out = first + "\n" + ReadAll(out_read);
    } else {
        send(input);
        result.out = ReadAll(out_read);
    }
    err_reader.join();
    CloseHandle(out_read);
    CloseHandle(err_read);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    result.status = static_cast<int>(code & 0xff);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    return result;
}
