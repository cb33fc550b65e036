// Widget tests need one application object (the program's own) for the whole run; CTest sets
// QT_QPA_PLATFORM=offscreen so that no window ever needs a display.
#include "shell/gui/KorvalisApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KorvalisApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
