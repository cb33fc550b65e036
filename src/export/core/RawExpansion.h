#pragma once

#include <QString>

class RawPacker;
class UserInterface;

// Where a compressed set is expanded before it is read: "tempdata.raw" in
// the temporary folder, or "tmpdata1.raw" when the first cannot be deleted
// (it may still be in use by another open set).
QString sTempRawFileName(UserInterface &ui);

// Expands the ".cmp" file into the temporary raw file; rsTempFile names it
// even when the expansion fails, rsError says why.
bool bExpandForOpening(RawPacker &packer, UserInterface &ui, const QString &cmpFile, QString &rsTempFile,
                       QString &rsError);
