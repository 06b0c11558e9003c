// Opens Wine's desktop and keeps it open. Otherwise it closes whenever no program runs, and the tests that start next
// race each other to open it again.

#include <windows.h>

#include <cstdio>

int wmain()
{
    GetDesktopWindow();
    std::puts("open");
    std::fflush(stdout);
    Sleep(INFINITE);
    return EXIT_SUCCESS;
}
