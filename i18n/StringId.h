#pragma once

// The user-interface texts by name. The number is the text's id in every language pack and
// the Tag of the control that shows it.
enum class StringId : int {
    Start = 101,
    Exit = 102,
    Default = 103,
    Abort = 104,
    Ok = 105,
    Yes = 106, // 106..110: the message boxes' buttons beside Abort and Ok
    No = 107,
    Retry = 108,
    Cancel = 109,
    Ignore = 110,
    Help = 111,
    About = 112,
    Minimize = 113,
    CheckForNewVersion = 114,
    FirstNewerMediaPreset = 115, // 115..119: entries 8..12 of the media list
    Split = 121,
    Join = 122,
    CreateBatchFile = 125,
    NewDirectory = 126,
    SplitToA = 127,
    CompareChecksum = 128,
    TemporaryDirectory = 129,
    ActionChoose = 131,
    Language = 132,
    PieceSizeInBytes = 133,
    Options = 134,
    FileSize = 135,
    PieceCount = 136,
    ChooseFile = 137,
    ChooseDirectory = 138,
    FirstMediaPreset = 141, // 141..148: the eight entries of the media list
    // The desktop's file questions and failures, which the program asks and reports itself.
    CannotDeleteFile = 149,
    CannotCreateFolder = 150,
    SetInUse = 151,         // "The set %s is in use by another operation."
    FileSizeChanged = 152,  // "The file %s changed its size while it was read."
    WriteHashList = 153,    // options: a split also writes BASE.sha256
    WriteShellScript = 154, // options: a split also writes BASE.sh
    NotARegularFile = 155,
    JoinedFileIsOwnFile = 156, // %1 the joined file, %2 the set's file it would replace
    DeleteFileCaption = 157,
    DeletePermanently = 158, // %1 the file
    ReplaceFileCaption = 159,
    FileNamedAlready = 160, // %1 the file's name
    MoreOptions = 161,
    CacheSize = 162,
    FillCharacter = 163,
    StyleColor = 164,
    BackgroundColor = 165,
    YesToAll = 123, // the button that answers every further question about a file in the way
    ReplaceIt = 167,
    NothingJoined = 168,
    PiecesHoldOtherSize = 169, // %1 the pieces' bytes, %2 the recorded size
    CannotReadPiece = 170,     // %1 the piece, %2 why
    CanceledByUser = 171,
    FileExistsAlready = 172,
    FileNotDeleted = 173,
    DeleteThisFile = 174,
    ErrorOccurred = 175,
    FileNotCopied = 176,
    TooManyPieces = 177,
    MinimumOneByte = 178,
    Executed = 179,
    FileWord = 180,
    ChecksumCaption = 181,
    InvalidChecksum = 182,
    CreateChecksum = 183,
    TooFewFreeSpace = 184,
    ReplaceEarlierSet = 185, // %1 how many files, %2 the source, %3 the folder, %4 first, %5 last
    NewerVersionAvailable = 186,
    NoNewerVersion = 187,
    PleaseWait = 188,
    CannotCopyTo = 189,
    CannotReplaceFile = 190,
    CannotWriteFile = 191,
    CannotCreateFile = 192,
    CannotReadFile = 193,
    CannotOpenFile = 194,
    AtLeastPerPiece = 195,       // "At least %s a piece."
    OperationProgress = 196,     // "Piece %1 of %2, %3 %"
    OperationProgressLeft = 197, // "Piece %1 of %2, %3 %, %4 left"
    RecoveryPercent = 198, // the options' field: recovery data as a percent of the set, 0 = none
    RepairQuestion = 199,  // "%s pieces are damaged or missing; repair them ...?"
    Repair = 120,          // caption of the repair's progress window and messages
};

constexpr int IdOf(StringId id) {
    return static_cast<int>(id);
}
