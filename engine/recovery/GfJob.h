#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct TFileError;

// How a recovery operation ended; Failed carries its reason in a TFileError.
enum class TRecoveryStatus { Done, Cancelled, Failed };

// Asked as the work goes on, with the bytes done and the bytes to do; false stops the work.
using TRecoveryProgress = std::function<bool(qint64 done, qint64 total)>;

// Memory the job's buffers take at most: the outputs' strips, and two batches of inputs (each
// at least one whole slice).
constexpr qint64 GfJobOutputBudget = 128LL * 1024 * 1024;
constexpr qint64 GfJobBatchBudget = 32LL * 1024 * 1024;

// One slice that goes into a combination: `bytes` bytes at `offset` of an open file (fewer than
// the slice size for a file's last slice, which counts as padded with zeros).
struct TGfInput {
    int fd = -1;
    QString path;
    qint64 offset = 0;
    qint64 bytes = 0;
};

// Computes `outputs` slices, each a sum over the inputs of coefficient * input in GF(2^16).
// Memory stays bounded whatever the set's size: when the outputs do not fit in the budget
// whole, they are computed in strips (byte ranges of every slice), one pass over the inputs per
// strip; the first pass reads every input whole (for `seeInput`), later ones only their strip,
// so each byte is read once, or twice in the largest sets. Every core computes while the
// calling thread reads the next batch.
struct TGfJob {
    qint64 sliceSize = 0;
    std::vector<TGfInput> inputs;
    size_t outputs = 0;
    // Fills column[k], the coefficient of input `input` in output k, for every output.
    std::function<void(size_t input, std::uint16_t* column)> coefficients;
    // Each input whole (padded with zeros to the slice size), in input order, before any of its
    // strips is combined; for checksums and copies. May be empty.
    std::function<bool(size_t input, const char* slice, TFileError& error)> seeInput;
    // The stretch of output k at `offset`, in order of offset for each output.
    std::function<bool(size_t output, qint64 offset, const char* data, size_t bytes,
                       TFileError& error)>
        takeOutput;
    TRecoveryProgress progress;
    // Memory for the outputs' strips; the strip narrows to fit them all in it.
    qint64 outputBudget = GfJobOutputBudget;
};

TRecoveryStatus RunGfJob(const TGfJob& job, TFileError& error);
