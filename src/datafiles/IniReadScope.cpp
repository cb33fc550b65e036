/*
 * Caches file texts per thread while a scope object lives: scopes nest by a depth count, keep and
 * text act only inside one, and the outermost scope's end empties the cache.
 */
#include "datafiles/IniReadScope.h"

#include <QHash>

namespace {

struct KeptTexts
{
    int depth = 0;
    QHash<QString, QByteArray> texts;
};

thread_local KeptTexts t_kept;

} // namespace

IniReadScope::IniReadScope()
{
    ++t_kept.depth;
}

IniReadScope::~IniReadScope()
{
    // Only the outermost scope clears, so inner scopes leave the texts to the enclosing one.
    if (--t_kept.depth == 0)
        t_kept.texts.clear();
}

const QByteArray *IniReadScope::text(const QString &file)
{
    if (t_kept.depth == 0)
        return nullptr;
    const auto found = t_kept.texts.constFind(file);
    return found == t_kept.texts.cend() ? nullptr : &found.value();
}

void IniReadScope::keep(const QString &file, const QByteArray &text)
{
    if (t_kept.depth > 0)
        t_kept.texts.insert(file, text);
}

void IniReadScope::forget(const QString &file)
{
    t_kept.texts.remove(file);
}
