/*
 * Builds split and join requests for tests from the stored operation settings, overriding only the
 * route and the paths and switches each call passes.
 */
#include "tests/support/Requests.h"

#include "base/settings/Settings.h"

TSplitRequest SplitRequestFor(const QString& source, const QString& dir, bool checksum,
                              qint64 pieceSize, bool batch, TRoute route) {
    TSplitRequest request;
    // The settings are read fresh on each call, so a test that changes them first sees the change
    // in the next request.
    request.options = OperationOptionsFrom(ReadOperationSettings());
    request.options.route = route;
    request.sourcePath = source;
    request.destinationDir = dir;
    request.checksum = checksum;
    request.pieceSize = pieceSize;
    request.batch = batch;
    return request;
}

TJoinRequest JoinRequestFor(const QString& descriptor, const QString& dir, TRoute route) {
    TJoinRequest request;
    request.options = OperationOptionsFrom(ReadOperationSettings());
    request.options.route = route;
    request.descriptorPath = descriptor;
    request.destinationDir = dir;
    return request;
}
