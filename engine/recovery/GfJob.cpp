#include "engine/recovery/GfJob.h"

#include "base/files/FileError.h"
#include "engine/recovery/Gf16Matrix.h"
#include "engine/recovery/RecoveryIo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {
// Kernels read whole vectors; buffers start on a cache line.
struct TFreeAligned {
    void operator()(char* p) const { std::free(p); }
};
using TBuffer = std::unique_ptr<char[], TFreeAligned>;
TBuffer AlignedBuffer(size_t bytes) {
    const size_t rounded = std::max<size_t>((bytes + 63) / 64 * 64, 64);
    char* p = static_cast<char*>(std::aligned_alloc(64, rounded));
    if (p == nullptr)
        qFatal("cannot allocate %zu bytes for recovery data", rounded);
    return TBuffer(p);
}

// A batch of input strips read into one buffer, with their coefficients for every output.
struct TBatch {
    TBuffer data;
    size_t first = 0, count = 0;
    size_t stride = 0;                  // bytes from one input's strip to the next
    std::vector<std::uint16_t> factors; // [output][input in batch]
};
} // namespace

TRecoveryStatus RunGfJob(const TGfJob& job, TFileError& error) {
    const qint64 slice = job.sliceSize;
    const size_t outputs = job.outputs;
    const size_t inputs = job.inputs.size();
    // The strip: as much of each output slice as the budget holds for all of them, in whole
    // cache lines.
    qint64 strip = slice;
    if (outputs > 0 && qint64(outputs) * slice > job.outputBudget)
        strip = std::max<qint64>(64, job.outputBudget / qint64(outputs) / 64 * 64);
    const qint64 passes = (slice + strip - 1) / strip;
    std::vector<TBuffer> out(outputs);
    for (TBuffer& b : out)
        b = AlignedBuffer(size_t(strip));

    // The first pass reads slices whole, so that seeInput sees every byte in order; later
    // passes read only their strip.
    auto perBatch = [&](qint64 stride) {
        return size_t(std::clamp<qint64>(GfJobBatchBudget / stride, 1, qint64(inputs)));
    };
    // A batch holds at least one whole slice, else what the budget allows.
    TBatch batches[2];
    for (TBatch& b : batches)
        b.data = AlignedBuffer(size_t(std::max(slice, GfJobBatchBudget)));
    const qint64 total = qint64(inputs) * slice;
    qint64 done = 0;
    std::vector<std::uint16_t> column(outputs);

    for (qint64 pass = 0; pass < passes; ++pass) {
        const qint64 from = pass * strip;
        const qint64 width = std::min(strip, slice - from);
        const qint64 stride = pass == 0 ? slice : width;
        const size_t batchInputs = perBatch(stride);
        for (TBuffer& b : out)
            std::memset(b.get(), 0, size_t(width));

        auto read = [&](TBatch& batch, size_t first) -> bool {
            batch.first = first;
            batch.count = std::min(batchInputs, inputs - first);
            batch.stride = size_t(stride);
            batch.factors.resize(outputs * batch.count);
            for (size_t b = 0; b < batch.count; ++b) {
                const TGfInput& in = job.inputs[first + b];
                char* to = batch.data.get() + b * batch.stride;
                const qint64 start = pass == 0 ? 0 : from;
                const qint64 want = std::clamp<qint64>(in.bytes - start, 0, stride);
                size_t got = 0;
                if (want > 0 &&
                    !ReadAt(in.fd, in.offset + start, to, size_t(want), got, in.path, error))
                    return false;
                if (qint64(got) != want) {
                    error = TFileError::Problem(
                        QStringLiteral("Cannot read file %1: it became shorter").arg(in.path));
                    return false;
                }
                std::memset(to + got, 0, size_t(stride) - got);
                if (pass == 0 && job.seeInput && !job.seeInput(first + b, to, error))
                    return false;
                job.coefficients(first + b, column.data());
                for (size_t k = 0; k < outputs; ++k)
                    batch.factors[k * batch.count + b] = column[k];
            }
            return true;
        };
        std::vector<void*> outPointers(outputs);
        for (size_t k = 0; k < outputs; ++k)
            outPointers[k] = out[k].get();
        auto combine = [&](const TBatch& batch) {
            const qint64 inSlice = pass == 0 ? from : 0; // where the strip starts in a read
            std::vector<const void*> sources(batch.count);
            for (size_t b = 0; b < batch.count; ++b)
                sources[b] = batch.data.get() + b * batch.stride + inSlice;
            gf16::MultiplyAddMatrix(batch.factors.data(), outputs, batch.count, sources.data(),
                                    outPointers.data(), size_t(width));
        };

        if (inputs > 0 && !read(batches[0], 0))
            return TRecoveryStatus::Failed;
        for (size_t first = 0, current = 0; first < inputs; current ^= 1) {
            const TBatch& batch = batches[current];
            // The product runs on every core while this thread reads the next batch.
            std::thread worker(combine, std::cref(batch));
            const size_t next = first + batch.count;
            const bool readOk = next >= inputs || read(batches[current ^ 1], next);
            worker.join();
            if (!readOk)
                return TRecoveryStatus::Failed;
            done += qint64(batch.count) * width;
            if (job.progress && !job.progress(done, total))
                return TRecoveryStatus::Cancelled;
            first = next;
        }
        for (size_t k = 0; k < outputs; ++k)
            if (!job.takeOutput(k, from, out[k].get(), size_t(width), error))
                return TRecoveryStatus::Failed;
    }
    return TRecoveryStatus::Done;
}
