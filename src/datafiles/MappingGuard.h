#pragma once

#include <QtGlobal>

// A mapped file that another program cuts short takes its pages with it: the
// next read of one would end the process with SIGBUS. While a mapping is
// guarded, a read of such a page finds zeros instead (the page is replaced
// by an empty one) and the guard remembers that the file was cut short, so
// that the result of the read can be refused.
class MappingGuard
{
public:
    MappingGuard() = default;
    MappingGuard(const MappingGuard &) = delete;
    MappingGuard &operator=(const MappingGuard &) = delete;
    ~MappingGuard() { release(); }

    // False when every guard slot is taken; the mapping then stays unguarded.
    bool guard(const void *begin, qint64 size);
    // Call before the mapping goes away.
    void release();
    bool wasCutShort() const;

private:
    int m_slot = -1;
};
