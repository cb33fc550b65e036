#pragma once

#include "dataset/Annotation.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class GraphHub;
class UserInterface;

// The editor of an annotation, an axis label or a title of the current graph.
// It shows one panel for the kind of thing being edited and sends what the
// user confirms to the current graph through the hub; it never touches a
// graph window itself. Modal, but it does not block its caller: the chart
// click that opens it returns at once.
class AnnotationEditor : public QDialog
{
    Q_OBJECT

public:
    // mainWindow: the window the positions are measured from and the editor stays above.
    AnnotationEditor(GraphHub &hub, UserInterface &ui, QWidget *mainWindow);

    // Positions in twips from the main window's inside top left corner (its widget origin,
    // below any frame). The coordinates belong to the opener and are not used. An edit type
    // without a panel opens nothing.
    void setupEdit(const AnnotationEdit &edit, qint32 xPos, qint32 yPos);
    void setupEditTitle(const AnnotationEdit &edit, qint32 xPos, qint32 yPos);

    bool loaded() const { return m_loaded; }
    void unload();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *panel(const QString &name, QFormLayout *fields, QPushButton *ok, QPushButton *cancel,
                   QPushButton *deleteButton = nullptr);
    QLineEdit *textBox(const QString &name);
    QComboBox *colorList(const QString &name);
    QCheckBox *checkBox(const QString &name, const QString &caption);
    QPushButton *buttonNamed(const QString &name, const QString &caption, void (AnnotationEditor::*action)());
    void showPanel(QWidget *panel, const QString &caption);
    void showAt(qint32 xPos, qint32 yPos);
    void resetColorLists(qint32 color);
    qint32 selectedColor(const QComboBox *list) const;
    LineThickness chosenThickness() const;

    void okText();
    void okAxis();
    void okLine();
    void okArrow();
    void okTitle();
    void Delete();
    // One edit to the current graph; the editor stays open when it fails.
    template <typename Send>
    void sendAndHide(Send send);

    GraphHub &m_hub;
    UserInterface &m_ui;
    QWidget *m_mainWindow;

    // What the editor was opened with.
    AnnotationEdit m_opened;
    bool m_loaded = false;

    QWidget *m_textPanel;
    QWidget *m_axisPanel;
    QWidget *m_linePanel;
    QWidget *m_arrowPanel;
    QWidget *m_titlePanel;
    QLineEdit *m_txtEditText;
    QComboBox *m_cboEditTextColors;
    QLineEdit *m_txtAxis;
    QComboBox *m_cboAxis;
    QButtonGroup *m_thickness;
    QComboBox *m_cboEditLineColors;
    QComboBox *m_cboArrow;
    QLineEdit *m_txtTitle;
    QCheckBox *m_chkBold;
    QCheckBox *m_chkItalic;
    QCheckBox *m_chkUnderline;
    QHash<QWidget *, QPushButton *> m_okButtons;
};
