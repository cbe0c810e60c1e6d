#include "host/tool/AudioFormats.h"

#include <sndfile.h>

#include <cstdio>

namespace tool {

namespace {

struct AudioFormat {
    const char* name;
    int format;
};

const AudioFormat kFormats[] = {
    {"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16},   {"wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
    {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT},    {"aiff16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
    {"aiff24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24}, {"aiff-float", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
    {"flac16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}, {"flac24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
};

}  // namespace

int audioFormatByName(const std::string& name) {
    for (const AudioFormat& format : kFormats)
        if (name == format.name) return format.format;
    if (name == "wav-float") return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    return 0;
}

std::string audioFormatName(int format) {
    int relevant = format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK);
    for (const AudioFormat& known : kFormats)
        if (known.format == relevant) return known.name;
    char text[48];
    std::snprintf(text, sizeof text, "libsndfile format 0x%06x", static_cast<unsigned>(format));
    return text;
}

const char* audioFormatList() {
    return "wav16, wav24, float (32-bit float WAV), aiff16, aiff24, aiff-float, flac16, flac24";
}

}  // namespace tool
