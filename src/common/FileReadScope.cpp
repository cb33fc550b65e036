/*
 * Keeps, per thread, the text read from each file that at least one scope is open on, beside a
 * slot for a parsed form of it. The text lives until the last scope on that file ends or forget
 * drops it.
 */
#include "common/FileReadScope.h"

#include <QHash>

namespace {

struct KeptText
{
    QByteArray text;
    std::any parsed;
};

struct KeptTexts
{
    QHash<QString, int> scopes; // the files scoped, and how deep
    QHash<QString, KeptText> texts;
};

thread_local KeptTexts t_kept;

} // namespace

FileReadScope::FileReadScope(const QString &file) : m_file(file)
{
    ++t_kept.scopes[m_file];
}

FileReadScope::~FileReadScope()
{
    // The last scope on a file drops its count and its text, so a later scope starts with a fresh
    // read.
    if (--t_kept.scopes[m_file] == 0) {
        t_kept.scopes.remove(m_file);
        t_kept.texts.remove(m_file);
    }
}

const QByteArray *FileReadScope::text(const QString &file)
{
    if (t_kept.texts.isEmpty())
        return nullptr;
    const auto found = t_kept.texts.constFind(file);
    return found == t_kept.texts.cend() ? nullptr : &found.value().text;
}

std::any *FileReadScope::parsed(const QString &file)
{
    if (t_kept.texts.isEmpty())
        return nullptr;
    const auto found = t_kept.texts.find(file);
    return found == t_kept.texts.end() ? nullptr : &found.value().parsed;
}

void FileReadScope::keep(const QString &file, const QByteArray &text)
{
    // A file no scope is open on keeps nothing, and keeping again replaces the old text and
    // empties its parsed slot.
    if (t_kept.scopes.contains(file))
        t_kept.texts.insert(file, KeptText{text, {}});
}

void FileReadScope::forget(const QString &file)
{
    t_kept.texts.remove(file);
}
