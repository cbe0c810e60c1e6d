// The level meter's redraw rule: limit, fall-off from 1, lit and unlit rows.
#include <gtest/gtest.h>

#include <limits>

#include "ToolkitTestSupport.h"
#include "toolkit/CVuMeter.h"
#include "toolkit/PixelFormat.h"

namespace {

const uint32_t kLit = pixel::pack(255, 30, 200, 60);
const uint32_t kUnlit = pixel::pack(255, 90, 20, 20);

// A 4 x 148 meter with 36 steps at (0, 0) of a frame, as the editor's.
struct MeterFrame {
    MeterFrame() : frame(CRect(0, 0, 4, 148), nullptr, nullptr) {
        CBitmap* on = fixtureBitmap("meter-on.png");
        CBitmap* off = fixtureBitmap("meter-off.png");
        meter = new CVuMeter(CRect(0, 0, 4, 148), on, off, 36, kVertical);
        meter->setDecreaseStepValue(0.1f);
        on->forget();
        off->forget();
        frame.addView(meter);
    }
    // One idle's worth: the editor sets the value and marks the meter dirty.
    int32_t redraw(float value) {
        meter->setValue(value);
        meter->setDirty(true);
        frame.update();
        return meter->getUnlitExtent();
    }
    // Unlit rows as the pixels show them.
    int32_t unlitRowsDrawn() const {
        int32_t rows = 0;
        while (rows < 148 && frame.getPixel(1, rows) == kUnlit) ++rows;
        for (int32_t y = rows; y < 148; ++y)
            if (frame.getPixel(1, y) != kLit) return -1;
        return rows;
    }
    CFrame frame;
    CVuMeter* meter;
};

TEST(CVuMeter, FallsFromFullByOneStepPerRedraw) {
    MeterFrame m;
    const struct {
        float shown;
        int32_t unlit;  // int(int((1 - shown) x 36 + 0.5) / 36 x 148)
    } steps[] = {{0.9f, 16}, {0.8f, 28},  {0.7f, 45},  {0.6f, 57},  {0.5f, 74},
                 {0.4f, 90}, {0.3f, 102}, {0.2f, 119}, {0.1f, 131}, {0.0f, 148}};
    for (const auto& step : steps) {
        EXPECT_EQ(m.redraw(0.0f), step.unlit) << step.shown;
        EXPECT_NEAR(m.meter->getShownValue(), step.shown, 1e-5f);
        EXPECT_EQ(m.unlitRowsDrawn(), step.unlit) << step.shown;
    }
    EXPECT_EQ(m.redraw(0.0f), 148) << "stays at the value";
}

TEST(CVuMeter, AFullScalePeakLeavesTheTop37RowsUnlit) {
    MeterFrame m;
    m.redraw(0.75f);  // 0.9
    m.redraw(0.75f);  // 0.8
    EXPECT_EQ(m.redraw(0.75f), 37);
    EXPECT_EQ(m.unlitRowsDrawn(), 37);
    EXPECT_EQ(m.redraw(0.75f), 37);
}

TEST(CVuMeter, ValuesAreLimitedToTheRange) {
    const struct {
        float value;
        int32_t unlit;
    } cases[] = {{1.7f, 0}, {1.0f, 0}, {-2.0f, 16}, {std::numeric_limits<float>::quiet_NaN(), 16}};
    for (const auto& c : cases) {
        MeterFrame m;
        EXPECT_EQ(m.redraw(c.value), c.unlit) << c.value;
        EXPECT_EQ(m.unlitRowsDrawn(), c.unlit) << c.value;
    }
}

TEST(CVuMeter, RisesAtOnce) {
    MeterFrame m;
    for (int i = 0; i < 12; ++i) m.redraw(0.0f);
    EXPECT_EQ(m.redraw(1.0f), 0);
    EXPECT_EQ(m.unlitRowsDrawn(), 0);
}

}  // namespace
