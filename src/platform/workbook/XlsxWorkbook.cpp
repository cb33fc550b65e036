#include "platform/workbook/XlsxWorkbook.h"

#include "shell/core/KvError.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <xlsxwriter.h>

namespace {

const QString kSource = QStringLiteral("Workbook");

[[noreturn]] void raise(const QString &description)
{
    throw KvError(KvErrorNr::FileAccess, description, kSource);
}

[[noreturn]] void raise(lxw_error error)
{
    raise(QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString &reservedFile) : m_fileName(reservedFile)
{
    m_book = workbook_new(QFile::encodeName(reservedFile).constData());
    if (m_book)
        m_sheet = workbook_add_worksheet(m_book, nullptr);
    if (!m_sheet) {
        if (m_book)
            lxw_workbook_free(m_book);
        m_book = nullptr;
        QFile::remove(m_fileName);
        raise(QStringLiteral("The workbook could not be made."));
    }
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (!m_book)
        return;
    lxw_workbook_free(m_book);
    QFile::remove(m_fileName);
}

void XlsxWorkbook::CheckCell(qint32 row, qint32 col) const
{
    if (!m_book)
        raise(QStringLiteral("The workbook has been saved."));
    if (row < 1 || col < 1 || row > LXW_ROW_MAX || col > LXW_COL_MAX)
        raise(QStringLiteral("Row %1, column %2 lies outside a worksheet.").arg(row).arg(col));
}

void XlsxWorkbook::SetText(qint32 row, qint32 col, const QString &text)
{
    CheckCell(row, col);
    const lxw_error error = worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(col - 1),
                                                   text.toUtf8().constData(), nullptr);
    if (error != LXW_NO_ERROR)
        raise(error);
}

void XlsxWorkbook::SetNumberBlock(qint32 firstRow, qint32 col, const std::vector<std::array<double, 2>> &rows)
{
    if (rows.empty())
        return;
    CheckCell(firstRow, col);
    CheckCell(firstRow, col + 1);
    if (qint64(firstRow) + qint64(rows.size()) - 1 > LXW_ROW_MAX)
        raise(QStringLiteral("%1 rows from row %2 do not fit on a worksheet.").arg(rows.size()).arg(firstRow));
    lxw_row_t row = lxw_row_t(firstRow - 1);
    for (const auto &pair : rows) {
        for (lxw_col_t c = 0; c < 2; ++c) {
            if (!std::isfinite(pair[c]))
                continue;
            const lxw_error error = worksheet_write_number(m_sheet, row, lxw_col_t(col - 1) + c, pair[c], nullptr);
            if (error != LXW_NO_ERROR)
                raise(error);
        }
        ++row;
    }
}

void XlsxWorkbook::Save()
{
    if (!m_book)
        raise(QStringLiteral("The workbook has been saved."));
    lxw_workbook *book = m_book;
    m_book = nullptr; // closing frees it, whatever the outcome
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        QFile::remove(m_fileName);
        raise(QStringLiteral("Cannot write %1: %2")
                  .arg(QDir::toNativeSeparators(m_fileName), QString::fromUtf8(lxw_strerror(error))));
    }
}
