#pragma once

#include "export/core/WorkbookOutput.h"

struct lxw_workbook;
struct lxw_worksheet;

// A workbook of one sheet written with libxlsxwriter. The cells live in
// memory until Save writes the whole file; a workbook never saved leaves
// nothing behind, not even the file it was given.
class XlsxWorkbook : public Workbook
{
public:
    // The file must exist (empty) and be the caller's to fill: it stands for
    // the name while the workbook is built. Raises when no workbook can be made.
    explicit XlsxWorkbook(const QString &reservedFile);
    ~XlsxWorkbook() override;
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    void SetText(qint32 row, qint32 col, const QString &text) override;
    // A number that is not finite leaves its cell empty: it has no form in a workbook.
    void SetNumberBlock(qint32 firstRow, qint32 col, const std::vector<std::array<double, 2>> &rows) override;
    QString sFileName() const override { return m_fileName; }
    void Save() override;

private:
    void CheckCell(qint32 row, qint32 col) const;

    QString m_fileName;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
};
