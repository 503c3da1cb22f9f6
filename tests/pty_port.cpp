// pty_port <folder> <n>: links a raw pseudo-terminal as <folder>/COM<n>, prints
// "ready" and then swallows whatever is written to it until it is stopped by
// SIGTERM, SIGINT or SIGHUP, when it removes the link again.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

int fail(const char *step)
{
    std::fprintf(stderr, "pty_port: %s: %s\n", step, std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pty_port <folder> <port number>\n");
        return 2;
    }
    const std::string link = std::string(argv[1]) + "/COM" + argv[2];

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return fail("posix_openpt");
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return fail("grantpt/unlockpt");
    const char *slaveName = ::ptsname(master);
    if (!slaveName)
        return fail("ptsname");

    // Held open so that the master never reads end of file between the program's opens.
    const int slave = ::open(slaveName, O_RDWR | O_NOCTTY);
    if (slave < 0)
        return fail("open slave");
    termios raw {};
    if (::tcgetattr(slave, &raw) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&raw);
    if (::tcsetattr(slave, TCSANOW, &raw) != 0)
        return fail("tcsetattr");

    // The stop signals are blocked except while ppoll waits, so none is missed.
    sigset_t stopSignals;
    sigset_t waitMask;
    sigemptyset(&stopSignals);
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&stopSignals, signal);
        ::sigaction(signal, &action, nullptr);
    }
    ::sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigdelset(&waitMask, signal);

    if (::symlink(slaveName, link.c_str()) != 0)
        return fail("symlink");
    std::printf("ready\n");
    std::fflush(stdout);

    char chunk[256];
    pollfd readable {master, POLLIN, 0};
    int result = 0;
    while (!stopRequested && result == 0) {
        const int ready = ::ppoll(&readable, 1, nullptr, &waitMask);
        if (ready < 0 && errno != EINTR)
            result = fail("ppoll");
        else if (ready > 0 && ::read(master, chunk, sizeof chunk) < 0 && errno != EAGAIN && errno != EINTR)
            result = fail("read");
    }

    ::unlink(link.c_str());
    ::close(slave);
    ::close(master);
    return result;
}
