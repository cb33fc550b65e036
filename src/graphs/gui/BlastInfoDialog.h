#pragma once

#include "dataset/BlastInfo.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QLabel;

// File > Blast Information: the facts of the test, kept with the set. OK
// checks every value first; a refused one is named and nothing is written.
class BlastInfoDialog : public QDialog
{
public:
    BlastInfoDialog(const QString &settingsFile, const QString &lengthUnit, bool readOnly, QWidget *parent = nullptr);

    QLineEdit *edit(BlastField field) const { return m_edits[std::size_t(field)]; }
    // Writes the changed facts; false with the reason shown in the dialog.
    bool save();

    void accept() override;

private:
    QString m_settingsFile;
    BlastInfo m_stored;
    std::array<QLineEdit *, kBlastFieldCount> m_edits{};
    QLabel *m_problem = nullptr;
};
