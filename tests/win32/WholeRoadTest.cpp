// One whole road through the real Haldrim.exe, compared with haldrim-cli.exe.
#include "tests/win32/FileChoiceFixture.h"
#include "tests/win32/RunningHaldrim.h"

// The road of a new user through the real Haldrim.exe: start, load the ISX file,
// change the ROM path, convert, save the log, close; then haldrim-cli.exe on the
// same input and paths, with the default header, writes the same two files.
TEST(WholeRoad, TheWindowWritesWhatTheCommandLineWrites) {
    ASSERT_FALSE(Options().haldrimExe.empty()) << "give --haldrim PATH";
    ASSERT_FALSE(Options().cliExe.empty()) << "give --cli PATH";
    TempFolder dir;
    const std::string isx = dir / "road.isx";
    std::vector<uint8_t> big(0x3000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i ^ (i >> 8));
    WriteBytes(isx, IsxBuilder()
                        .FileHeader("whole road")
                        .Data(0x07000000, big)
                        .Data(0x07040000, {1, 2, 3})
                        .Data(0xFFFFFDE0, {'R', 'O', 'A', 'D'})
                        .Byte(0x14)
                        .Text());
    const std::string rom = dir / "road-out.VB";
    const std::string log = dir / "road-out.VB.LOG";

    {
        RunningHaldrim haldrim;
        ASSERT_TRUE(haldrim.Window()) << "no window captioned " << kHaldrimCaption;
        auto text = [&](ControlId id) { return TextOf(haldrim.Ctl(id)); };
        // From another process the dialog's folder cannot be asked; its name box can.
        haldrim.Act(ControlId::cmdLoad, {Dialog({kIsxTitle, {}, "", isx})},
                    [&] { return text(ControlId::txtSave) == dir / "road.VB"; });
        EXPECT_TRUE(IsWindowEnabled(haldrim.Ctl(ControlId::cmdConvert)));
        haldrim.Act(ControlId::cmdSave, {Dialog({kRomTitle, {}, "road.VB", dir / "road-out"})},
                    [&] { return text(ControlId::txtSave) == rom; });
        haldrim.Convert();
        // The log dialog proposes the path that follows from the chosen ROM: taken as it is.
        haldrim.Act(ControlId::cmdLog, {Dialog({kLogTitle, {}, "road-out.VB.LOG", {}, IDOK})},
                    [&] { return Lines(text(ControlId::txtData)).back() == "Log file saved: " + log; });
        SaveShot(haldrim.Window(), "whole-road.png");
        EXPECT_EQ(haldrim.Close(), 0);
    }

    const std::string windowRom = ReadBytes(rom);
    const std::string windowLog = ReadBytes(log);
    ASSERT_EQ(windowRom.size(), 0x80000u);
    ASSERT_EQ(windowLog.rfind("Scanning ISX File: " + isx + "\r\n", 0), 0u);
    ASSERT_TRUE(DeleteFileA(rom.c_str()) && DeleteFileA(log.c_str()));

    // The command line, with its default header, on the same input and output paths.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    DWORD code = 1;
    std::string command = "\"" + Options().cliExe + "\" -q -o \"" + rom + "\" -l \"" + log + "\" \"" + isx + "\"";
    PROCESS_INFORMATION cli = {};
    ASSERT_TRUE(CreateProcessA(Options().cliExe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &cli));
    ASSERT_EQ(WaitForSingleObject(cli.hProcess, kWaitLimitMs), WAIT_OBJECT_0);
    GetExitCodeProcess(cli.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(cli.hThread);
    CloseHandle(cli.hProcess);
    EXPECT_TRUE(ReadBytes(rom) == windowRom) << "the ROMs differ";
    EXPECT_EQ(ReadBytes(log), windowLog);
}
