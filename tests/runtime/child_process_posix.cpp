// Child processes on Linux: fork, pipes and poll.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "child_process.h"

// Connects the child's three standard streams to pipes. It then reads stdout and stderr together
// with poll, so neither pipe can fill up and stall the child, and finally reaps the child.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& input,
                     const std::function<std::string(const std::string&)>& on_first_line) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // After dup2 the child closes every pipe end; a leftover copy of in[1] would keep the
        // child from ever seeing the end of its input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        // The sanitizers would take the fault signals before the runtime's
        // own handler; the reports under test are the runtime's.
        setenv("ASAN_OPTIONS", "detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0", 1);
        setenv("UBSAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0", 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // execv returns only on failure; _exit leaves the stdio buffers copied from the parent
        // unflushed, and 127 matches a shell's status for a command it cannot run.
        _exit(127);
    }
    // The parent closes the child's ends, so read returns 0 once the child has closed its own.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Writing to a child that has already exited then fails with an error instead of killing the
    // test process.
    std::signal(SIGPIPE, SIG_IGN);

    ChildResult result;
    // When on_first_line is given, input is not used; pending is filled from the callback's
    // answer.
    std::string pending = on_first_line ? std::string() : input;
    bool input_open = true;
    auto send = [&] {
        while (!pending.empty()) {
            ssize_t n = write(in[1], pending.data(), pending.size());
            if (n <= 0) break;
            pending.erase(0, static_cast<size_t>(n));
        }
        // Closing stdin gives the child end of input; input_open ensures this happens only once.
        close(in[1]);
        input_open = false;
    };
    if (!on_first_line) send();

    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        pollfd fds[2] = {{out[0], static_cast<short>(out_open ? POLLIN : 0), 0},
                         {err[0], static_cast<short>(err_open ? POLLIN : 0), 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
        char buf[4096];
        if (fds[0].revents) {
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) out_open = false;
            else result.out.append(buf, static_cast<size_t>(n));
            // The answer is sent once, when the first newline arrives, because send clears
            // input_open.
            if (input_open && on_first_line && result.out.find('\n') != std::string::npos) {
                pending = on_first_line(result.out.substr(0, result.out.find('\n')));
                send();
            }
        }
        if (fds[1].revents) {
            ssize_t n = read(err[0], buf, sizeof buf);
            if (n <= 0) err_open = false;
            else result.err.append(buf, static_cast<size_t>(n));
        }
    }
    if (input_open) close(in[1]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGSEGV (signal 11) is reported as 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
