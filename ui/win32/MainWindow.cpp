#include "ui/win32/MainWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <new>
#include <optional>
#include <utility>

#include "engine/Conversion.h"
#include "engine/ConversionError.h"
#include "platform/win32/WidePath.h"
#include "ui/AboutBox.h"
#include "ui/Banner.h"
#include "ui/Captions.h"
#include "ui/win32/AboutBoxWin.h"
#include "ui/win32/FileDialogs.h"
#include "ui/win32/PathTests.h"
#include "ui/win32/WindowClasses.h"
#include "ui/win32/WindowHelpers.h"
#include "ui/win32/WindowSizing.h"
#include "ui/win32/resource.h"

namespace {

const char kNewLine[] = "\r\n";
const char kHeaderErrorTitle[] = "Header not valid";

int IndexOf(ControlId id) { return static_cast<int>(id) - kFirstFixedControl; }

}  // namespace

MainWindow::MainWindow(HINSTANCE instance) : instance_(instance) {}

MainWindow::~MainWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (convertFont_) DeleteObject(convertFont_);
    if (dataFont_) DeleteObject(dataFont_);
}

HWND MainWindow::Control(ControlId id) const {
    const int index = IndexOf(id);
    return index >= 0 && index < kFixedControlCount ? controls_[index] : nullptr;
}

bool MainWindow::Create(int showCommand) {
    if (!RegisterWindowClasses(instance_, WindowProc)) return false;
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    RECT outer = {0, 0, kDesignClientWidth, kDesignClientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Centred on the desktop's work area when first shown.
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;

    hwnd_ = CreateWindowExA(exStyle, kMainWindowClass, "", style, x, y, width, height, nullptr, nullptr, instance_,
                            this);
    if (!hwnd_) return false;
    if (!CreateControls()) {
        DestroyWindow(hwnd_);
        return false;
    }
    SetUpWindow();
    if (!HeaderEditorComplete(editor_)) {
        DestroyWindow(hwnd_);
        return false;
    }
    // The first resize widens the window to its minimum; it opens centred at that size.
    LayOutControls();
    CentreOnWorkArea(hwnd_);
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    focus_ = Control(ControlId::cmdLoad);
    SetFocus(focus_);
    ShowDefaultButton();
    return true;
}

HFONT MainWindow::FontOf(ControlFont font) const {
    switch (font) {
        case ControlFont::Bold: return convertFont_;
        case ControlFont::FixedPitch: return dataFont_;
        case ControlFont::Default: break;
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool MainWindow::CreateControls() {
    // "MS Sans Serif" 8.25 point bold on the convert button, "Fixedsys" 9 point in
    // the display; the fixed pitch is asked for too, for a system without Fixedsys.
    convertFont_ = MakeFont("MS Sans Serif", 825, FW_BOLD, DEFAULT_PITCH | FF_SWISS);
    dataFont_ = MakeFont("Fixedsys", 900, FW_NORMAL, FIXED_PITCH | FF_MODERN);

    for (const ControlRow& row : ControlTable()) {
        if (IsEditorArray(row.id)) continue;
        const ControlClass made = ClassOf(row, kPictureClass);
        HWND parent = row.container == row.id ? hwnd_ : Control(row.container);
        const ControlRect& at = row.design;
        auto* menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id));
        // The boxes hold paths and text beyond the system's code page whole.
        const bool wide = row.kind == ControlKind::TextBox || row.kind == ControlKind::Display;
        HWND control = wide ? CreateWindowExW(made.exStyle, WideFromUtf8(made.className).c_str(),
                                              WideFromUtf8(row.text).c_str(), WS_CHILD | WS_VISIBLE | made.style,
                                              at.left, at.top, at.width, at.height, parent, menu,
                                              instance_, nullptr)
                            : CreateWindowExA(made.exStyle, made.className, row.text,
                                              WS_CHILD | WS_VISIBLE | made.style, at.left, at.top,
                                              at.width, at.height, parent, menu, instance_, nullptr);
        if (!control) return false;
        controls_[IndexOf(row.id)] = control;
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(row.font)), FALSE);
        if (row.kind == ControlKind::Label) {
            // A label sizes itself to its caption.
            const SIZE extent = TextExtent(control, row.text);
            SetWindowPos(control, nullptr, 0, 0, extent.cx, LineHeight(control),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (row.kind == ControlKind::TextBox || row.kind == ControlKind::Display) {
            // No text box cuts what it is given; a long log must show whole.
            SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
            // The text boxes start in their design look: usable, in window colours.
            looks_[control] = LookOf(Appearance::Active);
        }
        if (row.toolTip) AddToolTip(control, row.toolTip);
        // After the tool tip, so that it sees the release first; the About box is modal.
        if (row.reportsMouse && !SetWindowSubclass(control, LabelSubclassProc, 0, reinterpret_cast<DWORD_PTR>(this)))
            return false;
    }
    if (!SetWindowSubclass(Control(ControlId::fraHeader), FrameSubclassProc, 0, 0)) return false;
    if (!CreateHeaderEditorTemplates(Control(ControlId::picHeader), FontOf(RowOf(ControlId::lblBase).font),
                                     FontOf(RowOf(ControlId::txtBase).font), editor_))
        return false;
    return SetWindowSubclass(Control(ControlId::txtData), DisplaySubclassProc, 0, 0) != FALSE;
}

void MainWindow::AddToolTip(HWND control, const char* text) {
    if (!toolTip_) {
        toolTip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                   instance_, nullptr);
        if (!toolTip_) return;
    }
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(text);
    SendMessageA(toolTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::SetUpWindow() {
    // 1. The target system.
    state_.systemName = kSystemName;
    state_.romExtension = kRomExtension;
    // 2. The paths.
    const ApplicationInfo app = ReadApplicationInfo(instance_);
    state_.isxPath = app.folder;
    state_.romPath.clear();
    state_.logPath.clear();
    // 3. and 4. The version text and the caption.
    const std::string version = VersionText(app.version.major, app.version.minor, app.version.revision);
    caption_ = WindowCaption(app.title, version);
    SetWindowTextA(hwnd_, caption_.c_str());
    // 5. The change handlers copy the texts back into the same fields.
    SetWindowTextW(Control(ControlId::txtLoad), WidePath(state_.isxPath).c_str());
    SetWindowTextW(Control(ControlId::txtSave), WidePath(state_.romPath).c_str());
    // 6. The editor has no members yet, so this reaches every other control.
    ApplyStartupState();
    // 7. The banner.
    SetDisplayText(StartupBanner(version));
    // 8. and 9. Captions from the system's name.
    SetWindowTextA(Control(ControlId::cmdConvert), ConvertButtonCaption(state_.systemName).c_str());
    SetWindowTextA(Control(ControlId::fraHeader), HeaderFrameCaption(state_.systemName).c_str());
    // 10. The header field editor: counters and cursor, the field table, the margin.
    BuildHeaderEditorControls(editor_);
    // 11. Its members greyed like the rest.
    ApplyToEditorMembers(ControlStateSet::ApplyStartupState);
    // 12. picHeader sized to the editor.
    SetWindowPos(Control(ControlId::picHeader), nullptr, 0, 0, editor_.layout.right, editor_.layout.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // 13. The frame sizes and the minimum size, while the window has its design size.
    sizes_ = RecordWindowSizes(MeasureWindow(hwnd_));
}

void MainWindow::LayOutControls() {
    // SetUpWindow records the minimum size last; before that there is nothing to lay out.
    if (sizes_.minWidth == 0) return;
    const WindowMeasure window = MeasureWindow(hwnd_);
    const MinimumSizeSnap snap =
        SnapToMinimumSize(sizes_, IsIconic(hwnd_) != FALSE, window.outerWidth, window.outerHeight);
    if (!snap.layOut) return;
    // This comes back here at the new size, and lays out once more below.
    if (snap.setWidth || snap.setHeight) SetOuterSize(hwnd_, snap, window);
    const WindowMeasure now = MeasureWindow(hwnd_);
    ApplyMainWindowLayout(*this, LayOutMainWindow(editor_.layout, now.clientWidth, now.clientHeight,
                                                  now.twipsPerPixelX, now.twipsPerPixelY));
}

void MainWindow::ApplyStartupState() { ApplyControlStateSet(ControlStateSet::ApplyStartupState); }
void MainWindow::EnableConversionInputs() { ApplyControlStateSet(ControlStateSet::EnableConversionInputs); }
void MainWindow::EnableRomSelection() { ApplyControlStateSet(ControlStateSet::EnableRomSelection); }
void MainWindow::LockInputs() { ApplyControlStateSet(ControlStateSet::LockInputs); }
void MainWindow::UnlockInputs() {
    // A run unlocks the window at its end, whichever way it ends.
    ShowLinesLeftOut();
    if (shownPercent_ >= 0) SetWindowTextA(hwnd_, ProgressCaption(caption_, 100).c_str());
    RestoreCaption();
    ApplyControlStateSet(ControlStateSet::UnlockInputs);
}

void MainWindow::ApplyControlStateSet(ControlStateSet set) {
    ApplyToFixedControls(set);
    ApplyToEditorMembers(set);
}

void MainWindow::ApplyToFixedControls(ControlStateSet set) {
    for (const ControlRow& row : ControlTable())
        if (!IsEditorArray(row.id)) SetAppearance(Control(row.id), AppearanceIn(set, row.id));
}

void MainWindow::ApplyToEditorMembers(ControlStateSet set) {
    // Members 1 to count, hidden ones included; element 0 is the template.
    const std::pair<ControlId, int16_t> arrays[] = {
        {ControlId::lblBase, editor_.layout.labelCount},
        {ControlId::txtBase, editor_.layout.textCount},
        {ControlId::lstBase, editor_.layout.listCount},
    };
    for (const auto& array : arrays) {
        const std::vector<HWND>& members = editor_.Array(array.first);
        const Appearance appearance = AppearanceIn(set, array.first);
        for (int i = 1; i <= array.second && i < int(members.size()); ++i)
            SetAppearance(members[std::size_t(i)], appearance);
    }
}

void MainWindow::SetAppearance(HWND control, Appearance appearance) {
    if (!control || appearance == Appearance::Unchanged) return;
    const ControlLook look = LookOf(appearance);
    EnableWindow(control, look.enabled ? TRUE : FALSE);
    if (look.coloured) {
        looks_[control] = look;
        InvalidateRect(control, nullptr, TRUE);
    }
}

HBRUSH MainWindow::ControlColours(HDC dc, HWND control) {
    auto found = looks_.find(control);
    // A list's edit and drop-down parts ask for their colours themselves.
    if (found == looks_.end()) found = looks_.find(GetParent(control));
    if (found == looks_.end()) return nullptr;
    const ControlLook& look = found->second;
    SetTextColor(dc, GetSysColor(look.textColour));
    SetBkColor(dc, GetSysColor(look.backColour));
    return GetSysColorBrush(look.backColour);
}

bool MainWindow::AskYesNo(const std::string& prompt, const std::string& title) {
    return MessageBoxW(hwnd_, ShownWide(prompt).c_str(), ShownWide(title).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES;
}

void MainWindow::ShowInformation(const std::string& message, const std::string& title) {
    MessageBoxW(hwnd_, ShownWide(message).c_str(), ShownWide(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

void MainWindow::PumpEvents() { RunWaitingEvents(); }

void MainWindow::ShowProgress(int64_t done, int64_t total) {
    // The scan's share of the run: what follows it (the report, the image, the ROM)
    // is still to come, so the caption shows 100% only when the run has ended.
    const int percent = std::min(ProgressPercent(done, total), 99);
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        SetWindowTextA(hwnd_, ProgressCaption(caption_, percent).c_str());
    }
    RunWaitingEvents();
}

void MainWindow::RestoreCaption() {
    if (shownPercent_ < 0) return;
    shownPercent_ = -1;
    SetWindowTextA(hwnd_, caption_.c_str());
}

void MainWindow::RunWaitingEvents() {
    // Every command is switched off meanwhile, so only repaints, moves, resizes
    // and scrolling can run here.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Not ours to take: the message loop ends the program after the run.
            PostQuitMessage(int(msg.wParam));
            return;
        }
        if (!TranslateNavigation(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

std::vector<HeaderField> MainWindow::GetHeaderFields() {
    return ReadHeaderEditorFields(editor_);
}

void MainWindow::Convert() {
    // A header the ROM cannot hold as typed stops CONVERT before anything is read.
    const std::string problem = HeaderEditorProblem(editor_);
    if (!problem.empty()) {
        MessageBoxW(hwnd_, WideFromUtf8(problem + ".").c_str(), WideFromUtf8(kHeaderErrorTitle).c_str(),
                    MB_OK | MB_ICONERROR);
        return;
    }
    running_ = true;
    runDisplayBegun_ = false;
    linesLeftOut_ = 0;
    displayFull_ = false;
    // The log is the last run's: one that stops before its scan begins has none yet.
    // The full log goes to a file of its own; Save Log As copies it.
    state_.logText.clear();
    spool_.reset();
    try {
        spool_ = std::make_unique<LogSpool>();
        RunOptions options;
        options.log = spool_.get();
        RunConversion(state_, *this, options);
    } catch (const ConversionError& e) {
        ReportRunError(e.what());
    } catch (const std::bad_alloc&) {
        ReportRunError("not enough memory to convert \"" + state_.isxPath + "\"");
    }
    running_ = false;
    if (closePending_) DestroyWindow(hwnd_);
}

void MainWindow::ReportRunError(const std::string& cause) {
    // The engine stops with the inputs locked; the window must be usable again
    // before the box, as after a run that ends well.
    const std::string line = RunErrorDisplayLine(cause);
    // A run refused before its scan has no display of its own: the line replaces
    // the last run's. After a scan began it follows what the scan showed.
    ShowLinesLeftOut();
    if (runDisplayBegun_)
        AppendToDisplay(kNewLine + line);
    else
        SetDisplayText(line);
    ShowDisplayEnd();
    AppendRunErrorToLog(line);
    UnlockInputs();
    MessageBoxW(hwnd_, ShownWide(RunErrorMessage(cause)).c_str(), ShownWide(kRunErrorTitle).c_str(),
                MB_OK | MB_ICONERROR);
}

std::string MainWindow::LastLog() {
    if (!spool_) return state_.logText;
    std::string text;
    spool_->CopyTo([&text](const char* data, std::size_t size) { text.append(data, size); });
    return text;
}

void MainWindow::AppendRunErrorToLog(const std::string& line) {
    // The saved log says how the run ended, after whatever the run had logged.
    if (spool_) {
        try {
            spool_->Flush();
            if (spool_->Size() > 0) spool_->Write(kNewLine, 2);
            spool_->Write(line.data(), line.size());
            spool_->Flush();
            return;
        } catch (const ConversionError&) {
            // The file of the log failed: the log is then the line alone.
            spool_.reset();
        }
    }
    try {
        if (!state_.logText.empty()) state_.logText += kNewLine;
        state_.logText += line;
    } catch (const std::bad_alloc&) {
        // Out of memory for a large log: keeping only the line still tells the truth.
        std::string().swap(state_.logText);
        state_.logText = line;
    }
}

// The box keeps the text as typed; the state takes the path it names.
std::string MainWindow::PathIn(ControlId box) const { return PathFromBox(PathText(WindowTextWide(Control(box)))); }

void MainWindow::IsxPathEdited() { state_.isxPath = PathIn(ControlId::txtLoad); }

void MainWindow::RomPathEdited() { state_.romPath = PathIn(ControlId::txtSave); }

void MainWindow::ChooseIsx() {
    const std::string chosen = ShowDialogFor(IsxDialogRequest(PathIn(ControlId::txtLoad)), hwnd_);
    ApplyFileCommandOutcome(ApplyIsxChoice(state_, chosen, PathNamesFile));
}

void MainWindow::ChooseRom() {
    const std::string chosen = ShowDialogFor(RomDialogRequest(state_, PathIn(ControlId::txtSave)), hwnd_);
    ApplyFileCommandOutcome(ApplyRomChoice(state_, chosen, PathNamesFile, *this));
}

void MainWindow::SaveLog() {
    const std::string chosen = ShowDialogFor(LogDialogRequest(state_), hwnd_);
    ApplyFileCommandOutcome(SaveLogToChosenPath(state_, chosen, PathNamesFile, *this, spool_.get()));
}

void MainWindow::ApplyFileCommandOutcome(const FileCommandOutcome& outcome) {
    // Each box's change handler copies its text back into the state.
    if (outcome.setLoadText) SetWindowTextW(Control(ControlId::txtLoad), WidePath(state_.isxPath).c_str());
    if (outcome.setSaveText) SetWindowTextW(Control(ControlId::txtSave), WidePath(state_.romPath).c_str());
    if (outcome.showCritical)
        MessageBoxW(hwnd_, ShownWide(outcome.boxText).c_str(), ShownWide(outcome.boxTitle).c_str(),
                    MB_OK | MB_ICONERROR);
    if (outcome.closingSet == ClosingStateSet::EnableConversionInputs) EnableConversionInputs();
    if (outcome.closingSet == ClosingStateSet::EnableRomSelection) EnableRomSelection();
}

void MainWindow::IsxLabelReleased(int button) {
    if (OpensAboutBox(button)) ShowAbout(WindowText(hwnd_), BuildAboutText(), hwnd_);
}

void MainWindow::OnCommand(int id, int code) {
    if (code == BN_SETFOCUS || code == EN_SETFOCUS || code == CBN_SETFOCUS) ShowDefaultButton();
    switch (static_cast<ControlId>(id)) {
        case ControlId::cmdLoad:
            if (code == BN_CLICKED) ChooseIsx();
            break;
        case ControlId::cmdSave:
            if (code == BN_CLICKED) ChooseRom();
            break;
        case ControlId::cmdLog:
            if (code == BN_CLICKED) SaveLog();
            break;
        case ControlId::cmdConvert:
            if (code == BN_CLICKED) Convert();
            break;
        case ControlId::txtLoad:
            if (code == EN_CHANGE) IsxPathEdited();
            break;
        case ControlId::txtSave:
            if (code == EN_CHANGE) RomPathEdited();
            break;
        default:
            break;
    }
}

void MainWindow::MoveFocus(HWND control) {
    if (!control || !IsChild(hwnd_, control)) return;
    // A text box reached by the keyboard has its text selected, as Tab leaves it elsewhere.
    if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

bool MainWindow::IsCommandButton(HWND control) const {
    for (ControlId id : {ControlId::cmdLoad, ControlId::cmdSave, ControlId::cmdConvert, ControlId::cmdLog})
        if (control && control == Control(id)) return true;
    return false;
}

HWND MainWindow::DefaultButton() const {
    HWND focus = GetFocus();
    return IsCommandButton(focus) ? focus : Control(ControlId::cmdConvert);
}

void MainWindow::ShowDefaultButton() {
    const HWND chosen = DefaultButton();
    for (ControlId id : {ControlId::cmdLoad, ControlId::cmdSave, ControlId::cmdConvert, ControlId::cmdLog}) {
        HWND button = Control(id);
        if (!button) continue;
        const LONG_PTR type = GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
        const LONG_PTR wanted = button == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (type != wanted) SendMessageW(button, BM_SETSTYLE, WPARAM(wanted), TRUE);
    }
}

bool MainWindow::TranslateNavigation(MSG& msg) {
    if (!hwnd_) return false;
    // Enter presses the focused button itself; from a box or a list IsDialogMessage
    // asks DM_GETDEFID and presses the button drawn as the default.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
        HWND focus = GetFocus();
        if (IsCommandButton(focus)) {
            if (IsWindowEnabled(focus))
                SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED), LPARAM(focus));
            return true;
        }
    }
    // Wine's drop-down list keeps every system key to itself, Alt+F4 included.
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4 && (msg.lParam & (LPARAM(1) << 29)) &&
        msg.hwnd != hwnd_ && IsChild(hwnd_, msg.hwnd)) {
        SendMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    if (!IsDialogMessageW(hwnd_, &msg)) return false;
    // Wine's Tab moves the default look on its own way (to nothing, into a list).
    if (msg.message == WM_KEYDOWN) ShowDefaultButton();
    return true;
}

int MainWindow::RunMessageLoop() {
    // The wide forms throughout: typed characters outside the system's code page
    // reach the boxes whole.
    MSG msg = {};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateNavigation(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return int(msg.wParam);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return self ? self->HandleMessage(message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCDESTROY forgets hwnd_ before the default handling still needs it.
    HWND hwnd = hwnd_;
    std::optional<LRESULT> handled;
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_SIZE:
            LayOutControls();
            return 0;
        case WM_GETMINMAXINFO:
            // Dragging stops at the minimum that LayOutControls would snap back to.
            if (sizes_.minWidth > 0) LimitTrackSize(*reinterpret_cast<MINMAXINFO*>(lParam), sizes_);
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
            // Disabled and read-only edits ask with WM_CTLCOLORSTATIC: greyed ones too.
            if (HBRUSH brush = ControlColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        case DM_GETDEFID:
        case WM_ACTIVATE:
        case WM_SETFOCUS:
        case WM_NEXTDLGCTL:
            handled = OnFocusMessage(message, wParam, lParam);
            break;
        case WM_CLOSE:
        case WM_DESTROY:
        case WM_NCDESTROY:
            handled = OnLifetimeMessage(message);
            break;
        default:
            break;
    }
    return handled ? *handled : DefWindowProcA(hwnd, message, wParam, lParam);
}

std::optional<LRESULT> MainWindow::OnFocusMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case DM_GETDEFID:
            if (HWND button = DefaultButton()) return MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID);
            return 0;
        case WM_ACTIVATE:
            // Keep the control that had the focus, as a dialog does.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd_, focus)) focus_ = focus;
            } else if (focus_ && IsWindow(focus_)) {
                SetFocus(focus_);
                return 0;
            }
            return std::nullopt;
        case WM_SETFOCUS:
            if (focus_ && IsWindow(focus_)) SetFocus(focus_);
            return 0;
        case WM_NEXTDLGCTL:
            // The display takes Tab itself and asks its parent for the next control,
            // as it would ask a dialog.
            MoveFocus(LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0 ? TRUE : FALSE));
            return 0;
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> MainWindow::OnLifetimeMessage(UINT message) {
    switch (message) {
        case WM_CLOSE:
            // Closing in the middle of a run would pull the window from under the
            // engine: the run finishes first, then the window closes.
            if (running_) {
                closePending_ = true;
                return 0;
            }
            return std::nullopt;
        case WM_DESTROY:
            if (toolTip_) DestroyWindow(toolTip_);
            toolTip_ = nullptr;
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            std::fill(std::begin(controls_), std::end(controls_), nullptr);
            looks_.clear();
            return std::nullopt;
        default:
            return std::nullopt;
    }
}
