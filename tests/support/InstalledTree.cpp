/*
 * Installs the build with cmake under the given prefix. It keeps whether that succeeded, and
 * cmake's output and errors joined by a newline.
 */
#include "tests/support/InstalledTree.h"

#include "base/files/FilePaths.h"
#include "tests/support/ToolRun.h"

TInstalledTree::TInstalledTree(const QString& prefix) : prefix_(WithTrailingSlash(prefix)) {
    const TToolRun run = RunTool(QStringLiteral(TESSALOOM_CMAKE_COMMAND),
                                 {QStringLiteral("--install"), QStringLiteral(TESSALOOM_BUILD_DIR),
                                  QStringLiteral("--prefix"), prefix});
    installed_ = run.Succeeded();
    log_ = run.output + QLatin1Char('\n') + run.errors;
}
