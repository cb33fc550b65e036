#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// A sheet of cells, rows and columns counted from 1. Every call raises on failure.
class WorksheetWriter
{
public:
    virtual ~WorksheetWriter() = default;

    virtual void setText(qint32 row, qint32 col, const QString &text) = 0;
    // rows[k] goes to row firstRow + k: its first number to column col, its second to col + 1.
    virtual void setNumberBlock(qint32 firstRow, qint32 col, const std::vector<std::array<double, 2>> &rows) = 0;
};

// A new workbook of one sheet, which reaches its file only when saved.
class Workbook : public WorksheetWriter
{
public:
    virtual QString fileName() const = 0;
    // Writes the file; raises when it cannot. Nothing may be set afterwards.
    virtual void save() = 0;
    // Told the share of the save done (0 to 1) now and then; whatever it
    // raises ends the save with no file written.
    virtual void setSaveProgress(std::function<void(double)> /*report*/) {}
};

// Where exported workbooks go and how the person gets to see them. The
// program installs one on the message hub.
class WorkbookOutput
{
public:
    virtual ~WorkbookOutput() = default;

    // An empty workbook for wantedPath; when a file of that name exists it
    // goes beside it under the first free name "name (2).xlsx", "name (3).xlsx" ...
    // Raises when it cannot be made. An existing file is never replaced.
    virtual std::unique_ptr<Workbook> newWorkbook(const QString &wantedPath) = 0;
    // Opens the saved workbook for the person; false when nothing could.
    virtual bool showWorkbook(const QString &path) = 0;
};
