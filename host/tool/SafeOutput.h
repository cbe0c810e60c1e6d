// An output file that appears only when complete: the work goes into a
// temporary file beside the target, renamed over it on success and removed
// on failure or when SIGINT/SIGTERM/SIGHUP end the process.
#pragma once

#include <string>

namespace tool {

class SafeOutput {
public:
    explicit SafeOutput(const std::string& target);
    // Removes the temporary file unless commit() succeeded.
    ~SafeOutput();
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;

    const std::string& temporaryPath() const { return temporary_; }
    const std::string& target() const { return target_; }
    // Renames the temporary file to the target; on failure fills `error`.
    bool commit(std::string& error);

private:
    std::string target_;
    std::string temporary_;
    bool committed_ = false;
};

}  // namespace tool
