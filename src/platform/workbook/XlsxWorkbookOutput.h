#pragma once

#include "export/core/WorkbookOutput.h"

#include <functional>

// Workbooks as .xlsx files. Showing one is left to the opener given (the
// program hands the desktop's "open with the default program"); without an
// opener nothing is shown.
class XlsxWorkbookOutput : public WorkbookOutput
{
public:
    using Opener = std::function<bool(const QString &path)>;

    explicit XlsxWorkbookOutput(Opener opener = {}) : m_opener(std::move(opener)) {}

    std::unique_ptr<Workbook> newWorkbook(const QString &wantedPath) override;
    bool showWorkbook(const QString &path) override { return m_opener && m_opener(path); }

    // Creates the first of wantedPath, "stem (2).ext", "stem (3).ext" ... that
    // does not exist, as an empty file, and returns it. Raises when none can be made.
    static QString reserveFreeName(const QString &wantedPath);

private:
    Opener m_opener;
};
