// Haldrim.exe: the window and its message loop, nothing else.
#include <windows.h>
#include <commctrl.h>

#include "ui/win32/MainWindow.h"
#include "ui/win32/resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    // The tool tip of the ISX label is a common control.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    MainWindow window(instance);
    if (!window.Create(showCommand)) {
        MessageBoxA(nullptr, "The main window could not be created.", HALDRIM_APP_TITLE, MB_OK | MB_ICONERROR);
        return 1;
    }
    return window.RunMessageLoop();
}
