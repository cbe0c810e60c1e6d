// A progress bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstdint>

namespace tool {

class ProgressBar {
public:
    // `total` frames at `sampleRate`; the bar shows when stderr is a terminal
    // and the work is long enough to be worth watching.
    ProgressBar(int64_t total, double sampleRate);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int64_t done);
    // Clears the bar's line.
    void finish();

private:
    int64_t total_;
    double sampleRate_;
    bool shown_;
    int lastPercent_ = -1;
};

}  // namespace tool
