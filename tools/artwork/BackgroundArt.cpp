// The window background: a cream faceplate printed in the read-out's brown,
// with the knob scales, read-out windows, row and band labels, the curve
// display's screen and grid, the meter's well and scale and the output
// section.
#include <cmath>
#include <string>

#include "Art.h"
#include "Layout.h"
#include "Palette.h"
#include "Shapes.h"

namespace artwork {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr int deckDivider = 178;  // row of the groove between knob deck and display deck

struct Rect {
    float left, top, right, bottom;
};

Rect grow(Box b, float by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

Box bounds(Rect r, int margin = 4) {
    return {static_cast<int>(std::floor(r.left)) - margin, static_cast<int>(std::floor(r.top)) - margin,
            static_cast<int>(std::ceil(r.right)) + margin, static_cast<int>(std::ceil(r.bottom)) + margin};
}

void fillRoundRect(Canvas& c, Rect r, float radius, Colour colour, float feather = 1.0f) {
    fillShape(
        c, bounds(r, 2 + static_cast<int>(feather * 2)),
        [&](float x, float y) { return roundRectDistance(x, y, r.left, r.top, r.right, r.bottom, radius); }, colour,
        feather);
}

template <typename Paint>
void paintRoundRect(Canvas& c, Rect r, float radius, Paint paint) {
    fillShape(
        c, bounds(r),
        [&](float x, float y) { return roundRectDistance(x, y, r.left, r.top, r.right, r.bottom, radius); }, paint);
}

// A window cut into the faceplate: shadowed along its top edge, catching the
// light along its bottom edge.
void recess(Canvas& c, Rect r, float radius) {
    fillRoundRect(c, {r.left, r.top + 1.0f, r.right, r.bottom + 1.0f}, radius, withAlpha(palette::bezelLight, 0.9f));
    fillRoundRect(c, r, radius, palette::bezelDark);
}

void hLine(Canvas& c, int y, int x0, int x1, Colour colour) {
    for (int x = x0; x < x1; ++x) c.blend(x, y, colour);
}

void vLine(Canvas& c, int x, int y0, int y1, Colour colour) {
    for (int y = y0; y < y1; ++y) c.blend(x, y, colour);
}

bool overlapsAnyReadout(float x, float y, float reach) {
    auto hits = [&](Box b) {
        return x + reach > b.left - 1 && x - reach < b.right + 1 && y + reach > b.top - 1 && y - reach < b.bottom + 1;
    };
    for (const PlacedKnob* row : {gainRow, freqRow, widthRow})
        for (int b = 0; b < 10; ++b)
            if (hits(row[b].readout)) return true;
    return hits(outputKnob.readout);
}

void faceplate(Canvas& c) {
    fillShape(
        c, {0, 0, windowWidth, windowHeight}, [](float, float) { return -1.0f; },
        [](float, float y) {
            if (y < deckDivider) return mix(palette::faceTop, palette::faceBottom, y / deckDivider * 0.5f);
            return mix(rgb(214, 203, 183), rgb(205, 193, 172), (y - deckDivider) / (windowHeight - deckDivider));
        });
    // groove between the decks
    hLine(c, deckDivider - 1, 0, windowWidth, rgb(150, 132, 112, 0.55f));
    hLine(c, deckDivider, 0, windowWidth, rgb(255, 250, 240, 0.7f));
    // bevel of the whole plate
    hLine(c, 0, 0, windowWidth, rgb(255, 252, 246, 0.8f));
    vLine(c, 0, 0, windowHeight, rgb(255, 252, 246, 0.6f));
    hLine(c, windowHeight - 1, 0, windowWidth, rgb(90, 74, 60, 0.6f));
    vLine(c, windowWidth - 1, 0, windowHeight, rgb(90, 74, 60, 0.5f));
}

void screw(Canvas& c, float cx, float cy) {
    fillShape(
        c, {int(cx) - 6, int(cy) - 6, int(cx) + 7, int(cy) + 7},
        [&](float x, float y) { return circleDistance(x, y, cx, cy + 0.8f, 4.2f); }, rgb(255, 252, 244, 0.7f));
    fillShape(
        c, {int(cx) - 6, int(cy) - 6, int(cx) + 7, int(cy) + 7},
        [&](float x, float y) { return circleDistance(x, y, cx, cy, 4.2f); },
        [&](float x, float y) {
            float t = clamp01(((x - cx) * 0.5f + (y - cy) * 0.866f) / 8.4f + 0.5f);
            return mix(rgb(214, 206, 192), rgb(132, 120, 104), t);
        });
    float ux = std::cos(0.6f), uy = std::sin(0.6f);
    fillShape(
        c, {int(cx) - 6, int(cy) - 6, int(cx) + 7, int(cy) + 7},
        [&](float x, float y) {
            return segmentDistance(x, y, cx - ux * 3.2f, cy - uy * 3.2f, cx + ux * 3.2f, cy + uy * 3.2f, 1.2f);
        },
        rgb(80, 68, 58, 0.85f));
}

// Dots at the 13 positions the knob's pointer can show.
void knobScale(Canvas& c, const PlacedKnob& k, bool fullRing) {
    float cx = k.knob.left + knobCentreX, cy = k.knob.top + knobCentreY;
    for (int step = 0; step < knobFrames; ++step) {
        float a = (-135.0f + 22.5f * step) * pi / 180.0f;
        bool major = step == 0 || step == 6 || step == 12;
        float radius = major ? 0.95f : 0.7f;
        float x = cx + std::sin(a) * 16.6f, y = cy - std::cos(a) * 16.6f;
        if (!fullRing && !major) continue;
        if (overlapsAnyReadout(x, y, radius + 0.5f)) continue;
        fillShape(
            c, {int(x) - 3, int(y) - 3, int(x) + 4, int(y) + 4},
            [&](float px, float py) { return circleDistance(px, py, x, y, radius); },
            major ? palette::print : palette::printSoft);
    }
}

void readoutWindow(Canvas& c, Box readout) {
    Rect r = grow(readout, 1.0f);
    recess(c, r, 2.0f);
    paintRoundRect(c, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, 1.2f, [&](float, float y) {
        return mix(rgb(236, 229, 214), palette::plate, clamp01((y - r.top) / 3.0f));
    });
}

void knobDeck(Canvas& c, TextRenderer& text) {
    for (const PlacedKnob* row : {gainRow, freqRow, widthRow})
        for (int b = 0; b < 10; ++b) {
            knobScale(c, row[b], true);
            readoutWindow(c, row[b].readout);
        }

    TextStyle number{true, 10, 0.0f, palette::print};
    for (int b = 0; b < 10; ++b) {
        int cx = gainRow[b].knob.left + static_cast<int>(knobCentreX);
        text.draw(c, cx, 12, std::to_string(b + 1), number, Align::centre);
    }

    TextStyle label{true, 9, 1.0f, palette::print};
    TextStyle unit{false, 8, 0.0f, palette::printSoft};
    struct RowLabel {
        const char* name;
        const char* unit;
        int baseline;
    };
    const RowLabel rows[3] = {{"GAIN", "dB", 38}, {"FREQ", "Hz", 87}, {"WIDTH", "Q", 139}};
    for (const RowLabel& r : rows) {
        text.draw(c, 14, r.baseline, r.name, label);
        text.draw(c, 14, r.baseline + 11, r.unit, unit);
    }
}

void curveScreen(Canvas& c, TextRenderer& text) {
    Rect screen = {151.0f, 186.0f, 412.0f, 325.0f};
    recess(c, {screen.left - 2, screen.top - 2, screen.right + 2, screen.bottom + 2}, 5.0f);
    paintRoundRect(c, screen, 3.5f, [&](float x, float y) {
        // faint glow towards the middle, like a lit screen
        float dx = (x - 281.0f) / 160.0f, dy = (y - 250.0f) / 110.0f;
        float t = clamp01(std::sqrt(dx * dx + dy * dy));
        return mix(rgb(40, 33, 28), palette::screen, t);
    });

    const Colour weak = withAlpha(palette::curve, 0.11f);
    const Colour strong = withAlpha(palette::curve, 0.26f);
    for (int x : {181, 209, 265, 293, 349, 377}) vLine(c, x, curveBox.top, curveBox.bottom, weak);
    for (int x : {238, 322}) vLine(c, x, curveBox.top, curveBox.bottom, strong);
    // 0 dB sits one row above where the curve draws it; +-12 and +-24 dB alike.
    for (int db : {-24, -12, 12, 24})
        hLine(c, curveZeroRow - 1 - static_cast<int>(db * curvePixelsPerDb), curveBox.left, curveBox.right, weak);
    hLine(c, curveZeroRow - 1, curveBox.left, curveBox.right, withAlpha(palette::curve, 0.34f));

    TextStyle freq{false, 8, 0.0f, withAlpha(palette::curve, 0.72f)};
    const int baseline = 319;
    text.draw(c, 158, baseline, "20 Hz", freq, Align::left);
    text.draw(c, 239, baseline, "200 Hz", freq, Align::centre);
    text.draw(c, 321, baseline, "2 kHz", freq, Align::centre);
    text.draw(c, 406, baseline, "20 kHz", freq, Align::right);

    TextStyle db{false, 8, 0.0f, palette::printSoft};
    int half = text.capHeight(db) / 2;
    for (int v : {24, 12, 0, -12, -24}) {
        std::string s = v > 0 ? "+" + std::to_string(v) : std::to_string(v);
        text.draw(c, 145, curveZeroRow - 1 - static_cast<int>(v * curvePixelsPerDb) + half, s, db, Align::right);
    }
}

// Row of the meter (from its top) that a level in dB full scale reaches,
// from the level meter's mapping: reading = 1 - log2(2 - log2(level)) / 4.
float meterRow(float db) {
    float log2Level = db / 6.0206f;
    float reading = 1.0f - std::log2(2.0f - log2Level) / 4.0f;
    return (1.0f - reading) * meterHeight;
}

void meterWell(Canvas& c, TextRenderer& text) {
    Rect well = grow(meterBox, 3.0f);
    recess(c, well, 3.0f);
    fillRoundRect(c, grow(meterBox, 2.0f), 2.0f, palette::screenEdge);

    TextStyle scale{false, 7, 0.0f, palette::print};
    int half = text.capHeight(scale) / 2;
    for (int db : {6, 0, -6, -12, -24, -48}) {
        float y = meterBox.top + meterRow(static_cast<float>(db));
        std::string s = db > 0 ? "+" + std::to_string(db) : std::to_string(db);
        int row = static_cast<int>(std::lround(y));
        if (db == 6) row = meterBox.top + 3;
        text.draw(c, 433, row + half, s, scale, Align::right);
        hLine(c, row, 435, 439, withAlpha(palette::printSoft, 0.9f));
    }
}

void outputSection(Canvas& c, TextRenderer& text) {
    knobScale(c, outputKnob, true);
    readoutWindow(c, outputKnob.readout);
    int cx = outputKnob.knob.left + static_cast<int>(knobCentreX);
    text.draw(c, cx, 259, "OUTPUT", TextStyle{true, 9, 1.0f, palette::print}, Align::centre);
    TextStyle end{false, 7, 0.0f, palette::printSoft};
    text.draw(c, cx - 16, 307, "-80", end, Align::centre);
    text.draw(c, cx + 17, 307, "+24", end, Align::centre);
}

void brand(Canvas& c, TextRenderer& text) {
    text.draw(c, 16, 232, "XAVO", TextStyle{true, 30, 2.0f, palette::print});
    fillRoundRect(c, {17.0f, 240.0f, 122.0f, 242.0f}, 1.0f, palette::curve);
    TextStyle tag{false, 8, 1.0f, palette::printSoft};
    text.draw(c, 17, 256, "10-BAND PARAMETRIC", tag);
    text.draw(c, 17, 267, "EQUALISER", tag);
    text.draw(c, 17, 322, "NORQ", TextStyle{true, 9, 2.0f, palette::printSoft});
}

}  // namespace

Canvas drawBackground(TextRenderer& text) {
    Canvas c(windowWidth, windowHeight);
    faceplate(c);
    for (float x : {8.0f, 621.0f})
        for (float y : {8.0f, 332.0f}) screw(c, x, y);
    knobDeck(c, text);
    curveScreen(c, text);
    meterWell(c, text);
    outputSection(c, text);
    brand(c, text);
    return c;
}

}  // namespace artwork
