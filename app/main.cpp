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
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tessaloom-%1.png").arg(size), QSize(size, size));
    app.setWindowIcon(icon);
    TMainForm mainForm(app.arguments().mid(1));
    mainForm.show();
    return app.exec();
}
