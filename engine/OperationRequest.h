#pragma once

#include "engine/set/PieceSet.h"

#include <QString>

struct TOperationSettings;

// Where an operation builds its files before they take their names.
enum class TRoute {
    // Beside the target, in the destination folder.
    Direct,
    // In the working directory, then moved into the destination with the file operation's
    // questions.
    ViaTemp,
};

// How a split or join works, whatever it works on. The front end fills it from the settings
// (OperationOptionsFrom) or its own options; the engine reads nothing else.
struct TOperationOptions {
    TRoute route = TRoute::ViaTemp;
    qint64 bufferBytes = 100 * 1024;      // the copy buffer, 4 KB to 1 MB
    TFillChar fillChar = DefaultFillChar; // pads piece numbers of a new set
    QString workingDir;                   // where the temporary route builds, ending with "/"
    QString driveA;                       // the folder that stands for drive A:, ending with "/"
};

// The settings' values as the engine uses them: the buffer clamped, an invalid fill character
// as "_", a temporary folder that does not exist as the system's temporary directory.
TOperationOptions OperationOptionsFrom(const TOperationSettings& settings);

// Everything a front end hands the engine for one split.
struct TSplitRequest {
    QString sourcePath;       // absolute path of the file to cut
    QString destinationDir;   // where the set goes, ending with "/" (see OperationDestination)
    qint64 pieceSize = 0;     // bytes per piece; with 0, pieceCount pieces of one size
    qint64 pieceCount = 0;    // the count asked for instead of a size (see PrepareSplitStart)
    bool toA = false;         // the destination is drive A:, disk by disk
    bool checksum = false;    // record the CRC-32 in the descriptor
    bool batch = false;       // also write the join batch file
    bool hashList = false;    // also write BASE.sha256
    bool shellScript = false; // also write BASE.sh
    int recoveryPercent = 0;  // recovery data in percent of the file; 0 makes none
    // Instead of the file at sourcePath, a stream to cut (standard input) as its bytes arrive,
    // its size known only at its end, recorded in the set as the file `streamName`. Pieces take
    // their names only when complete, and a split that stops before its descriptor is written
    // removes the pieces it placed: the stream cannot be read again to finish them.
    int streamFd = -1;
    QString streamName;
    TOperationOptions options;
};

// Everything a front end hands the engine for one join.
struct TJoinRequest {
    QString descriptorPath; // the descriptor, or the first piece or .crc of a numbered set
    QString destinationDir; // where the file is rebuilt, ending with "/"; made when missing
    // Instead of a file in destinationDir, the stream (standard output) the joined bytes go to
    // as they are read; a checksum is compared once they are out.
    int outputFd = -1;
    TOperationOptions options;
};
