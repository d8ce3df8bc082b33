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

void Drain(int master, QByteArray& output) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0)
            return;
        output.append(buffer, got);
    }
}
} // namespace

TTerminalRun RunOnTerminal(const QString& program, const QStringList& arguments,
                           const QByteArray& answer, int maxPrompts) {
    TTerminalRun run;
    std::vector<QByteArray> args{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        args.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) {
        run.problem =
            QStringLiteral("no pseudo-terminal: ") + QString::fromLocal8Bit(strerror(errno));
        return run;
    }
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Read without blocking, so that a program waiting for an answer never stalls the reader.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    for (;;) {
        pollfd wait{master, POLLIN, 0};
        if (::poll(&wait, 1, 50) > 0)
            Drain(master, output);
        const int asked = int(output.count("[y]es"));
        if (asked > run.prompts) {
            run.prompts = asked;
            if (asked > maxPrompts) {
                run.problem = QStringLiteral("asked %1 times").arg(asked);
                ::kill(pid, SIGKILL);
            } else {
                (void)!::write(master, answer.constData(), size_t(answer.size()));
            }
        }
        if (::waitpid(pid, &status, WNOHANG) == pid)
            break;
        if (clock.elapsed() > kTimeoutMs && run.problem.isEmpty()) {
            run.problem = QStringLiteral("timed out");
            ::kill(pid, SIGKILL);
        }
    }
    Drain(master, output);
    ::close(master);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (run.problem.isEmpty())
        run.problem = QStringLiteral("crashed");
    run.output = QString::fromUtf8(output).remove(QLatin1Char('\r'));
    return run;
}
