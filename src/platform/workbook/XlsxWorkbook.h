#pragma once

#include "export/core/WorkbookOutput.h"

#include <map>
#include <utility>

// A workbook of one sheet written with libxlsxwriter. The cells are kept as
// given (16 bytes a pair of numbers) and Save streams them out row by row,
// so that a sheet of millions of points does not cost a cell object each.
// A workbook never saved leaves nothing behind, not even the file it was given.
class XlsxWorkbook : public Workbook
{
public:
    // The file must exist (empty) and be the caller's to fill: it stands for
    // the name while the workbook is built.
    explicit XlsxWorkbook(const QString &reservedFile) : m_fileName(reservedFile) {}
    ~XlsxWorkbook() override;
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    void setText(qint32 row, qint32 col, const QString &text) override;
    // A number that is not finite leaves its cell empty: it has no form in a workbook.
    void setNumberBlock(qint32 firstRow, qint32 col, const std::vector<std::array<double, 2>> &rows) override;
    QString fileName() const override { return m_fileName; }
    void save() override;
    void setSaveProgress(std::function<void(double)> report) override { m_report = std::move(report); }

private:
    struct Block
    {
        qint32 firstRow;
        qint32 col;
        std::vector<std::array<double, 2>> rows;
    };

    void checkCell(qint32 row, qint32 col) const;

    QString m_fileName;
    bool m_saved = false;
    std::map<std::pair<qint32, qint32>, QByteArray> m_texts; // (row, col): UTF-8
    std::vector<Block> m_blocks;
    std::function<void(double)> m_report;
};
