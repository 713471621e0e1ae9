#pragma once

#include "Bytes.h"
#include "Result.h"

#include <cstdio>
#include <memory>
#include <string>

namespace tagsim {

// Appends every received request frame as one hex line, flushed at once so tests can read it.
class Transcript {
public:
    Transcript() = default; // records nothing
    static Result<Transcript> open(const std::string &path);

    Status record(const Bytes &frame);

private:
    struct Close {
        void operator()(std::FILE *file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Close> m_file;
    std::string m_path;
};

} // namespace tagsim
