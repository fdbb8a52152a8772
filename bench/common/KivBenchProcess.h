#pragma once
// A program run as a child process, timed and measured the same way for a
// step of ours and for the tool it is compared with.
#include <chrono>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct KivProcessMeasure {
    double seconds = 0; // wall time
    long peakKiB = 0; // peak resident set
    bool ok = true; // ran and exited with 0
};

// Runs command (its standard output to outPath, or discarded) and waits for it.
inline KivProcessMeasure KivRunMeasured(const std::vector<std::string>& command, const char* outPath = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath ? outPath : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0)
            dup2(out, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    KivProcessMeasure m;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        m.ok = false;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKiB = usage.ru_maxrss;
    return m;
}
