#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "standard_input.h"

namespace textfilecheck_cli {

namespace {

constexpr const char* LIBRARY_INPUT = "/dev/stdin";

// True when opening /dev/stdin gives the library standard input as the
// program received it, from where it stands.
bool OpensAsItIs() {
    struct stat status;
    if (fstat(STANDARD_INPUT, &status) != 0) return false;
    if (S_ISFIFO(status.st_mode)) return true;
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) {
        if (lseek(STANDARD_INPUT, 0, SEEK_CUR) != 0) return false;
    } else if (!S_ISCHR(status.st_mode)) {
        return false;  // a socket, which /dev/stdin cannot open
    }
    return ProbeReadable(LIBRARY_INPUT) == 0;
}

}  // namespace

struct StandardInput::Source {
    NativeString path;
    int error = 0;
    int original = -1;  // the descriptor the program got, while the pipe is in its place
    int pipeWrite = -1;
    int stopRead = -1;
    int stopWrite = -1;
    int readError = 0;  // written by the filler, read after it has been joined
    std::thread filler;

    void Fill();
    void PutBack();
};

// Copies the original standard input into the pipe until its end, a failed
// read, or a stop from Finish (when the library has stopped reading).
void StandardInput::Source::Fill() {
    // A library that has stopped reading closes its end: writing then fails
    // with EPIPE, which must not end the program.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    char buffer[65536];
    for (;;) {
        pollfd waits[2] = {{original, POLLIN, 0}, {stopRead, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            readError = errno;
            break;
        }
        if (waits[1].revents != 0) break;
        const ssize_t got = read(original, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) readError = errno;
        if (got <= 0) break;
        if (WriteAll(pipeWrite, std::string(buffer, static_cast<std::size_t>(got))) != 0) break;
    }
    close(pipeWrite);  // the library reads to the end of the pipe
    pipeWrite = -1;
}

void StandardInput::Source::PutBack() {
    if (original < 0) return;
    if (filler.joinable()) {
        const char stop = 0;
        const ssize_t ignored = write(stopWrite, &stop, 1);
        static_cast<void>(ignored);
        // The pipe's read end goes with descriptor 0: a filler blocked on a
        // full pipe gets EPIPE.
        dup2(original, STANDARD_INPUT);
        filler.join();
    } else {
        dup2(original, STANDARD_INPUT);
    }
    for (const int descriptor : {original, stopRead, stopWrite, pipeWrite}) {
        if (descriptor >= 0) close(descriptor);
    }
    original = stopRead = stopWrite = pipeWrite = -1;
}

StandardInput::StandardInput() : source_(new Source) {
    Source& source = *source_;
    if (OpensAsItIs()) {
        source.path = LIBRARY_INPUT;
        return;
    }
    int ends[2];
    int stop[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        source.error = errno;
        return;
    }
    if (pipe2(stop, O_CLOEXEC) != 0) {
        source.error = errno;
        close(ends[0]);
        close(ends[1]);
        return;
    }
    source.original = fcntl(STANDARD_INPUT, F_DUPFD_CLOEXEC, 3);
    if (source.original < 0) {
        source.error = errno;
        for (const int descriptor : {ends[0], ends[1], stop[0], stop[1]}) close(descriptor);
        return;
    }
    dup2(ends[0], STANDARD_INPUT);
    close(ends[0]);
    source.pipeWrite = ends[1];
    source.stopRead = stop[0];
    source.stopWrite = stop[1];
    try {
        source.filler = std::thread(&Source::Fill, &source);
    } catch (const std::system_error& failure) {
        source.error = failure.code().value() != 0 ? failure.code().value() : EAGAIN;
        source.PutBack();
        return;
    }
    source.path = LIBRARY_INPUT;
}

StandardInput::~StandardInput() { source_->PutBack(); }

const NativeString& StandardInput::Path() const { return source_->path; }

int StandardInput::Error() const { return source_->error; }

int StandardInput::Finish() {
    source_->PutBack();
    return source_->readError;
}

}  // namespace textfilecheck_cli
