#include "dsp/LevelMeter.h"

#include <cmath>

namespace dsp {

float LevelMeter::getReading() const {
    if (level >= 4.0f) return 10.0f;
    const double ln2 = std::log(2.0);
    const double inner = 2.0 - std::log(static_cast<double>(level)) / ln2;
    return static_cast<float>(1.0 - (std::log(inner) / ln2) / 4.0);
}

}  // namespace dsp
