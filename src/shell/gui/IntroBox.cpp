/*
 * Builds the intro panel: a title, then a grid with one icon button and one caption label per
 * command, each tagged with a command key. A button click, a mouse release on a label (found
 * through the label's key property in the event filter) and the letter keys in keyPressEvent all
 * end in buttonClick, which only emits commandChosen with the key. The frame takes strong focus so
 * it receives those letters, and the buttons take none so they never draw it away.
 */
#include "shell/gui/IntroBox.h"

#include "shell/gui/ShellIcons.h"
#include "shell/gui/TitleLabels.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Layout measures are given in twips and divided by this: 360 twips becomes a 24-pixel left grid
// margin.
constexpr int kTwipsPerPixel = 15;

// The caption with its access key underlined. The letters act through the
// box's own key handling, so the labels register no shortcut that would
// clash with the menu bar's.
QString captionWithAccessKey(const QString &caption)
{
    QString rich;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        // An ampersand underlines the character after it, e.g. "E&xit" gives E<u>x</u>it; a lone
        // ampersand at the end falls to the last branch and is escaped as text.
        if (c == u'&' && i + 1 < caption.size()) {
            rich += QStringLiteral("<u>") + QString(caption.at(++i)).toHtmlEscaped() + QStringLiteral("</u>");
        } else if (c == u' ') {
            // Spaces become non-breaking, so the two leading spaces of "  E&xit" survive in rich
            // text instead of collapsing.
            rich += QStringLiteral("&nbsp;");
        } else {
            rich += QString(c).toHtmlEscaped();
        }
    }
    return rich;
}

} // namespace

IntroBox::IntroBox(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("IntroBox"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    // Sees the command letters first, whichever of its controls has the focus.
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral(
        "IntroBox { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfd, stop:1 #e4eaf0);"
        " border: 1px solid #8d9caa; border-radius: 8px; }"
        "QLabel#lblRetrieve, QLabel#lblAnalyze, QLabel#lblExit { font-size: 13pt; color: #22313f; }"
        "QToolButton { border: 1px solid transparent; border-radius: 6px; padding: 4px; }"
        "QToolButton:hover { background: #dce8f3; border-color: #8fb4d8; }"
        "QToolButton:pressed { background: #c3d7ea; }"));

    m_titles = new TitleLabels(QStringLiteral("Korvalis"), 30, this);

    tbarIntro = new QWidget(this);
    tbarIntro->setObjectName(QStringLiteral("tbarIntro"));
    auto *grid = new QGridLayout(tbarIntro);
    grid->setContentsMargins(360 / kTwipsPerPixel, 0, 24, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);

    // Each row ties a command key to its icon, caption, label object name and tooltip; the key
    // becomes the button's object name and the label's key property.
    const struct
    {
        const char *key;
        const char *icon;
        const char *caption;
        const char *label;
        const char *toolTip;
    } rows[] = {
        {"Retrieve", "retrieve", "&Retrieve Data", "lblRetrieve", "Read a test from the recorder (R)"},
        {"Analyze", "analyze", "&Analyze Data", "lblAnalyze", "Open a data set and measure it (A)"},
        {"ExitBtn", "exit", "  E&xit", "lblExit", "End the program (X)"},
    };
    int row = 0;
    for (const auto &r : rows) {
        QToolButton *button = addButton(QLatin1String(r.key), QLatin1String(r.icon), QLatin1String(r.toolTip));
        auto *label = new QLabel(captionWithAccessKey(QLatin1String(r.caption)), tbarIntro);
        label->setObjectName(QLatin1String(r.label));
        label->setTextFormat(Qt::RichText);
        label->setAccessibleName(QLatin1String(r.caption));
        // The event filter reads this property to know which command a click on the label means.
        label->setProperty("key", QLatin1String(r.key));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        grid->addWidget(button, row, 0);
        grid->addWidget(label, row, 1);
        ++row;
    }
    // Fetched back by the object names given in the rows above.
    retrieveLabel = tbarIntro->findChild<QLabel *>(QStringLiteral("lblRetrieve"));
    analyzeLabel = tbarIntro->findChild<QLabel *>(QStringLiteral("lblAnalyze"));
    exitLabel = tbarIntro->findChild<QLabel *>(QStringLiteral("lblExit"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 16, 22, 22);
    layout->setSpacing(16);
    layout->addWidget(m_titles);
    layout->addWidget(tbarIntro);
    adjustSize();
    // Fixed at its natural height and at least 360 pixels wide, so the box keeps one size whatever
    // the area around it does.
    setFixedSize(qMax(sizeHint().width(), 360), sizeHint().height());
}

QToolButton *IntroBox::addButton(const QString &key, const QString &icon, const QString &toolTip)
{
    auto *button = new QToolButton(tbarIntro);
    button->setObjectName(key);
    button->setIcon(shellIcon(icon));
    button->setIconSize(QSize(44, 44));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    // Without focus, a click on a button leaves the keyboard focus, and with it the letter keys,
    // on the box.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    // The key is captured by value, so each button reports its own command.
    connect(button, &QToolButton::clicked, this, [this, key] { buttonClick(key); });
    return button;
}

void IntroBox::buttonClick(const QString &key)
{
    emit commandChosen(key);
}

bool IntroBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString key = watched->property("key").toString();
        // Only the labels carry a key property; their release is consumed and acts as a click,
        // while every other event passes on.
        if (!key.isEmpty()) {
            buttonClick(key);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void IntroBox::keyPressEvent(QKeyEvent *event)
{
    // Key codes, not characters: the letters work with and without Shift.
    switch (event->key()) {
    case Qt::Key_A:
        buttonClick(QStringLiteral("Analyze"));
        return;
    case Qt::Key_R:
        buttonClick(QStringLiteral("Retrieve"));
        return;
    // P has no button or label; this key is its only way in.
    case Qt::Key_P:
        buttonClick(QStringLiteral("Program"));
        return;
    case Qt::Key_X:
        buttonClick(QStringLiteral("ExitBtn"));
        return;
    // Other keys go to QFrame, which leaves them unhandled so they travel on to the parent.
    default:
        QFrame::keyPressEvent(event);
    }
}
