/*
 * Streams a raw file through zstd into a packed file and back again, hashing the raw bytes with
 * XXH3-64 as they pass. Packing writes a zeroed head, compresses the file chunk by chunk into one
 * frame, then overwrites the head with the size and checksum and commits. Expanding reads the head
 * first, decompresses while checking the running size, then checks the frame's end, any trailing
 * bytes, the total size and the checksum before it commits. Every failure throws PackingError, and
 * the output file is only committed at the very end.
 */
#include "RawPacking.h"

#include "PackedRawHeader.h"
#include "SyncedOutputFile.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <vector>
#include <xxhash.h>
#include <zstd.h>

namespace {

// These deleters let unique_ptr free the zstd and xxHash states on every path, including when an
// exception is thrown.
struct CompressorFree
{
    void operator()(ZSTD_CCtx *context) const { ZSTD_freeCCtx(context); }
};
struct DecompressorFree
{
    void operator()(ZSTD_DCtx *context) const { ZSTD_freeDCtx(context); }
};
struct ChecksumFree
{
    void operator()(XXH3_state_t *state) const { XXH3_freeState(state); }
};

// XXH3-64 of a stream of bytes.
class Checksum
{
public:
    // Throws when the hash state cannot be created or reset, so add and value always have a valid
    // state.
    Checksum() : m_state(XXH3_createState())
    {
        if (!m_state || XXH3_64bits_reset(m_state.get()) != XXH_OK)
            throw PackingError{QStringLiteral("Out of memory")};
    }
    void add(const char *data, size_t size) { XXH3_64bits_update(m_state.get(), data, size); }
    quint64 value() const { return XXH3_64bits_digest(m_state.get()); }

private:
    std::unique_ptr<XXH3_state_t, ChecksumFree> m_state;
};

// Turns a zstd error code into a PackingError carrying the library's error name; other results
// pass through.
void check(size_t zstdResult)
{
    if (ZSTD_isError(zstdResult))
        throw PackingError{QString::fromLatin1(ZSTD_getErrorName(zstdResult))};
}

void openSource(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw PackingError{QStringLiteral("Can't open ") + QDir::toNativeSeparators(file.fileName())
                           + QStringLiteral(": ") + file.errorString()};
}

// Returns 0 only at the end of the file; a read error throws.
qint64 readSome(QFile &file, std::vector<char> &buffer)
{
    const qint64 read = file.read(buffer.data(), qint64(buffer.size()));
    if (read < 0)
        throw PackingError{QStringLiteral("Can't read ") + QDir::toNativeSeparators(file.fileName())
                           + QStringLiteral(": ") + file.errorString()};
    return read;
}

// Builds the error without throwing it, so the caller throws it.
PackingError damaged(const QString &packedFile, const char *why)
{
    return PackingError{QDir::toNativeSeparators(packedFile) + QStringLiteral(" is damaged: ")
                        + QString::fromLatin1(why)};
}

} // namespace

void packRawFile(const QString &rawFile, const QString &packedFile)
{
    QFile in(rawFile);
    openSource(in);
    SyncedOutputFile out(packedFile);
    // The head is filled in once the whole file has been read.
    out.write(QByteArray(PackedRawHeader::kSize, '\0').constData(), PackedRawHeader::kSize);

    const std::unique_ptr<ZSTD_CCtx, CompressorFree> compressor(ZSTD_createCCtx());
    if (!compressor)
        throw PackingError{QStringLiteral("Out of memory")};
    check(ZSTD_CCtx_setParameter(compressor.get(), ZSTD_c_compressionLevel, ZSTD_CLEVEL_DEFAULT));
    // A file that changes size while it is read fails instead of packing a mix.
    check(ZSTD_CCtx_setPledgedSrcSize(compressor.get(), quint64(in.size())));

    Checksum checksum;
    quint64 total = 0;
    // zstd's recommended chunk sizes for streaming.
    std::vector<char> inBuffer(ZSTD_CStreamInSize());
    std::vector<char> outBuffer(ZSTD_CStreamOutSize());
    for (;;) {
        const qint64 read = readSome(in, inBuffer);
        // The end of the file shows up as an empty read; that last pass, in end mode with no
        // input, closes the frame.
        const bool last = read == 0;
        checksum.add(inBuffer.data(), size_t(read));
        total += quint64(read);
        ZSTD_inBuffer input{inBuffer.data(), size_t(read), 0};
        const ZSTD_EndDirective mode = last ? ZSTD_e_end : ZSTD_e_continue;
        bool finished = false;
        while (!finished) {
            ZSTD_outBuffer output{outBuffer.data(), outBuffer.size(), 0};
            const size_t remaining = ZSTD_compressStream2(compressor.get(), &output, &input, mode);
            check(remaining);
            out.write(outBuffer.data(), qint64(output.pos));
            // The output buffer can fill up, so the step repeats. In end mode it repeats until
            // zstd returns 0, meaning everything is flushed; otherwise it repeats until all of
            // this chunk's input is consumed.
            finished = last ? remaining == 0 : input.pos == input.size;
        }
        if (last)
            break;
    }

    PackedRawHeader header;
    header.rawSize = total;
    header.rawChecksum = checksum.value();
    // Overwrites the placeholder once every byte has been counted and hashed.
    out.overwriteAt(0, header.encoded());
    out.commit();
}

void expandPackedFile(const QString &packedFile, const QString &rawFile)
{
    QFile in(packedFile);
    openSource(in);
    // Fewer than 32 bytes, or a head this version cannot read, ends here.
    const std::optional<PackedRawHeader> header = PackedRawHeader::decoded(in.read(PackedRawHeader::kSize));
    if (!header)
        throw PackingError{QDir::toNativeSeparators(packedFile) + QStringLiteral(" is not a packed raw file")};
    SyncedOutputFile out(rawFile);

    const std::unique_ptr<ZSTD_DCtx, DecompressorFree> decompressor(ZSTD_createDCtx());
    if (!decompressor)
        throw PackingError{QStringLiteral("Out of memory")};

    Checksum checksum;
    quint64 total = 0;
    bool frameEnded = false;
    std::vector<char> inBuffer(ZSTD_DStreamInSize());
    std::vector<char> outBuffer(ZSTD_DStreamOutSize());
    // Ends at the first empty read, which means the end of the file.
    for (qint64 read = readSome(in, inBuffer); read > 0; read = readSome(in, inBuffer)) {
        // A new chunk read after the frame has already ended means there are bytes behind the
        // packed data.
        if (frameEnded)
            throw damaged(packedFile, "bytes after the packed data");
        ZSTD_inBuffer input{inBuffer.data(), size_t(read), 0};
        while (input.pos < input.size && !frameEnded) {
            ZSTD_outBuffer output{outBuffer.data(), outBuffer.size(), 0};
            const size_t next = ZSTD_decompressStream(decompressor.get(), &output, &input);
            if (ZSTD_isError(next))
                throw damaged(packedFile, ZSTD_getErrorName(next));
            total += output.pos;
            // The size is checked before the bytes are written, so output never grows past what
            // the head promises.
            if (total > header->rawSize)
                throw damaged(packedFile, "more data than its head says");
            checksum.add(outBuffer.data(), output.pos);
            out.write(outBuffer.data(), qint64(output.pos));
            // decompressStream returns 0 once the frame is complete.
            frameEnded = next == 0;
        }
        // The inner loop stops when the frame ends; any bytes left in this chunk follow the frame.
        if (input.pos < input.size)
            throw damaged(packedFile, "bytes after the packed data");
    }
    // The file ended in the middle of the frame.
    if (!frameEnded)
        throw damaged(packedFile, "cut short");
    if (total != header->rawSize)
        throw damaged(packedFile, "less data than its head says");
    if (checksum.value() != header->rawChecksum)
        throw damaged(packedFile, "checksum mismatch");
    // Only a file that passed every check replaces the target.
    out.commit();
}
