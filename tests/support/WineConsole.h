#pragma once

#include <QMap>
#include <QString>

// Runs batch files with Wine's command interpreter in a console of its own, as a person who
// double-clicks one would: in the folder that holds it, with a Wine prefix and locales of the
// test's own under its temporary root. The console starts in the OEM code page of a locale:
// "C" 437, "de_DE" 850, "ru_RU" 866, "hi_IN" UTF-8 (65001). Wine's interpreter reads a batch
// file in that start-up page throughout; unlike Windows' it does not follow "chcp".
class TWineConsole {
public:
    struct TRun {
        QString problem;       // why the run did not happen; empty when it did
        QString output;        // what the console showed, terminal controls removed
        int codePageAfter = 0; // the console's code page once the batch file has ended
    };

    ~TWineConsole();
    // Why Wine cannot start here, empty when it can. The first call creates the prefix.
    QString StartProblem();
    // Runs `batchName` in `folder` with the console in `locale`'s page, answers its Pause and
    // reads "chcp" after it.
    TRun Run(const QString& folder, const QString& batchName, const QString& locale);

private:
    QString BuiltLocale(const QString& locale);

    bool started_ = false;
    QString startProblem_;
    QString prefix_;
    QString locales_;
    QMap<QString, QString> localeProblems_;
};
