#pragma once

#include <QByteArray>
#include <QString>

// The value file of a moved-point store (see MovedPointStore) with every
// stored value moved by the change, for writing whole in place of the old
// one: where the location file holds a location, the value in its slot gets
// the change added (a value past the file's end reads 0 and becomes the
// change); every other byte stays, but for any past the last page of
// locations, which no lookup reads. Raises KvError (FileAccess) when a file
// cannot be read.
QByteArray shiftedMovedValues(const QString &locationFile, const QString &valueFile, double change);
