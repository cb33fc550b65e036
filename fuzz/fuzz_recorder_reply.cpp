// The recorder's side of a download as any byte stream: each request gets the
// next byte as its reply, and none once the stream is spent. The line is
// closed whatever happens, and a set written holds a whole record.
#include "FuzzScratch.h"

#include "download/FakeRetrievalView.h"
#include "download/ScriptedLine.h"
#include "download/core/RecorderDownload.h"
#include "support/RecordingUserInterface.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ScriptedLine line;
    size_t next = 0;
    line.answer = [&](quint8) {
        // Byte 0xFF now and then brings noise before the reply, which only the last byte survives.
        QByteArray reply;
        while (next < size && data[next] == 0xFF && next + 1 < size) {
            reply.append(char(data[next + 1]));
            next += 2;
        }
        if (next < size)
            reply.append(char(data[next++]));
        return reply;
    };
    FakeRetrievalView view;
    RecordingUserInterface ui;
    RecorderDownload download(line, view, ui, [](int) {});

    const QString base = scratchPath(QStringLiteral("KVfuzz"));
    const bool stored = download.retrieveTest(base, false);
    const QFileInfo raw(base + QStringLiteral(".raw"));
    KV_FUZZ_CHECK(stored == raw.exists());
    if (stored) {
        KV_FUZZ_CHECK(raw.size() == qint64(kRecorderSamples) * 2);
        QFile::remove(raw.filePath());
        QFile::remove(base + QStringLiteral(".kvp"));
    }
    KV_FUZZ_CHECK(!line.isOpen());
    return 0;
}
