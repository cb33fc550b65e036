/*
 * Registers two callbacks with the main window that share one heap-held record holding the serial
 * line and a guarded pointer to the dialog. The first callback makes the dialog on first use,
 * moving the line into it, and then sets it up; the second unloads the dialog when the main window
 * closes.
 */
#include "download/gui/InstallDownloadDialog.h"

#include "download/core/SerialLine.h"
#include "download/gui/DownloadDialog.h"
#include "platform/serial/SerialPortLine.h"
#include "shell/gui/MainWindow.h"

#include <QPointer>

void installDownloadDialog(MainWindow &main, UserInterface &ui, std::unique_ptr<SerialLine> line)
{
    if (!line)
        line = std::make_unique<SerialPortLine>();
    // Shared by the two commands; the window, once made, owns the line.
    struct Window
    {
        std::unique_ptr<SerialLine> line;
        // QPointer turns null if the dialog is destroyed; the line has already moved into it, so
        // the first command then makes no new dialog.
        QPointer<DownloadDialog> form;
    };
    auto window = std::make_shared<Window>();
    window->line = std::move(line);
    main.setRetrievalWindow(
        [&main, &ui, window] {
            if (!window->form && window->line)
                window->form = new DownloadDialog(main, ui, std::move(window->line));
            if (window->form)
                window->form->setup();
        },
        [window] {
            if (window->form)
                window->form->unloadWithMainWindow();
        });
}
