// The recovery engine on its own, for recovery_bench.py: makes recovery files with a given
// slice size and count, or verifies and repairs a set from them.
//   recovery_tool create FOLDER BASE SLICE_BYTES RECOVERY_SLICES NAME...
//   recovery_tool repair PAR2_FILE
#include "base/files/FileError.h"
#include "engine/recovery/Par2Create.h"
#include "engine/recovery/Par2Repair.h"
#include "engine/recovery/Par2Verify.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    TFileError error;
    if (args.size() >= 6 && args[0] == QLatin1String("create")) {
        TPar2CreateRequest request;
        request.folder = args[1];
        request.baseName = args[2];
        request.sliceSize = args[3].toLongLong();
        request.recoverySlices = args[4].toLongLong();
        request.names = args.mid(5);
        TPar2Created created;
        if (CreatePar2(request, created, error) != TRecoveryStatus::Done) {
            std::fprintf(stderr, "%s\n", qPrintable(error.text));
            return 1;
        }
        std::printf("%lld input slices, %lld recovery slices of %lld bytes\n", created.inputSlices,
                    created.recoverySlices, created.sliceSize);
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("repair")) {
        TPar2Verification verification;
        QStringList rebuilt;
        if (VerifyPar2(args[1], verification, error) != TRecoveryStatus::Done ||
            RepairPar2(verification, rebuilt, error) != TRecoveryStatus::Done) {
            std::fprintf(stderr, "%s\n", qPrintable(error.text));
            return 1;
        }
        std::printf("rebuilt %lld files\n", qint64(rebuilt.size()));
        return 0;
    }
    std::fprintf(stderr, "usage: recovery_tool create FOLDER BASE SLICE COUNT NAME... | "
                         "recovery_tool repair PAR2\n");
    return 2;
}
