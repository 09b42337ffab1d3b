/*
 * Runs the OpenGL query in a forked child and brings the renderer's name back through a pipe.
 * Start forks, the child writes and exits, and Answer reads to the end of the pipe, then checks
 * the exit code. One probe at a time owns the process id and the read end; End gives up whatever
 * is still held.
 */
#include "platform/GlProbe.hpp"

#include <SDL.h>

#include <utility>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define CARSPA_GL_PROBE 1
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#endif

namespace carspa {

#ifdef CARSPA_GL_PROBE
namespace {

// The child: opens a hidden GL window, writes GL_RENDERER to `fd` and leaves without cleaning
// up (the display server drops its connection; nothing of it is the parent's).
[[noreturn]] void AnswerInChild(int fd) {
    // Stays 1, meaning failure, unless the whole name gets written.
    int code = 1;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                              16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        using GetString = const unsigned char* (*)(unsigned);
        auto get =
            context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
        constexpr unsigned kGlRenderer = 0x1F01;
        if (const unsigned char* name = get ? get(kGlRenderer) : nullptr) {
            const size_t n = std::strlen(reinterpret_cast<const char*>(name));
            code = write(fd, name, n) == static_cast<ssize_t>(n) ? 0 : 1;
        }
    }
    // Unlike exit, this skips the exit handlers and stdio buffers that fork copied from the
    // parent.
    _exit(code);
}

}  // namespace
#endif

GlProbe GlProbe::Start() {
    GlProbe probe;
#ifdef CARSPA_GL_PROBE
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return probe;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        AnswerInChild(fds[1]);
    }
    // While the parent held this write end, read would never report the end of the pipe and Answer
    // would run into its timeout.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return probe;
    }
    probe.pid_ = child;
    probe.fd_ = fds[0];
#endif
    return probe;
}

GlProbe::GlProbe(GlProbe&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), fd_(std::exchange(other.fd_, -1)) {}

GlProbe& GlProbe::operator=(GlProbe&& other) noexcept {
    if (this != &other) {
        // The child held so far has to be ended first, or its id and pipe would be lost.
        End();
        pid_ = std::exchange(other.pid_, -1);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

GlProbe::~GlProbe() {
    End();
}

void GlProbe::End() {
#ifdef CARSPA_GL_PROBE
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaps the child so that it does not stay behind as a zombie; a signal only restarts the
        // wait.
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
#endif
    fd_ = pid_ = -1;
}

std::optional<std::string> GlProbe::Answer(int timeoutMs) {
#ifdef CARSPA_GL_PROBE
    if (pid_ <= 0) return std::nullopt;
    std::string answer;
    bool closed = false;
    // One fixed deadline, so interruptions and partial reads do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!closed) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;  // interrupted, or timed out
        char buffer[256];
        const ssize_t n = read(fd_, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        // Beyond the limit, data is still read but dropped, so the child cannot block on a full
        // pipe. The text ends at 4351 bytes at most: 4095 plus one buffer of 256.
        if (n > 0 && answer.size() < 4096)
            answer.append(buffer, static_cast<size_t>(n));
        else if (n <= 0)
            closed = true;  // the child is done, or gone
    }
    int status = 0;
    if (closed) {
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // The id is reaped and may be reused, so End must not signal it.
        pid_ = -1;
    }
    End();  // a child that did not answer in time is ended here
    // closed is tested first because status is still 0 after a timeout, which would pass for a
    // clean exit.
    if (!closed || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty())
        return std::nullopt;
    return answer;
#else
    (void)timeoutMs;
    return std::nullopt;
#endif
}

}  // namespace carspa
