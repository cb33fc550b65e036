#pragma once

#include <QApplication>
#include <functional>

// The program's application object. An error that escapes a window's handler
// (a settings file that cannot be written, a full disk) must not end the
// program with every open set: it is caught where events are delivered and
// shown, and the program goes on.
class KorvalisApplication : public QApplication
{
public:
    using ErrorShower = std::function<void(const QString &text)>;

    KorvalisApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Where an escaped error is shown; until set, it goes to the log only.
    void setErrorShower(ErrorShower shower);

private:
    void show(const QString &text);

    ErrorShower m_errorShower;
    bool m_showing = false;
};
