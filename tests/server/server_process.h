// The real tessera-server binary as a child process, for what only a process shows: the
// command line, signals, and surviving a kill.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

// POSIX leaves it to the program to declare this variable; ChildProcess copies the parent's
// environment from it.
extern char** environ;

namespace tessera::server::testing {

// Owns one child from spawn to reaping. If the spawn fails, pid() is -1 and the destructor does
// nothing.
class ChildProcess {
public:
    // Runs `args` (args[0] is the program) with stdout and stderr into `logPath`.
    ChildProcess(const std::vector<std::string>& args, const std::string& logPath,
                 const std::vector<std::string>& extraEnv = {}) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // File actions run in the order they were added, so descriptor 1 must be the log before 2
        // is duplicated from it. O_APPEND keeps what an earlier child wrote to the same log.
        posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
        for (const auto& e : extraEnv) envStrings.push_back(e);
        // The pointers are taken once envStrings is complete, because a push_back that reallocates
        // would leave earlier ones dangling.
        std::vector<char*> envp;
        for (auto& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);
        // posix_spawn doesn't search PATH, so args[0] has to be a path to the program.
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    // Kills a child that nobody has waited for, then reaps it so that no zombie stays behind.
    ~ChildProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    pid_t pid() const { return pid_; }
    void Signal(int sig) { kill(pid_, sig); }
    // Exit status (or 128 + signal).
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        // A child ended by SIGKILL (9) gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// Any HTTP answer counts, an error status included, since the point is that the port is served.
// Only the 20 ms sleeps are counted, so the default means 500 attempts and can take longer than
// ten seconds.
inline bool WaitForPort(int port, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 20) {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(0, 100000);
        if (auto r = c.Post("/Client/GetLeaderboard", "{}", "application/json")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A file that can't be opened gives an empty string.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a command to the end and returns its exit code and output.
inline std::pair<int, std::string> RunToEnd(const std::vector<std::string>& args, const std::string& logPath,
                                            const std::vector<std::string>& env = {}) {
    // ChildProcess appends to its log, so an old file would mix earlier output into this run's
    // result.
    std::remove(logPath.c_str());
    ChildProcess p(args, logPath, env);
    const int code = p.Wait();
    return {code, ReadFile(logPath)};
}

}  // namespace tessera::server::testing
