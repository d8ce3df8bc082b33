// Tessaloom, the window program.

#include "app/FontWarmUp.h"
#include "app/MainFrm.h"
#include "app/RunningMarker.h"
#include "app/TessaloomApplication.h"
#include "base/port/MessageFlags.h"
#include "base/process/ProcessValues.h"
#include "base/text/Utf8Text.h"
#include "controls/WindowMsgBox.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    InitProcessValues();
    // Needs no display: it only removes files from the user's folders.
    if (argc == 2 && qstrcmp(argv[1], "--unregister") == 0) {
        const QCoreApplication app(argc, argv);
        return TMainForm::UnregisterFromDesktop() ? 0 : 1;
    }
    const TRunningMarker marker;
    TFontWarmUp fonts;
    TTessaloomApplication app(argc, argv);
    // A name that is not UTF-8 would come back from the program's text as another file's name.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        if (QString name; DecodeUtf8(QByteArray(argv[i]), name))
            arguments << name;
        else {
            TFontWarmUp::Await();
            SetProgramIcon();
            MsgBox(nullptr, NameNotUtf8Text(argv[i]), ApplicationTitle(), MsgFlags::ErrorOk);
        }
    TMainForm mainForm(arguments);
    mainForm.show();
    return app.exec();
}
