// The About box on the ISX label.
#include "tests/win32/FileChoiceFixture.h"

// Counts the label's button releases through a subclass, then clicks left, middle, right and right
// again with real input: only a right click should open the About box, and it should open on each
// right click, with each box answered with OK.
TEST_F(FileChoiceTest, TheRightButtonOverTheIsxLabelOpensTheAboutBoxOnce) {
    int releases = 0;
    HWND label = Ctl(ControlId::lblLoad);
    // CountReleases adds one after the label has handled each left, middle or right release, so
    // the wait below knows the click was fully handled. Subclass id 1 must match the removal at
    // the end.
    ASSERT_TRUE(SetWindowSubclass(label, CountReleases, 1, reinterpret_cast<DWORD_PTR>(&releases)));

    // Real mouse input in the middle of the label: the label, not the window under
    // it, has to take the buttons.
    RECT r;
    // Screen coordinates, as SetCursorPos takes: a label from x=100 to x=180 is clicked at x=140.
    GetWindowRect(label, &r);
    auto click = [&](DWORD down, DWORD up) {
        ASSERT_TRUE(SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = down;
        input[1].mi.dwFlags = up;
        // SendInput returns how many events it put into the input stream, so anything under 2
        // means the press or the release was lost.
        ASSERT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
    };

    const std::string caption = "About " + TextOf(Main());
    ASSERT_EQ(caption, "About Dronak HALDRIM v1.00");
    struct Case { const char* button; DWORD down, up; bool opens; };
    const Case cases[] = {
        {"left", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false},
        {"middle", MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, false},
        {"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, true},
        {"right again", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::vector<std::string> texts;
        auto look = [&](HWND dialog, std::vector<std::string>&) {
            texts = StaticTexts(dialog);
            SaveShot(dialog, "about-box.png");
        };
        std::vector<UserStep> steps;
        // Left and middle clicks get no step, so a box opening for them is reported by the driver
        // as unexpected.
        if (c.opens) steps.push_back(Dialog({caption, {}, {}, {}, IDOK, look}));
        const int before = releases;
        // A box nobody expects is reported by the driver: once per release.
        DialogDriver driver(Main(), steps);
        click(c.down, c.up);
        // Waiting on the count as well as the driver matters for cases with no steps: there the
        // driver is done at once, before the click is handled.
        EXPECT_TRUE(PumpUntil([&] { return releases == before + 1 && driver.Done(); }));
        const auto problems = driver.Finish();
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        if (c.opens) {
            const std::string about = BuildAboutText();
            // The About text is split at its first CRLF, and each half is searched for on its own.
            // The check then passes whether the box shows both lines in one control or in two.
            const std::string first = about.substr(0, about.find("\r\n"));
            const std::string second = about.substr(about.find("\r\n") + 2);
            std::string all;
            for (const std::string& t : texts) all += "[" + t + "]";
            EXPECT_NE(all.find(first), std::string::npos) << all;
            EXPECT_NE(all.find(second), std::string::npos) << all;
        }
    }
    // Removed before releases leaves scope, so later messages cannot write through its pointer.
    RemoveWindowSubclass(label, CountReleases, 1);
}

// The About box names the maker that the banner and the version resource name, and
// no address but those Haldrim was built with.
TEST_F(FileChoiceTest, TheAboutBoxNamesTheMakerOfTheBannerAndTheVersionResource) {
    ASSERT_FALSE(Options().haldrimExe.empty()) << "give --haldrim PATH";
    DWORD ignored = 0;
    // The maker is the CompanyName string in the version resource of the executable given on the
    // command line.
    std::vector<char> version(GetFileVersionInfoSizeA(Options().haldrimExe.c_str(), &ignored));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(GetFileVersionInfoA(Options().haldrimExe.c_str(), 0, DWORD(version.size()), version.data()));
    char* company = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(version.data(), "\\StringFileInfo\\040904B0\\CompanyName",
                               reinterpret_cast<void**>(&company), &length));
    const std::string maker = company;
    ASSERT_FALSE(maker.empty());
    // The fifth line of the window's display text, trimmed of spaces at both ends, must carry the
    // same maker.
    std::string notice = Lines(window_->GetDisplayText()).at(4);
    notice = notice.substr(notice.find_first_not_of(' '));
    notice = notice.substr(0, notice.find_last_not_of(' ') + 1);
    EXPECT_EQ(notice, "(C) 2026 " + maker);

    std::vector<std::string> texts;
    auto look = [&](HWND dialog, std::vector<std::string>&) { texts = StaticTexts(dialog); };
    DialogDriver driver(Main(), {Dialog({"About " + TextOf(Main()), {}, {}, {}, IDOK, look})});
    // A posted right release, with no press and no cursor, is enough to open the box.
    PostMessageA(Ctl(ControlId::lblLoad), WM_RBUTTONUP, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }));
    const auto problems = driver.Finish();
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    std::string all;
    for (const std::string& t : texts) all += "[" + t + "]";
    const std::string web = HALDRIM_WEB_ADDRESS, email = HALDRIM_CONTACT_EMAIL;
    // The address and email come from the build and may be empty; then the parenthesised part is
    // left out. For example, an empty address expects "[" + maker + "\r\n".
    EXPECT_NE(all.find("[" + maker + (web.empty() ? "" : "    (" + web + ")") + "\r\n"), std::string::npos) << all;
    EXPECT_NE(all.find("By " + std::string(HALDRIM_AUTHOR_NAME) + (email.empty() ? "]" : "    (" + email + ")]")),
              std::string::npos) << all;
    // No static text in the box may contain "example".
    EXPECT_EQ(all.find("example"), std::string::npos) << all;
}
