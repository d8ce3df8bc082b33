#include "engine/OperationRequest.h"

#include "base/FilePaths.h"
#include "base/Settings.h"
#include "engine/BlockCopy.h"
#include "engine/TemporaryFile.h"

TOperationOptions OperationOptionsFrom(const TOperationSettings& settings) {
    TOperationOptions options;
    options.route = settings.useTempPath ? TRoute::ViaTemp : TRoute::Direct;
    options.bufferBytes = BufferBytesForSetting(settings.bufferKB);
    options.fillChar = FillCharFromSetting(settings.fillChar);
    options.workingDir = WorkingDirectory(settings.tempPath);
    options.driveA = settings.driveA;
    return options;
}
