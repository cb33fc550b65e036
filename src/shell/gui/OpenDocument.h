#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class UserInterface;

// Where documents are looked for besides the program's directory and the
// installed data folder, and how a found one is shown.
struct DocumentPlaces
{
    // Looked in last, in this order: the build tree's manual, for a program run from there.
    QStringList extraFolders;
    // Shows the found file; when empty, the desktop's default program for its type does.
    std::function<bool(const QString &path)> open;
};

// Opens the document with the desktop's default program for its type. A name
// with blanks is also looked for with each blank as "_", beside the program,
// in the installed data folder and in the extra folders; when it is in none
// of them, says so.
void openDocument(UserInterface &ui, const QString &path, const DocumentPlaces &places = {});
