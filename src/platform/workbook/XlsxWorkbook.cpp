/*
 * Collects text cells and two-column number blocks in memory, then writes them once through
 * libxlsxwriter in constant-memory mode, which accepts rows only in rising order. Cells are
 * 1-based and are checked on entry, and nothing can be added after a save. save writes to a
 * temporary file beside the reserved name and publishes it only after the library has closed it.
 * On any failure, and in the destructor of a workbook never saved, the reserved file is removed.
 */
#include "platform/workbook/XlsxWorkbook.h"

#include "common/KvError.h"
#include "common/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <xlsxwriter.h>

namespace {

const QString kSource = QStringLiteral("Workbook");
constexpr qsizetype kMaxCellText = 32767;

[[noreturn]] void raise(const QString &description)
{
    throw KvError(KvErrorNr::FileAccess, description, kSource);
}

// The file the library writes, removed unless published.
struct PartialFile
{
    QString path;
    // Clearing path before destruction is what keeps a published file.
    ~PartialFile()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

// The library's workbook, freed unless closed.
struct BookHandle
{
    lxw_workbook *book = nullptr;
    ~BookHandle()
    {
        if (book)
            lxw_workbook_free(book);
    }
};

} // namespace

XlsxWorkbook::~XlsxWorkbook()
{
    if (!m_saved)
        QFile::remove(m_fileName);
}

void XlsxWorkbook::checkCell(qint32 row, qint32 col) const
{
    if (m_saved)
        raise(QStringLiteral("The workbook has been saved."));
    // Cells are 1-based here; save subtracts one for the library's 0-based row and column.
    if (row < 1 || col < 1 || row > LXW_ROW_MAX || col > LXW_COL_MAX)
        raise(QStringLiteral("Row %1, column %2 lies outside a worksheet.").arg(row).arg(col));
}

void XlsxWorkbook::setText(qint32 row, qint32 col, const QString &text)
{
    checkCell(row, col);
    // The limit counts QString units. The text is kept as UTF-8, and a later call for the same
    // cell replaces it.
    if (text.size() > kMaxCellText)
        raise(QStringLiteral("A text of %1 characters does not fit in a cell.").arg(text.size()));
    // The map orders keys by row, then column, which is the order save walks them.
    m_texts[{row, col}] = text.toUtf8();
}

void XlsxWorkbook::setNumberBlock(qint32 firstRow, qint32 col, const std::vector<std::array<double, 2>> &rows)
{
    if (rows.empty())
        return;
    checkCell(firstRow, col);
    // A block fills columns col and col+1, so both must lie on the sheet.
    checkCell(firstRow, col + 1);
    // Computed in 64 bits so firstRow plus the row count cannot overflow. For example, 5 rows from
    // row 10 end at row 14.
    if (qint64(firstRow) + qint64(rows.size()) - 1 > LXW_ROW_MAX)
        raise(QStringLiteral("%1 rows from row %2 do not fit on a worksheet.").arg(rows.size()).arg(firstRow));
    m_blocks.push_back({firstRow, col, rows});
}

void XlsxWorkbook::save()
{
    if (m_saved)
        raise(QStringLiteral("The workbook has been saved."));
    // Row by row, each row written once: the library then keeps one row in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The library writes a file of its own beside the workbook's, which
    // replaces it only once complete and on disk.
    QString error;
    PartialFile partial{SafeFileWriter::createTemporaryBeside(m_fileName, error)};
    if (partial.path.isEmpty())
        raise(error);
    BookHandle handle;
    handle.book = workbook_new_opt(QFile::encodeName(partial.path).constData(), &options);
    lxw_worksheet *sheet = handle.book ? workbook_add_worksheet(handle.book, nullptr) : nullptr;
    if (!sheet)
        raise(QStringLiteral("Cannot create %1: the workbook could not be made.").arg(QDir::toNativeSeparators(m_fileName)));

    auto check = [](lxw_error error) {
        if (error != LXW_NO_ERROR)
            raise(QString::fromUtf8(lxw_strerror(error)));
    };
    std::vector<const Block *> pending;
    for (const Block &block : m_blocks)
        pending.push_back(&block);
    // Sorted descending so that back() is always the block starting lowest.
    std::sort(pending.begin(), pending.end(), [](const Block *a, const Block *b) { return a->firstRow > b->firstRow; });
    std::vector<const Block *> active;
    auto text = m_texts.cbegin();
    constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    qint64 lastRow = 1;
    // The row that progress is measured against; text-only sheets measure against row 1.
    for (const Block &block : m_blocks)
        lastRow = std::max(lastRow, qint64(block.firstRow) + qint64(block.rows.size()) - 1);
    constexpr qint64 kReportEvery = 4096;
    qint64 row = 0;
    // Each pass writes one row. When no block is running, the row jumps to the next text or block
    // start, so empty stretches cost nothing. For example, with texts in row 1 and a 3-row block
    // from row 2, the passes write rows 1, 2, 3 and 4, and the loop ends at 5.
    while (text != m_texts.cend() || !pending.empty() || !active.empty()) {
        if (active.empty())
            row = std::min(text != m_texts.cend() ? qint64(text->first.first) : kNone,
                           !pending.empty() ? qint64(pending.back()->firstRow) : kNone);
        while (!pending.empty() && pending.back()->firstRow == row) {
            active.push_back(pending.back());
            pending.pop_back();
        }
        for (; text != m_texts.cend() && text->first.first == row; ++text)
            check(worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(text->first.second - 1),
                                         text->second.constData(), nullptr));
        for (const Block *block : active) {
            // The row's offset into the block: in row 3 of a block starting at row 2, the pair at
            // index 1.
            const auto &pair = block->rows[size_t(row - block->firstRow)];
            for (lxw_col_t c = 0; c < 2; ++c)
                if (std::isfinite(pair[c]))
                    check(worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(block->col - 1) + c, pair[c],
                                                 nullptr));
        }
        // A block leaves once its last row, firstRow plus size minus one, has been written.
        std::erase_if(active, [row](const Block *b) { return row == qint64(b->firstRow) + qint64(b->rows.size()) - 1; });
        // Rows start at 1, so the first report comes at row 4096.
        if (m_report && row % kReportEvery == 0)
            m_report(double(row) / double(lastRow));
        ++row;
    }

    lxw_workbook *book = handle.book;
    handle.book = nullptr; // closing frees it, whatever the outcome
    const lxw_error closeError = workbook_close(book);
    // The temporary file is still owned by partial here, so its destructor removes it as raise
    // unwinds.
    if (closeError != LXW_NO_ERROR) {
        QFile::remove(m_fileName);
        raise(QStringLiteral("Cannot write %1: %2")
                  .arg(QDir::toNativeSeparators(m_fileName), QString::fromUtf8(lxw_strerror(closeError))));
    }
    // Taken out of partial so a successful publish is not deleted when partial is destroyed.
    const QString finished = std::exchange(partial.path, QString());
    if (!SafeFileWriter::publish(finished, m_fileName, error)) {
        QFile::remove(m_fileName);
        raise(error);
    }
    m_saved = true;
}
