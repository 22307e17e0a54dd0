#include "ui/win32/WindowClasses.h"

#include <commctrl.h>

#include "ui/AboutBox.h"
#include "ui/win32/MainWindow.h"
#include "ui/win32/resource.h"

namespace {

// Messages that controls send to their parent, which the containers pass on to
// the main window: the editor's fields inside the frame are handled there.
bool IsParentNotification(UINT message) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsParentNotification(message)) return SendMessageA(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK FrameSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (IsParentNotification(message)) return SendMessageA(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
    if (message == WM_ERASEBKGND) {
        // A group box paints only its line and caption, and the window does not
        // paint under its children: the frame fills its own inside.
        RECT inside;
        GetClientRect(hwnd, &inside);
        FillRect(reinterpret_cast<HDC>(wParam), &inside, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The ISX label passes its button releases to IsxLabelReleased (a static reports
// only left clicks on its own).
LRESULT CALLBACK LabelSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR window) {
    int button = 0;
    if (message == WM_LBUTTONUP) button = kLeftButton;
    else if (message == WM_RBUTTONUP) button = kRightButton;
    else if (message == WM_MBUTTONUP) button = kMiddleButton;
    // The tool tip sees the release first; the About box is modal.
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    if (button) {
        reinterpret_cast<MainWindow*>(window)->IsxLabelReleased(button);
    }
    return result;
}

// A multi-line edit taken through IsDialogMessage posts WM_CLOSE to its parent on
// Escape, as it would to a dialog; in this window that would end the program and
// lose the log. Escape does nothing here, as everywhere else in the window.
LRESULT CALLBACK DisplaySubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) return 0;
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

bool RegisterWindowClasses(HINSTANCE instance, WNDPROC mainProc) {
    WNDCLASSEXA main = {};
    main.cbSize = sizeof main;
    main.lpfnWndProc = mainProc;
    main.hInstance = instance;
    main.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_HALDRIM));
    main.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_HALDRIM), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    main.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = kMainWindowClass;
    if (!RegisterClassExA(&main) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

    WNDCLASSEXA picture = {};
    picture.cbSize = sizeof picture;
    picture.lpfnWndProc = PictureProc;
    picture.hInstance = instance;
    picture.hCursor = main.hCursor;
    picture.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    picture.lpszClassName = kPictureClass;
    return RegisterClassExA(&picture) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
