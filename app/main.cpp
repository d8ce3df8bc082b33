// Tessaloom, the window program.

#include "app/MainFrm.h"
#include "app/RunningMarker.h"
#include "app/TessaloomApplication.h"
#include "base/ProcessValues.h"

#include <QIcon>

int main(int argc, char** argv) {
    InitProcessValues();
    const TRunningMarker marker;
    TTessaloomApplication app(argc, argv);
    app.setApplicationName(ApplicationTitle());
    app.setDesktopFileName(QStringLiteral("Tessaloom"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/tessaloom.svg")));
    TMainForm mainForm(app.arguments().mid(1));
    mainForm.show();
    return app.exec();
}
