#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/RoundHalfEven.h"
#include "ui/WindowLayout.h"

namespace {

// The editor as the header table builds it with typical label widths.
EditorLayoutState EditorOf(int32_t right = 297, int32_t bottom = 52) {
    EditorLayoutState editor;
    editor.right = right;
    editor.bottom = bottom;
    return editor;
}

bool SameRect(const ControlRect& a, const ControlRect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// A window whose frame adds fixed pixels to the client area, as the platform keeps it.
struct FakeWindow {
    double twipsPerPixel = 15;
    double borderWidth = 8;
    double borderHeight = 27;
    double clientWidth = kDesignClientWidth;
    double clientHeight = kDesignClientHeight;
    bool minimised = false;

    WindowMeasure Measure() const {
        return {(clientWidth + borderWidth) * twipsPerPixel, (clientHeight + borderHeight) * twipsPerPixel,
                clientWidth, clientHeight, twipsPerPixel, twipsPerPixel};
    }
    // LayOutControls as the shell runs it; returns false when it did nothing.
    bool Resize(const WindowSizes& sizes, MainWindowLayout& layout) {
        const WindowMeasure m = Measure();
        const MinimumSizeSnap snap = SnapToMinimumSize(sizes, minimised, m.outerWidth, m.outerHeight);
        if (!snap.layOut) return false;
        if (snap.setWidth) clientWidth = TwipsToPixels(snap.outerWidth, twipsPerPixel) - borderWidth;
        if (snap.setHeight) clientHeight = TwipsToPixels(snap.outerHeight, twipsPerPixel) - borderHeight;
        layout = LayOutMainWindow(EditorOf(), clientWidth, clientHeight, twipsPerPixel, twipsPerPixel);
        return true;
    }
};

}  // namespace

TEST(WindowLayout, WidthRulesForDesignOpeningAndWideWindows) {
    struct Case { int w; int boxWidth; int buttonLeft; int convertWidth; int frameWidth; int picLeft; };
    const Case cases[] = {
        // At the design width the rules give the designed places.
        {399, 249, 296, 281, 385, 45},
        // The opening width.
        {431, 281, 328, 313, 417, 61},
        {3000, 2850, 2897, 2882, 2986, 1346},
    };
    const EditorLayoutState editor = EditorOf();
    for (const Case& c : cases) {
        const MainWindowLayout l = LayOutMainWindow(editor, c.w, 304, 15, 15);
        EXPECT_TRUE(SameRect(l.txtLoad, {40, 8, c.boxWidth, 19})) << c.w;
        EXPECT_TRUE(SameRect(l.txtSave, {40, 32, c.boxWidth, 19})) << c.w;
        EXPECT_TRUE(SameRect(l.cmdLoad, {c.buttonLeft, 8, 97, 17})) << c.w;
        EXPECT_TRUE(SameRect(l.cmdSave, {c.buttonLeft, 32, 97, 17})) << c.w;
        EXPECT_TRUE(SameRect(l.cmdLog, {c.buttonLeft, 56, 97, 17})) << c.w;
        EXPECT_TRUE(SameRect(l.cmdConvert, {8, 56, c.convertWidth, 17})) << c.w;
        EXPECT_TRUE(SameRect(l.fraHeader, {8, 80, c.frameWidth, 76})) << c.w;
        EXPECT_TRUE(SameRect(l.picHeader, {c.picLeft, 16, 297, 52})) << c.w;
        EXPECT_TRUE(SameRect(l.txtData, {8, 164, c.frameWidth, 133})) << c.w;
        // Right-hand column, frame and display end 6 pixels short of the right edge;
        // boxes and the convert button 7 short of the buttons.
        EXPECT_EQ(l.cmdLoad.left + l.cmdLoad.width, c.w - 6);
        EXPECT_EQ(l.fraHeader.left + l.fraHeader.width, c.w - 6);
        EXPECT_EQ(l.txtLoad.left + l.txtLoad.width, l.cmdLoad.left - 7);
        EXPECT_EQ(l.cmdConvert.left + l.cmdConvert.width, l.cmdLog.left - 7);
    }
}

TEST(WindowLayout, DesignWidthReproducesTheDesignedPlaces) {
    const MainWindowLayout l = LayOutMainWindow(EditorOf(), kDesignClientWidth, kDesignClientHeight, 15, 15);
    EXPECT_TRUE(SameRect(l.txtLoad, RowOf(ControlId::txtLoad).design));
    EXPECT_TRUE(SameRect(l.cmdLoad, RowOf(ControlId::cmdLoad).design));
    EXPECT_TRUE(SameRect(l.txtSave, RowOf(ControlId::txtSave).design));
    EXPECT_TRUE(SameRect(l.cmdSave, RowOf(ControlId::cmdSave).design));
    EXPECT_TRUE(SameRect(l.cmdConvert, RowOf(ControlId::cmdConvert).design));
    EXPECT_TRUE(SameRect(l.cmdLog, RowOf(ControlId::cmdLog).design));
    EXPECT_EQ(l.fraHeader.width, RowOf(ControlId::fraHeader).design.width);
    EXPECT_EQ(l.txtData.width, RowOf(ControlId::txtData).design.width);
    // The display ends 7 pixels above the bottom of the client area.
    EXPECT_EQ(l.txtData.top + l.txtData.height, kDesignClientHeight - 7);
}

TEST(WindowLayout, EditorStaysCentredInTheFrame) {
    for (int32_t right : {297, 298, 41}) {
        const EditorLayoutState editor = EditorOf(right);
        for (int w = 431; w <= 4000; w += 97) {
            const MainWindowLayout l = LayOutMainWindow(editor, w, 400, 15, 15);
            // The editor's middle is w \ 2 - 6 from the frame's left edge, within the
            // half pixel that rounding to whole pixels allows.
            const double middle = l.picHeader.left + right / 2.0;
            EXPECT_LE(std::abs(middle - (w / 2 - 6)), 1.0) << w << " " << right;
            EXPECT_EQ(l.picHeader.top, 16);
        }
    }
}

// The editor's pixel place in the frame, as users see it at 96 and 120 dpi: worked
// out in twips, so it may sit half a pixel off the frame's middle, and a place that
// falls on a half pixel rounds to the even one.
TEST(WindowLayout, PicHeaderLeftInPixelsAtCommonResolutions) {
    struct Case { double tpp; int w; int pixels; };
    const Case cases[] = {
        {15, 431, 61},  // 908 twips: 60.53 pixels
        {12, 431, 60},  // 726 twips: 60.5 pixels, halves to even
        {15, 432, 62},
        {12, 432, 62},  // 738 twips: 61.5 pixels, halves to even
    };
    for (const Case& c : cases) {
        const MainWindowLayout l = LayOutMainWindow(EditorOf(), c.w, 304, c.tpp, c.tpp);
        EXPECT_EQ(l.picHeader.left, c.pixels) << c.tpp << " " << c.w;
        EXPECT_EQ(l.picHeader.width, 297) << c.tpp << " " << c.w;
    }
}

TEST(WindowLayout, FrameHeightComesFromTheEditorAtEveryResize) {
    for (double tpp : {15.0, 12.0, 10.0, 20.0, 7.5, 1440.0 / 110}) {
        for (int32_t bottom : {52, 53, 65}) {
            const EditorLayoutState editor = EditorOf(297, bottom);
            for (int h = 300; h <= 900; h += 150) {
                const MainWindowLayout l = LayOutMainWindow(editor, 431, h, tpp, tpp);
                EXPECT_EQ(l.fraHeader.height, bottom + 24) << tpp << " " << bottom << " " << h;
                EXPECT_EQ(l.txtData.top, 80 + bottom + 24 + 8);
                EXPECT_EQ(l.txtData.height, h - (bottom + 24) - 95);
            }
        }
    }
}

TEST(WindowLayout, StartupRecordsBordersAndMinimum) {
    struct Case { double tpp; double borderW; double borderH; };
    // 96, 120 and 144 dpi, and screens whose twips per pixel is no whole number:
    // 192 dpi (7.5) and 110 dpi.
    const Case cases[] = {{15, 8, 27}, {15, 0, 0}, {12, 16, 38}, {10, 6, 25}, {7.5, 10, 47}, {1440.0 / 110, 8, 27}};
    for (const Case& c : cases) {
        FakeWindow window;
        window.twipsPerPixel = c.tpp;
        window.borderWidth = c.borderW;
        window.borderHeight = c.borderH;
        const WindowSizes sizes = RecordWindowSizes(window.Measure());
        EXPECT_EQ(sizes.borderWidth, c.borderW) << c.tpp;
        EXPECT_EQ(sizes.borderHeight, c.borderH) << c.tpp;
        EXPECT_EQ(sizes.minWidth, RoundHalfEven((399 + c.borderW + 32) * c.tpp)) << c.tpp;
        EXPECT_EQ(sizes.minHeight, RoundHalfEven((304 + c.borderH) * c.tpp)) << c.tpp;

        // The first resize, when the window is shown, widens it by 32 pixels at once.
        MainWindowLayout layout;
        ASSERT_TRUE(window.Resize(sizes, layout));
        EXPECT_EQ(window.clientWidth, 431) << c.tpp;
        EXPECT_EQ(window.clientHeight, 304) << c.tpp;
        EXPECT_EQ(layout.txtLoad.width, 281) << c.tpp;
    }
}

TEST(WindowLayout, MinimumWidthIsNeverBelowTheStartupOuterWidth) {
    // Odd screens and odd reports included: the minimum must still hold the window.
    for (double tpp : {15.0, 12.0, 10.0, 7.5, 14.6, 15.4, 0.6, 1.0}) {
        for (double border : {0.0, 4.0, 8.0, 200.0}) {
            for (double client : {399.0, 0.0, 1000.0}) {
                const double outer = (client + border) * tpp;
                const WindowSizes sizes = RecordWindowSizes({outer, 4965, client, 304, tpp, tpp});
                EXPECT_GE(sizes.minWidth, outer - 0.5) << tpp << " " << border << " " << client;
            }
        }
    }
}

TEST(WindowLayout, SnapToMinimumInTheShrunkDirectionOnly) {
    FakeWindow start;
    const WindowSizes base = RecordWindowSizes(start.Measure());

    struct Case { double width; double height; double expectWidth; double expectHeight; int displayHeight; };
    const Case cases[] = {
        {430, 303, 431, 304, 133},  // both too small: both snap
        {430, 500, 431, 500, 329},  // only the width snaps
        {900, 303, 900, 304, 133},  // only the height snaps
        {432, 305, 432, 305, 134},  // one pixel over the minimum: kept
        {431, 304, 431, 304, 133},  // exactly the minimum
    };
    for (const Case& c : cases) {
        FakeWindow window;
        window.clientWidth = c.width;
        window.clientHeight = c.height;
        MainWindowLayout layout;
        ASSERT_TRUE(window.Resize(base, layout));
        EXPECT_EQ(window.clientWidth, c.expectWidth) << c.width << "x" << c.height;
        EXPECT_EQ(window.clientHeight, c.expectHeight) << c.width << "x" << c.height;
        EXPECT_EQ(layout.txtData.height, c.displayHeight) << c.width << "x" << c.height;
    }
}

TEST(WindowLayout, DisplayHeightFollowsTheClientHeightOneForOne) {
    const EditorLayoutState editor = EditorOf();
    const int first = LayOutMainWindow(editor, 431, 304, 15, 15).txtData.height;
    for (int h = 304; h <= 1200; ++h) {
        const MainWindowLayout l = LayOutMainWindow(editor, 431, h, 15, 15);
        ASSERT_EQ(l.txtData.height, first + (h - 304)) << h;
        ASSERT_EQ(l.fraHeader.height, 76) << h;
    }
}

TEST(WindowLayout, MinimisedWindowIsLeftAlone) {
    FakeWindow window;
    const WindowSizes sizes = RecordWindowSizes(window.Measure());
    // Even a size far below the minimum is not snapped while minimised.
    const MinimumSizeSnap snap = SnapToMinimumSize(sizes, true, 100, 100);
    EXPECT_FALSE(snap.layOut);
    EXPECT_FALSE(snap.setWidth);
    EXPECT_FALSE(snap.setHeight);
    // Restoring lays out again.
    window.clientWidth = 500;
    MainWindowLayout layout;
    EXPECT_TRUE(window.Resize(sizes, layout));
    EXPECT_EQ(layout.txtLoad.width, 350);
}

TEST(WindowLayout, ClientSizesAreRoundedHalfToEven) {
    const EditorLayoutState editor = EditorOf();
    EXPECT_EQ(LayOutMainWindow(editor, 430.5, 304.5, 15, 15).txtLoad.width, 280);  // W 430
    EXPECT_EQ(LayOutMainWindow(editor, 431.5, 305.5, 15, 15).txtLoad.width, 282);  // W 432
    EXPECT_EQ(LayOutMainWindow(editor, 431.5, 305.5, 15, 15).txtData.height, 135);  // H 306
}

TEST(WindowLayout, SizesNeverGoNegativeBelowTheMinimum) {
    const MainWindowLayout l = LayOutMainWindow(EditorOf(), 100, 100, 15, 15);
    EXPECT_EQ(l.txtLoad.width, 0);
    EXPECT_EQ(l.cmdConvert.width, 0);
    EXPECT_EQ(l.txtData.height, 0);
    EXPECT_EQ(l.fraHeader.width, 86);
}
