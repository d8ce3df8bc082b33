// Any bytes as a recovery file: the scan never trusts a packet whose length or MD5 is wrong,
// and whatever set it builds has a sane slice size and count and names that stay inside the
// set's folder.
#include "base/files/FileError.h"
#include "engine/recovery/Par2Reader.h"
#include "tests/fuzz/FuzzFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(data, size);
    TPar2Scan scan;
    TFileError error;
    if (!ScanPar2File(FuzzFilePath(), scan, error))
        std::abort();
    for (const TPar2RecoverySlice& slice : scan.recovery)
        if (slice.offset < Par2RecoveryPrefixBytes || slice.offset + slice.bytes > qint64(size))
            std::abort();
    TPar2Set set;
    std::vector<TPar2RecoverySlice> slices;
    QString problem;
    if (!BuildPar2Set(scan, set, slices, problem)) {
        if (problem.isEmpty())
            std::abort();
        return 0;
    }
    if (set.sliceSize <= 0 || set.sliceSize % 4 != 0 || set.sliceSize > MaxPar2SliceBytes ||
        set.sliceCount > MaxPar2Slices || set.files.empty())
        std::abort();
    for (const TPar2File& file : set.files)
        if (!Par2NameProblem(file.name.toUtf8()).isEmpty() ||
            qint64(file.slices.size()) != Par2SlicesOf(file.length, set.sliceSize))
            std::abort();
    for (const TPar2RecoverySlice& slice : slices)
        if (slice.bytes != set.sliceSize || slice.setId != set.id)
            std::abort();
    return 0;
}
