#include "update/FileVersion.h"

#include <QFile>
#include <QFileInfo>
#include <elf.h>
#include <optional>

namespace {
constexpr char NoteOwner[] = "Tessaloom"; // with its terminator, as the note stores it
constexpr quint32 VersionNoteType = 1;
// Our note is a few dozen bytes; note areas larger than this are not ours to read whole.
constexpr qint64 MaxNoteArea = 64 * 1024;

// Reads fixed-size fields of one ELF file in that file's byte order.
class TElfReader {
public:
    explicit TElfReader(QFile& file) : file_(file) {}

    bool ReadHeader() {
        const QByteArray ident = file_.read(EI_NIDENT);
        if (ident.size() != EI_NIDENT || !ident.startsWith(ELFMAG))
            return false;
        wide_ = ident[EI_CLASS] == ELFCLASS64;
        bigEndian_ = ident[EI_DATA] == ELFDATA2MSB;
        if ((!wide_ && ident[EI_CLASS] != ELFCLASS32) ||
            (!bigEndian_ && ident[EI_DATA] != ELFDATA2LSB))
            return false;
        const qsizetype rest =
            (wide_ ? qsizetype(sizeof(Elf64_Ehdr)) : qsizetype(sizeof(Elf32_Ehdr))) - EI_NIDENT;
        header_ = file_.read(rest);
        return header_.size() == rest;
    }

    // Where the version note's numbers are: first the note segments a program loads, then,
    // for files without them, the note sections.
    std::optional<TBuildInfo> FindVersion() {
        if (auto found = ScanTable(HeaderField(wide_ ? 32 : 28), HeaderField(wide_ ? 54 : 42, 2),
                                   HeaderField(wide_ ? 56 : 44, 2), true))
            return found;
        return ScanTable(HeaderField(wide_ ? 40 : 32), HeaderField(wide_ ? 58 : 46, 2),
                         HeaderField(wide_ ? 60 : 48, 2), false);
    }

private:
    quint64 Field(const QByteArray& data, qsizetype offset, int size) const {
        if (offset < 0 || offset + size > data.size())
            return 0;
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            const auto byte = static_cast<quint8>(data[offset + (bigEndian_ ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    // A field of the header behind e_ident, by its offset in the whole header.
    quint64 HeaderField(qsizetype offset, int size = 0) const {
        return Field(header_, offset - EI_NIDENT, size ? size : (wide_ ? 8 : 4));
    }

    // Walks a program header table (segments) or section header table for note areas.
    std::optional<TBuildInfo> ScanTable(quint64 tableOffset, quint64 entrySize, quint64 count,
                                        bool segments) {
        const quint64 minimum = segments ? (wide_ ? sizeof(Elf64_Phdr) : sizeof(Elf32_Phdr))
                                         : (wide_ ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr));
        if (tableOffset == 0 || entrySize < minimum)
            return std::nullopt;
        for (quint64 i = 0; i < count; ++i) {
            if (!file_.seek(static_cast<qint64>(tableOffset + i * entrySize)))
                return std::nullopt;
            const QByteArray entry = file_.read(static_cast<qint64>(minimum));
            if (entry.size() != static_cast<qsizetype>(minimum))
                return std::nullopt;
            quint64 offset, size, align;
            if (segments) {
                if (Field(entry, 0, 4) != PT_NOTE)
                    continue;
                offset = Field(entry, wide_ ? 8 : 4, wide_ ? 8 : 4);
                size = Field(entry, wide_ ? 32 : 16, wide_ ? 8 : 4);
                align = Field(entry, wide_ ? 48 : 28, wide_ ? 8 : 4);
            } else {
                if (Field(entry, 4, 4) != SHT_NOTE)
                    continue;
                offset = Field(entry, wide_ ? 24 : 16, wide_ ? 8 : 4);
                size = Field(entry, wide_ ? 32 : 20, wide_ ? 8 : 4);
                align = Field(entry, wide_ ? 48 : 32, wide_ ? 8 : 4);
            }
            if (auto found = ScanNotes(offset, size, align == 8 ? 8 : 4))
                return found;
        }
        return std::nullopt;
    }

    // The notes of one area: each is namesz, descsz and type, then the name and the content,
    // each padded to the area's alignment.
    std::optional<TBuildInfo> ScanNotes(quint64 offset, quint64 size, quint64 align) {
        if (size > MaxNoteArea || !file_.seek(static_cast<qint64>(offset)))
            return std::nullopt;
        const QByteArray area = file_.read(static_cast<qint64>(size));
        const auto padded = [align](quint64 n) { return (n + align - 1) / align * align; };
        quint64 at = 0;
        while (at + 12 <= quint64(area.size())) {
            const quint64 nameSize = Field(area, qsizetype(at), 4);
            const quint64 descSize = Field(area, qsizetype(at + 4), 4);
            const quint64 type = Field(area, qsizetype(at + 8), 4);
            const quint64 name = at + 12;
            const quint64 desc = name + padded(nameSize);
            if (desc + descSize > quint64(area.size()))
                return std::nullopt;
            if (type == VersionNoteType && nameSize == sizeof(NoteOwner) && descSize >= 8 &&
                QByteArrayView(area).sliced(qsizetype(name), qsizetype(nameSize)) ==
                    QByteArrayView(NoteOwner, sizeof(NoteOwner))) {
                // The numbers are little-endian whatever the file's own byte order.
                const auto number = [&](int i) {
                    return static_cast<quint16>(
                        static_cast<quint8>(area[qsizetype(desc) + 2 * i]) |
                        (static_cast<quint8>(area[qsizetype(desc) + 2 * i + 1]) << 8));
                };
                return TBuildInfo{number(0), number(1), number(2), number(3)};
            }
            at = desc + padded(descSize);
        }
        return std::nullopt;
    }

    QFile& file_;
    QByteArray header_;
    bool wide_ = false;
    bool bigEndian_ = false;
};
} // namespace

TBuildInfo ReadFileVersion(const QString& fileName) {
    // Only regular files: a FIFO or device named here must not block or be read from.
    const QFileInfo info(fileName);
    if (!info.isFile())
        return {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    TElfReader reader(file);
    if (!reader.ReadHeader())
        return {};
    return reader.FindVersion().value_or(TBuildInfo{});
}
