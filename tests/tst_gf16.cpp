/*
 * Checks 16-bit Galois field arithmetic and the region kernels built on it against references that
 * share no code with them. Multiply, Inverse, Divide and Power are compared with BitwiseMultiply,
 * a polynomial product reduced bit by bit. The first entry of Kernels() is checked word by word
 * against the same definition, and then serves as the reference for every other kernel, for
 * MultiplyAddMany, for the prepare and multiplyAddPrepared pair and for MultiplyAddMatrix. Random
 * data comes from fixed seeds, so a failure repeats on the next run. Results are compared as whole
 * buffers, including slack filled around each region, so stray writes show as mismatches.
 */
#include "engine/recovery/Gf16.h"
#include "engine/recovery/Gf16Matrix.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstring>
#include <vector>

namespace {
// Schoolbook product of the two polynomials, then reduction bit by bit from the top: the
// definition of the field, with nothing shared with the tables under test.
std::uint16_t BitwiseMultiply(std::uint16_t a, std::uint16_t b) {
    // Two polynomials of degree at most 15 multiply to one of degree at most 30, so the unreduced
    // product always fits in 32 bits.
    std::uint32_t product = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (b & (1u << bit))
            product ^= std::uint32_t(a) << bit;
    // Reduction runs from the top down, so bits that one XOR sets lower in the word are still
    // cleared by later steps; the cast below keeps only the low 16 bits.
    for (int bit = 30; bit >= 16; --bit)
        if (product & (1u << bit))
            product ^= gf16::kPolynomial << (bit - 16);
    return static_cast<std::uint16_t>(product);
}

// Reads a little-endian word, low byte first: bytes 0x34 then 0x12 give 0x1234. The quint8 casts
// stop a negative char from sign-extending into the high bits.
std::uint16_t WordAt(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint16_t>(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// Kernels()[0] is the reference for the other tests; portableKernelMatchesDefinition checks it
// against BitwiseMultiply first.
const gf16::Kernel& Portable() {
    return gf16::Kernels()[0];
}

// The unit of a buffer for prepared constants, which want 64-byte alignment.
struct alignas(64) CacheLine {
    // Vectors of this type are 64-byte aligned, so a buffer of prepared constants built from them
    // meets the alignment the kernels want.
    unsigned char bytes[64];
};

// Fills the slack around every region, so a kernel writing past either end shows.
constexpr qsizetype kGuard = 64;
// Every buffer starts filled with this byte, and whole buffers are compared, so any write outside
// the region differs from the expected copy.
constexpr char kGuardByte = char(0xA5);
} // namespace

// Lets a QTest data column hold a pointer to a kernel, one row per entry of Kernels().
Q_DECLARE_METATYPE(const gf16::Kernel*)

class TestGf16 : public QObject {
    Q_OBJECT
private slots:
    // Every b is paired with each edge value (7 × 65536 pairs), then 200000 random pairs from seed
    // 1 cover the rest of the space.
    void multiplyMatchesBitwiseDefinition() {
        QRandomGenerator random(1);
        // 0 and 1 test the identities, 2 and 0x8000 the lowest and highest single bits, and 0xFFFF
        // every bit at once.
        const std::uint16_t edges[] = {0, 1, 2, 0x8000, 0xFFFF, 0x100B, 0x8805};
        for (std::uint16_t a : edges)
            for (std::uint32_t b = 0; b < 65536; ++b)
                QCOMPARE(gf16::Multiply(a, std::uint16_t(b)), BitwiseMultiply(a, std::uint16_t(b)));
        for (int i = 0; i < 200000; ++i) {
            const auto a = std::uint16_t(random.generate());
            const auto b = std::uint16_t(random.generate());
            QCOMPARE(gf16::Multiply(a, b), BitwiseMultiply(a, b));
        }
    }

    void inverseAndDivideUndoMultiply() {
        // Zero is left out of the loop because it has no inverse; every one of the 65535 non-zero
        // words is checked.
        for (std::uint32_t a = 1; a < 65536; ++a)
            QCOMPARE(gf16::Multiply(std::uint16_t(a), gf16::Inverse(std::uint16_t(a))), 1);
        QRandomGenerator random(2);
        for (int i = 0; i < 100000; ++i) {
            const auto a = std::uint16_t(random.generate());
            // bounded(1, 65536) draws b from 1 to 65535, so the divisor is never zero, while a may
            // be zero.
            const auto b = std::uint16_t(random.bounded(1, 65536));
            QCOMPARE(gf16::Divide(gf16::Multiply(a, b), b), a);
        }
        // Outside the contract, but answered without reading outside a table.
        QCOMPARE(gf16::Inverse(0), 0);
        QCOMPARE(gf16::Divide(5, 0), 0);
    }

    // 2 generates the field: its powers run through all 65535 non-zero words before repeating.
    void twoGeneratesTheGroup() {
        // seen is indexed by word value, so a power that comes round a second time is caught on
        // its second visit.
        std::vector<bool> seen(65536, false);
        std::uint16_t value = 1;
        // value follows 2^k through repeated BitwiseMultiply, independent of Power, and each step
        // also checks Power(2, k) against it.
        for (std::uint32_t k = 0; k < gf16::kGroupOrder; ++k) {
            // The failure message carries the step k at which a zero or a repeated value appeared.
            QVERIFY2(value != 0 && !seen[value], qPrintable(QString::number(k)));
            seen[value] = true;
            QCOMPARE(gf16::Power(2, k), value);
            value = BitwiseMultiply(value, 2);
        }
        // After kGroupOrder steps the chain must be back at 1, closing the cycle.
        QCOMPARE(value, 1);
        QCOMPARE(gf16::Power(2, gf16::kGroupOrder), 1);
    }

    void powerMatchesRepeatedSquaring() {
        // 0^0 is taken as 1, 0 to a positive power is 0, and a base of 1 stays 1 even for the
        // largest 32-bit exponent.
        QCOMPARE(gf16::Power(0, 0), 1);
        QCOMPARE(gf16::Power(0, 7), 0);
        QCOMPARE(gf16::Power(1, 0xFFFFFFFFu), 1);
        QRandomGenerator random(3);
        for (int i = 0; i < 20000; ++i) {
            const auto base = std::uint16_t(random.generate());
            const std::uint32_t exponent = random.generate();
            std::uint16_t expected = 1;
            // Square-and-multiply from bit 31 down: leading zero bits only square 1. For exponent
            // 5 (binary 101): bit 2 gives base, bit 1 squares it to base^2, and bit 0 squares to
            // base^4 and multiplies to base^5.
            for (int bit = 31; bit >= 0; --bit) {
                expected = BitwiseMultiply(expected, expected);
                if (exponent & (1u << bit))
                    expected = BitwiseMultiply(expected, base);
            }
            QCOMPARE(gf16::Power(base, exponent), expected);
        }
    }

    // The oracle of every other kernel, checked word by word against the definition.
    void portableKernelMatchesDefinition() {
        // 4096 bytes hold 2048 words; src and the starting destination come from different seeds.
        const QByteArray src = RandomBytes(4096, 4);
        const QByteArray before = RandomBytes(4096, 5);
        // Factor 0 must leave the destination as it was, factor 1 must XOR the source in
        // unchanged, and the others need real multiplication.
        for (std::uint16_t factor : {std::uint16_t(0), std::uint16_t(1), std::uint16_t(2),
                                     std::uint16_t(0x1234), std::uint16_t(0xFFFF)}) {
            // Each factor starts from the same destination contents, so one factor's result cannot
            // carry into the next check.
            QByteArray dst = before;
            Portable().multiplyAdd(factor, src.constData(), dst.data(), size_t(src.size()));
            // Steps of two bytes: each word of the result must be its old value XORed with factor
            // times the source word.
            for (qsizetype at = 0; at < src.size(); at += 2)
                QCOMPARE(WordAt(dst, at),
                         WordAt(before, at) ^ BitwiseMultiply(factor, WordAt(src, at)));
        }
    }

    // Every kernel gets a row, the portable one included, tagged with its name.
    void eachKernelMatchesPortable_data() {
        QTest::addColumn<const gf16::Kernel*>("kernel");
        for (const gf16::Kernel& kernel : gf16::Kernels())
            QTest::newRow(kernel.name) << &kernel;
    }

    // Short regions meet every tail length a kernel leaves to its scalar path; offsets make
    // source and destination misaligned in every combination; longer regions run the main
    // loops. MultiplyAddMany and the prepared form are checked against one MultiplyAdd per
    // source, with counts that cross any grouping of sources a kernel does.
    void eachKernelMatchesPortable() {
        QFETCH(const gf16::Kernel*, kernel);
        // QSKIP ends only this row, so the kernels this processor supports are still tested.
        if (!kernel->supported())
            QSKIP(qPrintable(QStringLiteral("this processor lacks the instructions of the %1 "
                                            "kernel")
                                 .arg(QLatin1String(kernel->name))));
        qInfo("testing the %s kernel (the active one is %s)", kernel->name,
              gf16::ActiveKernel().name);

        // Round r uses r % 22 sources, so every count from 0 to 21 comes up, 0 included, where the
        // destination must stay untouched.
        constexpr int kSources = 21;
        constexpr qsizetype kLongest = 70000;
        std::vector<QByteArray> sources;
        for (int j = 0; j < kSources; ++j)
            sources.push_back(RandomBytes(kLongest + kGuard, 100 + quint32(j)));
        // The starting destination contents; only the first bytes of each round are copied in.
        const QByteArray initial = RandomBytes(kLongest + 2 * kGuard, 6);
        QRandomGenerator random(7);

        for (int round = 0; round < 700; ++round) {
            // Rounds 0 to 599 use every length from 0 to 599 bytes, odd lengths included, which
            // ends with a byte no kernel may touch. Rounds 600 to 699 use a random even length
            // below 70000.
            const auto bytes = size_t(round < 600 ? round : random.bounded(kLongest / 2) * 2);
            // Offsets from 0 to 63 bytes, drawn apart for source and destination, so they are
            // misaligned against each other in every way.
            const qsizetype dstOffset = random.bounded(kGuard);
            const qsizetype srcOffset = random.bounded(kGuard);
            // For example round 43 uses 43 % 22 = 21 sources and round 22 uses none.
            const auto count = size_t(round % (kSources + 1));
            std::vector<std::uint16_t> factors(count);
            std::vector<const void*> srcs(count);
            for (size_t j = 0; j < count; ++j) {
                const quint32 pick = random.bounded(6);
                // One draw in six gives factor 0 and one in six factor 1; the rest are random
                // words.
                factors[j] = pick == 0 ? 0 : pick == 1 ? 1 : std::uint16_t(random.generate());
                // Source j is always the same random buffer, shifted by the round's common source
                // offset.
                srcs[j] = sources[j].constData() + srcOffset;
            }

            // Guard bytes everywhere, then the initial contents at dstOffset. All three results
            // start as copies of this buffer, so guard bytes on both sides of the region are
            // compared too.
            QByteArray expected(kLongest + 2 * kGuard, kGuardByte);
            std::memcpy(expected.data() + dstOffset, initial.constData(), bytes);
            QByteArray single = expected;
            QByteArray many = expected;
            QByteArray viaPrepared = expected;
            // The buffer holds count times preparedSize bytes, counted in 64-byte CacheLine units
            // so it stays aligned.
            std::vector<CacheLine> prepared(count * kernel->preparedSize / sizeof(CacheLine));
            // prepare must run before multiplyAddPrepared, which reads only the prepared constants
            // and not the factors.
            kernel->prepare(factors.data(), count, prepared.data());
            kernel->multiplyAddPrepared(prepared.data(), srcs.data(), count,
                                        viaPrepared.data() + dstOffset, bytes);
            // The expected result applies one source at a time with the portable kernel; single
            // does the same with the kernel under test.
            for (size_t j = 0; j < count; ++j) {
                Portable().multiplyAdd(factors[j], srcs[j], expected.data() + dstOffset, bytes);
                kernel->multiplyAdd(factors[j], srcs[j], single.data() + dstOffset, bytes);
            }
            kernel->multiplyAddMany(factors.data(), srcs.data(), count, many.data() + dstOffset,
                                    bytes);
            // The failure text names length, source count and both offsets, so a failing round can
            // be told apart from the other 699.
            const QString where = QStringLiteral("%1 bytes, %2 sources, offsets %3/%4")
                                      .arg(bytes)
                                      .arg(count)
                                      .arg(srcOffset)
                                      .arg(dstOffset);
            QVERIFY2(single == expected, qPrintable(QStringLiteral("MultiplyAdd, ") + where));
            QVERIFY2(many == expected, qPrintable(QStringLiteral("MultiplyAddMany, ") + where));
            QVERIFY2(viaPrepared == expected,
                     qPrintable(QStringLiteral("multiplyAddPrepared, ") + where));
        }
    }

    void matrixMatchesOneMultiplyAddPerFactor_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("threads");
        // Sizes off every block and part boundary; more threads than parts; empty products.
        QTest::newRow("one row, one thread") << 1 << 40 << 70002 << 1;
        QTest::newRow("several rows, two threads") << 5 << 33 << 100006 << 2;
        QTest::newRow("more threads than processors") << 3 << 17 << 262146 << 7;
        QTest::newRow("too little work to share") << 2 << 3 << 1026 << 4;
        QTest::newRow("one processor per thread") << 4 << 16 << 49152 << 0;
        QTest::newRow("no rows") << 0 << 5 << 1000 << 2;
        QTest::newRow("no columns") << 3 << 0 << 1000 << 2;
        QTest::newRow("no bytes") << 3 << 5 << 0 << 2;
    }

    void matrixMatchesOneMultiplyAddPerFactor() {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(int, bytes);
        QFETCH(int, threads);
        QRandomGenerator random(10);
        std::vector<QByteArray> inputs;
        std::vector<const void*> in;
        for (int c = 0; c < columns; ++c) {
            // One extra byte, so a pointer one byte in still has bytes readable words behind it.
            inputs.push_back(RandomBytes(bytes + 1, 200 + quint32(c)));
            in.push_back(inputs.back().constData() + 1); // misaligned on purpose
        }
        // Factors are row-major: the factor for row r and column c sits at r * columns + c. With
        // no rows or no columns the vector is empty.
        std::vector<std::uint16_t> factors(size_t(rows * columns));
        for (auto& factor : factors)
            factor = std::uint16_t(random.bounded(3) == 0 ? 0 : random.generate());
        std::vector<QByteArray> outputs, expected;
        std::vector<void*> out;
        for (int r = 0; r < rows; ++r) {
            // Outputs begin with random contents and kGuard bytes of slack past the region; whole
            // buffers are compared, so a write past the region shows.
            outputs.push_back(RandomBytes(bytes + kGuard, 300 + quint32(r)));
            // expected starts as a copy of the output's starting contents.
            expected.push_back(outputs.back());
        }
        // The non-const data() calls come after all the copies have been made; Qt's implicit
        // sharing makes the write target its own, so MultiplyAddMatrix cannot change expected.
        for (auto& output : outputs)
            out.push_back(output.data());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                Portable().multiplyAdd(factors[size_t(r * columns + c)], in[size_t(c)],
                                       expected[size_t(r)].data(), size_t(bytes));

        // The whole matrix goes through in one call, with the row's thread count as given, 0
        // included.
        gf16::MultiplyAddMatrix(factors.data(), size_t(rows), size_t(columns), in.data(),
                                out.data(), size_t(bytes), unsigned(threads));
        for (int r = 0; r < rows; ++r)
            QVERIFY2(outputs[size_t(r)] == expected[size_t(r)], qPrintable(QString::number(r)));
    }

    // The odd byte past the last whole word is no word of the region and stays as it was.
    void oddLastByteIsLeftAlone() {
        // Nine bytes hold four whole words in bytes 0 to 7 and one odd byte at index 8.
        const QByteArray src = RandomBytes(9, 8);
        const QByteArray before = RandomBytes(9, 9);
        QByteArray dst = before;
        gf16::MultiplyAdd(0x4321, src.constData(), dst.data(), 9);
        QCOMPARE(dst[8], before[8]);
        // The last whole word, bytes 6 and 7, is still multiplied and added.
        QCOMPARE(WordAt(dst, 6), WordAt(before, 6) ^ BitwiseMultiply(0x4321, WordAt(src, 6)));
    }
};

TESSALOOM_TEST_MAIN(TestGf16, QCoreApplication)
#include "tst_gf16.moc"
