#include "common/FileReadScope.h"

#include <QHash>

namespace {

struct KeptTexts
{
    int depth = 0;
    QHash<QString, QByteArray> texts;
};

thread_local KeptTexts t_kept;

} // namespace

FileReadScope::FileReadScope()
{
    ++t_kept.depth;
}

FileReadScope::~FileReadScope()
{
    if (--t_kept.depth == 0)
        t_kept.texts.clear();
}

const QByteArray *FileReadScope::text(const QString &file)
{
    if (t_kept.depth == 0)
        return nullptr;
    const auto found = t_kept.texts.constFind(file);
    return found == t_kept.texts.cend() ? nullptr : &found.value();
}

void FileReadScope::keep(const QString &file, const QByteArray &text)
{
    if (t_kept.depth > 0)
        t_kept.texts.insert(file, text);
}

void FileReadScope::forget(const QString &file)
{
    t_kept.texts.remove(file);
}
