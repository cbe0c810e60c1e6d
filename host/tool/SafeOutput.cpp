#include "host/tool/SafeOutput.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace tool {

namespace {

// The file the signal handler removes: a fixed buffer, since the handler may
// only make async-signal-safe calls. One SafeOutput at a time uses it.
char pendingPath[4096];
volatile std::sig_atomic_t pendingSet = 0;

extern "C" void removePendingAndDie(int signalNumber) {
    if (pendingSet != 0) unlink(pendingPath);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

std::string temporaryBeside(const std::string& target) {
    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".xavo-host-" + std::to_string(getpid()) + ".tmp";
}

}  // namespace

SafeOutput::SafeOutput(const std::string& target) : target_(target), temporary_(temporaryBeside(target)) {
    if (temporary_.size() < sizeof pendingPath) {
        std::memcpy(pendingPath, temporary_.c_str(), temporary_.size() + 1);
        pendingSet = 1;
    }
    std::signal(SIGINT, removePendingAndDie);
    std::signal(SIGTERM, removePendingAndDie);
    std::signal(SIGHUP, removePendingAndDie);
}

SafeOutput::~SafeOutput() {
    if (!committed_) std::remove(temporary_.c_str());
    pendingSet = 0;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

bool SafeOutput::commit(std::string& error) {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = "cannot write " + target_ + ": " + std::strerror(errno);
        return false;
    }
    committed_ = true;
    pendingSet = 0;
    return true;
}

}  // namespace tool
