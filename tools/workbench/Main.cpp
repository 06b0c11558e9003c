// A small frame application for trying the DTM against the simulated positioner.

#include "platform/com/Apartment.h"
#include "tools/workbench/MainWindow.h"

int wmain()
{
    const com::Apartment apartment;
    const workbench::MainWindow window;
    for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return EXIT_SUCCESS;
}
