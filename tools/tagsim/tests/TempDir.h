/*
 * Makes a unique directory from a mkdtemp pattern and removes it recursively on destruction. write
 * creates or overwrites a file inside it, in binary mode so bytes go unchanged, and returns its
 * full path.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tagsim::testing {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tagsim-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        // mkdtemp replaced the XXXXXX in place, so pattern now holds the created path.
        m_path = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }

    const std::filesystem::path &path() const { return m_path; }

    std::filesystem::path write(const std::string &name, const std::string &content) const
    {
        std::filesystem::path file = m_path / name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path m_path;
};

} // namespace tagsim::testing
