/*
 * Opens a file in append mode and writes each recorded frame as one hex line. A default
 * transcript, which has no file, accepts every frame and writes nothing.
 */
#include "Transcript.h"

#include <cerrno>
#include <cstring>

namespace tagsim {

Result<Transcript> Transcript::open(const std::string &path)
{
    Transcript transcript;
    transcript.m_file.reset(std::fopen(path.c_str(), "a"));
    if (!transcript.m_file)
        return Error{"cannot open the transcript " + path + ": " + std::strerror(errno)};
    transcript.m_path = path;
    return transcript;
}

Status Transcript::record(const Bytes &frame)
{
    if (!m_file)
        return Done{};
    std::string line = toHexLine(frame) + "\n";
    // Flushing after every line means a failed write shows up on this frame, and errno is reported
    // with it.
    if (std::fwrite(line.data(), 1, line.size(), m_file.get()) != line.size() || std::fflush(m_file.get()) != 0)
        return Error{"cannot write the transcript " + m_path + ": " + std::strerror(errno)};
    return Done{};
}

} // namespace tagsim
