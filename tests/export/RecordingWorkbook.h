#pragma once

#include "export/core/WorkbookOutput.h"
#include "common/KvError.h"

#include <QStringList>
#include <deque>
#include <map>
#include <utility>

// Every cell a sheet was given, in the calls it came in.
struct SheetRecord
{
    struct Block
    {
        qint32 firstRow = 0;
        qint32 col = 0;
        std::vector<std::array<double, 2>> rows;
        bool operator==(const Block &) const = default;
    };

    QString fileName;
    std::map<std::pair<qint32, qint32>, QString> texts; // (row, col)
    std::vector<Block> blocks;
    bool saved = false;

    bool operator==(const SheetRecord &) const = default;
};

// A workbook that records into a SheetRecord. Number block failAtBlock (from
// 1) raises instead of arriving; so does Save when failSave is set.
class RecordingWorkbook : public Workbook
{
public:
    RecordingWorkbook(SheetRecord &record, int failAtBlock = 0, bool failSave = false)
        : m_record(record), m_failAtBlock(failAtBlock), m_failSave(failSave)
    {
    }

    void setText(qint32 row, qint32 col, const QString &text) override { m_record.texts[{row, col}] = text; }
    void setNumberBlock(qint32 firstRow, qint32 col, const std::vector<std::array<double, 2>> &rows) override
    {
        if (int(m_record.blocks.size()) + 1 == m_failAtBlock)
            throw KvError(KvErrorNr::FileAccess, QStringLiteral("sheet full"), QStringLiteral("test"));
        m_record.blocks.push_back({firstRow, col, rows});
    }
    QString fileName() const override { return m_record.fileName; }
    void save() override
    {
        if (m_failSave)
            throw KvError(KvErrorNr::FileAccess, QStringLiteral("Cannot write ") + m_record.fileName + QStringLiteral(": disk full"),
                          QStringLiteral("test"));
        m_record.saved = true;
    }

private:
    SheetRecord &m_record;
    int m_failAtBlock;
    bool m_failSave;
};

// Hands out recording workbooks named as asked, and records what it was asked to show.
class RecordingWorkbookOutput : public WorkbookOutput
{
public:
    std::unique_ptr<Workbook> newWorkbook(const QString &wantedPath) override
    {
        if (refuse)
            throw KvError(KvErrorNr::FileAccess, QStringLiteral("Cannot create ") + wantedPath + QStringLiteral(": no room"),
                          QStringLiteral("test"));
        sheets.emplace_back();
        sheets.back().fileName = wantedPath;
        return std::make_unique<RecordingWorkbook>(sheets.back(), failAtBlock, failSave);
    }
    bool showWorkbook(const QString &path) override
    {
        shown << path;
        return canShow;
    }

    std::deque<SheetRecord> sheets; // one a workbook made, in order
    QStringList shown;
    bool refuse = false;
    int failAtBlock = 0;
    bool failSave = false;
    bool canShow = true;
};
