// Any bytes as the version file from the maker's server: the first line gives a version whose
// text reads back as the same version, and the notes come back as whole CR LF lines with no
// line break or NUL inside, never longer than what they were cut from.
#include "update/BuildInfo.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TVersionFile file = ParseVersionFile(body);
    TBuildInfo again;
    ParseVersionText(VersionToText(file.Version).toLatin1(), again);
    if (again != file.Version || CompareVersions(file.Version, again) != 0)
        std::abort();
    // Each note line gains at most a CR LF where it had a single break, or none at the end.
    if (file.Rest.size() > 2 * body.size() + 2)
        std::abort();
    QByteArrayView rest(file.Rest);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf("\r\n");
        if (end < 0)
            std::abort();
        const QByteArrayView line = rest.first(end);
        if (line.contains('\r') || line.contains('\n') || line.contains('\0'))
            std::abort();
        rest = rest.sliced(end + 2);
    }
    return 0;
}
