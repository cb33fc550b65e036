#pragma once

#include <QString>

// The maker's packing program, which compresses raw data files and expands
// them again. The direction follows the names: a ".cmp" source is expanded
// into a raw target.
class RawPacker
{
public:
    virtual ~RawPacker() = default;

    // True when the target was written; otherwise error says why.
    virtual bool run(const QString &source, const QString &target, QString &error) = 0;
};
