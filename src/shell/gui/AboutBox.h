#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TitleLabels;

// The about box, shown modally from the Help menus.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);

private:
    TitleLabels *m_titles = nullptr;
    QLabel *versionNrLabel = nullptr;
    QPushButton *okButton = nullptr;
};
