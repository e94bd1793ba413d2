#pragma once
// A second process for the loopback tests: its standard output is read line
// by line; with `feedStdin` its standard input is a pipe that closes (and
// so ends a process that waits for that) when this object goes. It is
// killed at the end in any case.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace qm {

class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> argv, bool feedStdin = false) {
        int out[2], in[2] = {-1, -1};
        if (pipe(out) != 0 || (feedStdin && pipe(in) != 0)) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (feedStdin) {
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
            posix_spawn_file_actions_addclose(&actions, in[1]);
        }
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        _out = out[0];
        fcntl(_out, F_SETFL, O_NONBLOCK);
        if (feedStdin) {
            close(in[0]);
            _in = in[1];
        }
    }
    ~ChildProcess() {
        if (_in >= 0) close(_in);
        if (_pid > 0) {
            // A moment to end on its own (and finish what it writes), then killed.
            for (int i = 0; i < 100 && waitpid(_pid, nullptr, WNOHANG) == 0; ++i) usleep(10000);
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        close(_out);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return _pid > 0; }
    pid_t Pid() const { return _pid; }
    // Collects the lines printed so far.
    void Read() {
        char buf[4096];
        ssize_t n;
        while ((n = read(_out, buf, sizeof buf)) > 0) _partial.append(buf, static_cast<size_t>(n));
        size_t at;
        while ((at = _partial.find('\n')) != std::string::npos) {
            lines.push_back(_partial.substr(0, at));
            _partial.erase(0, at + 1);
        }
    }
    bool Saw(const std::string& prefix) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    std::vector<std::string> lines;

private:
    pid_t _pid = -1;
    int _out = -1;
    int _in = -1;
    std::string _partial;
};

}  // namespace qm
