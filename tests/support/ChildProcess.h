// tests/support/ChildProcess.h — a forked child that runs one function of the test and exits
// with its result.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::testing {

/// Forks at construction; the child runs inBody and leaves by _exit with what it returns (99
/// when it throws), so none of the parent's destructors or test reports run twice. A child not
/// waited for is killed and reaped at destruction, so a test that stops early leaves none behind.
class ChildProcess {
public:
    template <class Body>
    explicit ChildProcess(Body&& inBody) : mPid(::fork()) {
        if (mPid != 0) return;
        int code = 99;
        try {
            code = inBody();
        } catch (...) {
        }
        ::_exit(code);
    }

    ~ChildProcess() {
        if (mPid <= 0) return;
        ::kill(mPid, SIGKILL);
        Wait();
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// False when fork failed.
    bool Started() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }

    /// The child's exit code once it has ended; -1 when a signal ended it or it could not be
    /// waited for.
    int Wait() {
        int status = 0;
        const pid_t waited = mPid > 0 ? ::waitpid(mPid, &status, 0) : -1;
        mPid = -1;
        return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t mPid;
};

}  // namespace velmora::testing
