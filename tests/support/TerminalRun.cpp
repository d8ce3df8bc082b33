/*
 * Runs a program under a fresh pseudo-terminal and plays the person at it. RunOnTerminal forks the
 * child with forkpty and then polls the master side in 50 ms steps. On each step it appends what
 * the child shows to the screen through Drain, types the scripted keys through Type, and answers
 * each new "[y]es" prompt. This goes on until the child exits, asks too often or passes the
 * one-minute limit. The exit status and the screen text, without carriage returns, are returned in
 * TTerminalRun.
 */
#include "tests/support/TerminalRun.h"

#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr qint64 kTimeoutMs = 60000;

// The master is non-blocking, so the loop ends as soon as nothing is ready (read fails) as well as
// at end of file.
void Drain(int master, QByteArray& screen) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0)
            return;
        screen.append(buffer, got);
    }
}

void Type(int master, const QByteArray& keys, TTerminalRun& run) {
    // Only the first problem is kept, so a failed keystroke never hides an earlier problem.
    if (::write(master, keys.constData(), size_t(keys.size())) < 0 && run.problem.isEmpty())
        run.problem = QStringLiteral("could not type");
}
} // namespace

TTerminalRun RunOnTerminal(const QString& program, const QStringList& arguments,
                           const TTerminalInput& input) {
    TTerminalRun run;
    // The QByteArrays in args own the bytes argv points into, so args must outlive execv. The null
    // entry ends argv as execv needs.
    std::vector<QByteArray> args{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        args.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const QByteArray dir = input.workingDir.toLocal8Bit();

    struct winsize size {};
    size.ws_row = 40;
    size.ws_col = 200;
    int master = -1;
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        run.problem =
            QStringLiteral("no pseudo-terminal: ") + QString::fromLocal8Bit(strerror(errno));
        return run;
    }
    if (pid == 0) {
        // execv does no PATH search, so program must be a path. A failed chdir or execv makes the
        // child exit with 127.
        if (dir.isEmpty() || ::chdir(dir.constData()) == 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Read without blocking, so that a program waiting for an answer never stalls the reader.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // An empty typeWhen means nothing is typed.
    bool typed = input.typeWhen.isEmpty();
    int status = 0;
    for (;;) {
        pollfd wait{master, POLLIN, 0};
        if (::poll(&wait, 1, 50) > 0)
            Drain(master, run.screen);
        if (!typed && run.screen.contains(input.typeWhen)) {
            typed = true;
            Type(master, input.typeAfter, run);
        }
        // Prompts are counted on the whole screen, and the count only grows, so each new prompt is
        // answered once. With maxPrompts 3, the fourth prompt kills the run.
        const int asked = int(run.screen.count("[y]es"));
        if (asked > run.prompts) {
            run.prompts = asked;
            // forkpty makes the child a session leader, so signalling -pid reaches its whole
            // process group.
            if (asked > input.maxPrompts) {
                run.problem = QStringLiteral("asked %1 times").arg(asked);
                ::kill(-pid, SIGKILL);
            } else {
                Type(master, input.answer, run);
            }
        }
        // WNOHANG returns at once, and status is filled in only once the child has ended.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            break;
        // The kill is sent once, since problem is set. The loop goes on until waitpid reaps the
        // killed child.
        if (clock.elapsed() > kTimeoutMs && run.problem.isEmpty()) {
            run.problem = QStringLiteral("timed out");
            ::kill(-pid, SIGKILL);
        }
    }
    run.elapsedMs = clock.elapsed();
    // A last read picks up output written between the final poll and the exit.
    Drain(master, run.screen);
    ::close(master);
    // A child ended by a signal leaves exitCode at -1 and reports the signal, unless a problem is
    // already recorded.
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (run.problem.isEmpty())
        run.problem = QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    run.output = QString::fromUtf8(run.screen).remove(QLatin1Char('\r'));
    return run;
}
