#pragma once

#include "Result.h"

#include <string>

namespace tagsim {

// The pseudo-terminal the tag sits behind. The tag keeps its own descriptor of the
// device side open, so callers that open and close the port for each exchange never
// make the tag's side see a hang-up.
class Pty {
public:
    static Result<Pty> open(const std::string &linkPath);

    Pty(Pty &&other) noexcept;
    Pty &operator=(Pty &&) = delete;
    ~Pty();

    int master() const { return m_master; }
    int device() const { return m_device; }
    const std::string &path() const { return m_path; }

    // Closes both sides: whoever has the port open sees it hang up.
    void close();

private:
    Pty(int master, int device, std::string path, std::string linkPath);

    int m_master = -1;
    int m_device = -1;
    std::string m_path;
    std::string m_linkPath;
};

} // namespace tagsim
