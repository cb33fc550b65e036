#pragma once

#include <QString>

// The progress line of the graph window that started an export.
class ExportProgress
{
public:
    virtual ~ExportProgress() = default;

    virtual void showProgressText(const QString &text) = 0;
    virtual void hideProgressText() = 0;
};
