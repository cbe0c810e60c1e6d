#include "host/tool/ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace tool {

namespace {
// Files shorter than this many seconds of audio finish too fast for a bar.
constexpr double kMinimumSeconds = 5.0;
constexpr int kWidth = 40;
}  // namespace

ProgressBar::ProgressBar(int64_t total, double sampleRate)
    : total_(total),
      sampleRate_(sampleRate),
      shown_(isatty(STDERR_FILENO) != 0 && total > 0 && static_cast<double>(total) >= kMinimumSeconds * sampleRate) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(int64_t done) {
    if (!shown_) return;
    int percent = static_cast<int>(done * 100 / total_);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    int filled = percent * kWidth / 100;
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%%  %.1f s of %.1f s", bar, percent, static_cast<double>(done) / sampleRate_,
                 static_cast<double>(total_) / sampleRate_);
    std::fflush(stderr);
}

void ProgressBar::finish() {
    if (!shown_) return;
    std::fprintf(stderr, "\r%*s\r", kWidth + 32, "");
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace tool
