/*
 * Builds the application-modal about dialog: a title row across the full width, then the icon
 * beside the version and purpose text, then a right-aligned OK button. The dialog deletes itself
 * when closed, and its size is fixed once the layout is complete.
 */
#include "shell/gui/AboutBox.h"

#include "shell/gui/ShellIcons.h"
#include "shell/gui/TitleLabels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDesignedWidth = 380;
// Integer division gives 6 pixels, so the dialog is 386 pixels wide.
constexpr int kExtraWidth = 90 / 15; // twips to pixels

} // namespace

AboutBox::AboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    // OK closes the dialog, and with this attribute closing also deletes it, so callers must not
    // keep a pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Korvalis"));

    m_titles = new TitleLabels(QStringLiteral("Korvalis  "), 24, this);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    picture->setPixmap(shellPixmap(QStringLiteral("korvalis"), 64));
    picture->setAlignment(Qt::AlignTop);

    // KV_VERSION must expand to a string literal, because it is joined to "Version " at compile
    // time.
    versionNrLabel = new QLabel(QStringLiteral("Version " KV_VERSION), this);
    versionNrLabel->setObjectName(QStringLiteral("lblVersionNr"));
    QFont versionFont = versionNrLabel->font();
    versionFont.setBold(true);
    versionNrLabel->setFont(versionFont);
    auto *purpose = new QLabel(QStringLiteral("Velocity of detonation analysis for the Korvalis recorder"), this);
    purpose->setWordWrap(true);

    auto *text = new QVBoxLayout;
    text->addWidget(versionNrLabel);
    text->addWidget(purpose);
    text->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addWidget(picture);
    body->addSpacing(12);
    body->addLayout(text, 1);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);

    auto *layout = new QVBoxLayout(this);
    // There are no side margins at this level, so the title labels span the whole width. The inner
    // layout below supplies the 18-pixel margins.
    layout->setContentsMargins(0, 12, 0, 12);
    layout->addWidget(m_titles);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(18, 8, 18, 0);
    inner->addLayout(body);
    inner->addSpacing(8);
    inner->addLayout(buttons);
    layout->addLayout(inner);

    // Must come last: the height comes from the size hint of the finished layout.
    setFixedSize(kDesignedWidth + kExtraWidth, sizeHint().height());
}
