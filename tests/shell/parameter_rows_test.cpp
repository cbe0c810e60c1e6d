// The parameters' rows as every face reads them: each row's text of a value,
// typed back, gives the value back as far as the text promises it (the same
// text, and the value within what the text's last digit can say; a switch
// exactly; a frequency at or above what it shows, so that it reads back as
// typed); and every row a host lists is named once in every format.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "shell/ParameterTable.h"
#include "shell/ParameterValues.h"
#include "tests/support/Random.h"

namespace {

using shell::paramRow;

// What typing a value's text back promises for each scale: how far the
// plain value may move (half the text's last digit), or an exact value.
struct Promise {
    shell::Scale scale;
    bool readsBack;     // the text is taken back (Loudness, the plug-in's output, is not)
    double plainSlack;  // in the row's unit; <0: the normalised value comes back exactly
    bool atOrAbove;     // the value back shows at least the value itself (the cut frequency)
};

// clang-format off
const Promise kPromises[] = {
    {shell::Scale::gain,     true,  0.05,  false},  // "-4.5 dB": a tenth of a dB
    {shell::Scale::width,    true,  0.005, false},  // "0.71": a hundredth
    {shell::Scale::freq,     true,  1.0,   true},   // "999 Hz": cut to the hertz
    {shell::Scale::outgain,  true,  0.05,  false},  // "-6.0 dB"
    {shell::Scale::onOff,    true,  -1.0,  false},  // "On", "Off"
    {shell::Scale::loudness, false, 0.0,   false},  // "-6.0 dBFS", never set
};
// clang-format on

const Promise* promiseOf(VstInt32 id) {
    for (const Promise& p : kPromises)
        if (p.scale == paramRow(id).scale) return &p;
    return nullptr;
}

// The read-outs print a cut of less than half a step as "-0.0 dB"; typed
// back it is 0 dB, which prints without the sign.
std::string withoutSignedZero(std::string text) {
    if (text.rfind("-0.0 ", 0) == 0) text.erase(0, 1);
    return text;
}

TEST(ParameterRows, EachTextTypedBackGivesTheValueItShows) {
    testsupport::Random random(2201);
    int rows = 0;
    for (VstInt32 id = 0; id < shell::kParamIdCount; ++id) {
        std::string text;
        if (!shell::textOfValue(id, 0.5, text)) {
            EXPECT_FALSE(paramRow(id).is(shell::kShown)) << "ID " << id << " is listed without a text";
            continue;
        }
        const Promise* promise = promiseOf(id);
        ASSERT_NE(promise, nullptr) << "ID " << id;
        ++rows;
        for (int i = 0; i <= 3000; ++i) {
            const double x = i <= 1000 ? i / 1000.0 : random.unit();
            ASSERT_TRUE(shell::textOfValue(id, x, text));
            double back = -1.0;
            const bool taken = shell::valueOfText(id, text, back);
            ASSERT_EQ(taken, promise->readsBack) << "ID " << id << " \"" << text << '"';
            if (!taken) continue;
            std::string again;
            ASSERT_TRUE(shell::textOfValue(id, back, again));
            ASSERT_EQ(again, withoutSignedZero(text)) << "ID " << id << " at " << x;
            if (promise->plainSlack < 0.0) {
                ASSERT_EQ(back, shell::plainOfValue(id, x)) << "ID " << id << " at " << x;
                continue;
            }
            const double shown = shell::plainOfValue(id, x), typed = shell::plainOfValue(id, back);
            if (promise->atOrAbove) {
                ASSERT_GE(typed, std::trunc(shown)) << "ID " << id << " at " << x;
                ASSERT_LT(typed, std::trunc(shown) + promise->plainSlack) << "ID " << id << " at " << x;
            } else {
                ASSERT_NEAR(typed, shown, promise->plainSlack * 1.001) << "ID " << id << " at " << x;
            }
        }
    }
    EXPECT_EQ(rows, 43) << "every parameter a host lists has a text";
}

// A typed text in other forms than the plug-in prints: the unit optional and
// in any case, a decimal comma, a plus sign, space around it, kilohertz;
// and what is no value of the parameter.
TEST(ParameterRows, TypedTextsInTheirUnits) {
    const struct {
        VstInt32 id;
        const char* typed;
        bool taken;
        const char* shows;  // the text of the value taken
    } cases[] = {
        {shell::gainIndex(1), "-4,5", true, "-4.5 dB"},
        {shell::gainIndex(1), " +6 DB ", true, "6.0 dB"},
        {shell::gainIndex(1), "6 Hz", false, ""},
        {shell::widthIndex(2), "0.71", true, "0.71"},
        {shell::widthIndex(2), "0.71 dB", false, ""},
        {shell::freqIndex(3), "1 kHz", true, "1000 Hz"},
        {shell::freqIndex(3), "2.5K", true, "2500 Hz"},
        {shell::freqIndex(3), "440 hz", true, "440 Hz"},
        {shell::freqIndex(3), "440 dB", false, ""},
        {shell::kParamOutgain, "-80", true, "-80.0 dB"},
        {shell::kParamOutgain, "+30 dB", true, "24.0 dB"},
        {shell::switchIndex(4), "ON", true, "On"},
        {shell::switchIndex(4), "1", false, ""},
        {shell::kParamBypass, " off", true, "Off"},
        {shell::kParamLoudness, "0 dBFS", false, ""},
        {shell::kParamReserved, "0.5", false, ""},
        {43, "0.5", false, ""},
        {-1, "0", false, ""},
    };
    for (const auto& c : cases) {
        double value = -1.0;
        EXPECT_EQ(shell::valueOfText(c.id, c.typed, value), c.taken) << "ID " << c.id << " \"" << c.typed << '"';
        if (!c.taken) continue;
        std::string text;
        ASSERT_TRUE(shell::textOfValue(c.id, value, text));
        EXPECT_EQ(text, c.shows) << "ID " << c.id << " \"" << c.typed << '"';
    }
}

// What a typed text stands for before it is mapped: the number in the row's
// unit, beyond the range too, and whether a unit or word was written (the
// command-line tool takes a number alone as a normalised value).
TEST(ParameterRows, TypedTextsInPlainUnitsNeitherMappedNorClamped) {
    const struct {
        VstInt32 id;
        const char* typed;
        bool taken;
        double plain;
        bool unitWritten;
    } cases[] = {
        {shell::gainIndex(1), "+30 dB", true, 30.0, true},    {shell::gainIndex(1), "-4.5", true, -4.5, false},
        {shell::freqIndex(2), "3.5 kHz", true, 3500.0, true}, {shell::freqIndex(2), "20hz", true, 20.0, true},
        {shell::widthIndex(3), "7", true, 7.0, false},        {shell::kParamOutgain, "-81dB", true, -81.0, true},
        {shell::switchIndex(1), "Off", true, 0.0, true},      {shell::switchIndex(1), "on", true, 1.0, true},
        {shell::freqIndex(2), "6 dB", false, 0.0, false},     {shell::kParamLoudness, "-6 dBFS", false, 0.0, false},
    };
    for (const auto& c : cases) {
        shell::TypedPlain typed;
        EXPECT_EQ(shell::plainOfText(c.id, c.typed, typed), c.taken) << "ID " << c.id << " \"" << c.typed << '"';
        if (!c.taken) continue;
        EXPECT_EQ(typed.plain, c.plain) << "ID " << c.id << " \"" << c.typed << '"';
        EXPECT_EQ(typed.unitWritten, c.unitWritten) << "ID " << c.id << " \"" << c.typed << '"';
    }
}

// Hosts tell parameters apart by their names: each format's are unique.
TEST(ParameterRows, EveryListedParameterIsNamedOnceInEachFormat) {
    std::set<std::string> titles, shortTitles, symbols, vst2Names;
    for (VstInt32 id = 0; id < shell::kParamIdCount; ++id) {
        const shell::ParamRow row = paramRow(id);
        char text[64];
        if (row.vst2Name) {
            shell::writeRowText(row.vst2Name, row.band, text, sizeof text);
            EXPECT_TRUE(vst2Names.insert(text).second) << text;
            EXPECT_LT(id, shell::kNumParams) << "a VST 2 name for an index the VST 2 effect does not have";
        }
        if (!row.is(shell::kShown)) continue;
        shell::writeRowText(row.title, row.band, text, sizeof text);
        EXPECT_TRUE(titles.insert(text).second) << text;
        shell::writeRowText(row.shortTitle, row.band, text, sizeof text);
        EXPECT_TRUE(shortTitles.insert(text).second) << text;
        shell::writeRowText(row.lv2Symbol, row.band, text, sizeof text);
        EXPECT_TRUE(symbols.insert(text).second) << text;
    }
    EXPECT_EQ(titles.size(), 43u);
    EXPECT_EQ(symbols.size(), 43u);
    EXPECT_EQ(vst2Names.size(), 32u);  // the bands' 30, Loudness and Outgain
}

}  // namespace
