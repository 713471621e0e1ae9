#pragma once

#include "Bytes.h"
#include "Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tagsim {

struct StoredLog {
    StoredLog(std::string name, std::string content)
        : name(std::move(name)), content(std::make_shared<const std::string>(std::move(content)))
    {
    }

    std::string name;
    SharedText content;
};

// The logs in the tag's store, in the order they were added.
class LogStore {
public:
    // A name must fit a delete request (61 bytes) and the "name,size" list line.
    static Status checkName(const std::string &name);

    Status add(StoredLog log); // replaces a log of the same name in place
    bool remove(const std::string &name);
    void clear() { m_logs.clear(); }

    const StoredLog *find(const std::string &name) const;
    const StoredLog *newest() const { return m_logs.empty() ? nullptr : &m_logs.back(); }
    std::size_t size() const { return m_logs.size(); }

    // "config,<size>\n" (when configSize > 0), then "<name>,<size>\n" per log.
    std::string fileList(std::size_t configSize) const;

private:
    std::vector<StoredLog> m_logs;
};

// Every regular file of the folder, by file name, content as is.
Result<std::vector<StoredLog>> readLogsDir(const std::filesystem::path &dir);
Result<std::string> readWholeFile(const std::filesystem::path &file);

} // namespace tagsim
