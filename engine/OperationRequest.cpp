/*
 * Turns stored settings into the options the engine reads, mapping the temporary-path switch to a
 * route and leaving clamping and fallbacks to the helper functions.
 */
#include "engine/OperationRequest.h"

#include "base/files/FilePaths.h"
#include "base/settings/Settings.h"
#include "engine/copy/BlockCopy.h"
#include "engine/copy/TemporaryFile.h"

TOperationOptions OperationOptionsFrom(const TOperationSettings& settings) {
    TOperationOptions options;
    options.route = settings.useTempPath ? TRoute::ViaTemp : TRoute::Direct;
    options.bufferBytes = BufferBytesForSetting(settings.bufferKB);
    options.fillChar = FillCharFromSetting(settings.fillChar);
    options.workingDir = WorkingDirectory(settings.tempPath);
    options.driveA = settings.driveA;
    return options;
}
