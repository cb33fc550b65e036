/*
 * Shows one line edit per blast field, filled from the values read from the settings file, and
 * writes back only the values the user has changed. The edits are stored by field index so that
 * save() can compare each trimmed text with its stored value. A KvError from writing is shown in
 * the problem label and keeps the dialog open. A successful write rereads the file, so later
 * comparisons start from what was written.
 */
#include "graphs/gui/BlastInfoDialog.h"

#include "common/KvError.h"
#include "datafiles/IniProfile.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BlastInfoDialog::BlastInfoDialog(const QString &settingsFile, const QString &lengthUnit, bool readOnly,
                                 QWidget *parent)
    : QDialog(parent), m_settingsFile(settingsFile), m_stored(BlastInfo::read(settingsFile))
{
    setObjectName(QStringLiteral("BlastInfoDialog"));
    setWindowTitle(QStringLiteral("Blast Information - ") + QFileInfo(settingsFile).fileName());
    auto *form = new QFormLayout;
    for (const BlastFieldInfo &f : blastFields()) {
        auto *edit = new QLineEdit(m_stored.value(f.field), this);
        edit->setObjectName(QStringLiteral("txtBlast_") + QString::fromLatin1(f.option));
        edit->setReadOnly(readOnly);
        edit->setMaxLength(int(IniProfile::kMaxValueLength));
        QString label = QString::fromLatin1(f.label);
        // Units go only into the label text; the stored values hold the number alone.
        if (f.field == BlastField::Diameter)
            label += QStringLiteral(" (mm)");
        if (f.field == BlastField::ChargeLength)
            label += QStringLiteral(" (%1)").arg(lengthUnit);
        if (f.field == BlastField::Date)
            edit->setPlaceholderText(QStringLiteral("e.g. 2026-03-14"));
        form->addRow(label + u':', edit);
        m_edits[std::size_t(f.field)] = edit;
    }
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblBlastProblem"));
    m_problem->setStyleSheet(QStringLiteral("color: #b3261e;"));
    m_problem->setWordWrap(true);
    // A writable set keeps this label hidden until a write fails; a read-only set shows its reason
    // at once, with OK disabled.
    m_problem->setVisible(readOnly);
    if (readOnly)
        m_problem->setText(QStringLiteral("The data set is read-only: its blast information cannot be changed."));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!readOnly);
    connect(buttons, &QDialogButtonBox::accepted, this, &BlastInfoDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BlastInfoDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

bool BlastInfoDialog::save()
{
    std::vector<BlastChange> changes;
    for (const BlastFieldInfo &f : blastFields()) {
        // The text is trimmed before the comparison, so adding only leading or trailing spaces
        // counts as no change.
        const QString value = m_edits[std::size_t(f.field)]->text().trimmed();
        if (value != m_stored.value(f.field))
            changes.push_back({f.field, value});
    }
    try {
        writeBlastInfo(m_settingsFile, changes);
    } catch (const KvError &error) {
        m_problem->setText(error.description());
        m_problem->show();
        return false;
    }
    // Rereading after the write means a second OK with no further edits finds no changes.
    m_stored = BlastInfo::read(m_settingsFile);
    return true;
}

void BlastInfoDialog::accept()
{
    // On failure the dialog stays open with the reason shown beside the fields.
    if (save())
        QDialog::accept();
}
