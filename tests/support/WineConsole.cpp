#include "tests/support/WineConsole.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
constexpr int kTimeoutMs = 120000;

QProcessEnvironment WineEnvironment(const QString& prefix, const QString& locales,
                                    const QString& locale) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono or Gecko: the prefix is for the command interpreter only.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    environment.insert(QStringLiteral("LOCPATH"), locales);
    environment.insert(QStringLiteral("LC_ALL"), locale + QStringLiteral(".UTF-8"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

// Runs a program to its end; the error text when it could not start or did not end in time.
QString RunToEnd(QProcess& process, const QString& program, const QStringList& arguments) {
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(kTimeoutMs))
        return program + QStringLiteral(": ") + process.errorString();
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return program + QStringLiteral(" did not end within two minutes");
    }
    return {};
}
} // namespace

TWineConsole::~TWineConsole() {
    if (!started_ || !startProblem_.isEmpty())
        return;
    // The server would linger for a few seconds holding the prefix the test removes.
    QProcess server;
    server.setProcessEnvironment(WineEnvironment(prefix_, locales_, QStringLiteral("C")));
    RunToEnd(server, QStringLiteral("wineserver"), {QStringLiteral("-k")});
}

QString TWineConsole::StartProblem() {
    if (started_)
        return startProblem_;
    started_ = true;
    prefix_ = TestEnvironment().Root() + QStringLiteral("/home/.wine");
    locales_ = TestEnvironment().Root() + QStringLiteral("/locales");
    QDir().mkpath(locales_);
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty())
        return startProblem_ = QStringLiteral("Wine is not installed (scripts/install-deps --test)");
    QProcess wine;
    wine.setProcessEnvironment(WineEnvironment(prefix_, locales_, QStringLiteral("C")));
    wine.setProcessChannelMode(QProcess::MergedChannels);
    QString problem = RunToEnd(wine, QStringLiteral("wine"),
                               {QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("echo"),
                                QStringLiteral("wine-ready")});
    const QByteArray output = wine.readAll();
    if (problem.isEmpty() && !output.contains("wine-ready"))
        problem = QStringLiteral("Wine cannot start: ") + QString::fromLocal8Bit(output);
    return startProblem_ = problem;
}

// Wine takes the Windows code pages from the locale and file names from its character set, so
// the locale must exist: it is built into the test's own folder rather than the system's.
QString TWineConsole::BuiltLocale(const QString& locale) {
    if (locale == QStringLiteral("C") || localeProblems_.contains(locale))
        return localeProblems_.value(locale);
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    QString problem =
        RunToEnd(localedef, QStringLiteral("localedef"),
                 {QStringLiteral("-i"), locale, QStringLiteral("-f"), QStringLiteral("UTF-8"),
                  locales_ + QLatin1Char('/') + locale + QStringLiteral(".UTF-8")});
    if (problem.isEmpty() && localedef.exitCode() != 0)
        problem = QStringLiteral("localedef %1 failed (Debian's locales package): %2")
                      .arg(locale, QString::fromLocal8Bit(localedef.readAll()));
    localeProblems_.insert(locale, problem);
    return problem;
}

TWineConsole::TRun TWineConsole::Run(const QString& folder, const QString& batchName,
                                     const QString& locale) {
    TRun run;
    run.problem = StartProblem();
    if (run.problem.isEmpty())
        run.problem = BuiltLocale(locale);
    if (!run.problem.isEmpty())
        return run;
    // script(1) gives the interpreter a terminal, so it has a console whose page chcp reads
    // and sets; Pause reads the empty input and goes on.
    QProcess console;
    console.setWorkingDirectory(folder);
    console.setProcessEnvironment(WineEnvironment(prefix_, locales_, locale));
    console.setProcessChannelMode(QProcess::MergedChannels);
    const QString command = QStringLiteral("wine cmd /c \"call %1 <nul & chcp\"").arg(batchName);
    run.problem = RunToEnd(console, QStringLiteral("script"),
                           {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    run.output = QString::fromUtf8(console.readAll())
                     .remove(QRegularExpression(QStringLiteral("\x1B\\[[0-9;?]*[A-Za-z]")))
                     .remove(QLatin1Char('\r'));
    const QRegularExpressionMatch page =
        QRegularExpression(QStringLiteral("(\\d+)\\D*$")).match(run.output);
    run.codePageAfter = page.hasMatch() ? page.captured(1).toInt() : 0;
    return run;
}
