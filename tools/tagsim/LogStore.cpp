/*
 * Keeps the tag's logs in a vector in the order they were added, with one name check shared by
 * adding a log and loading a folder. Log contents are read whole in binary mode. fileList renders
 * the store as the comma-separated list the tag serves.
 */
#include "LogStore.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tagsim {

Status LogStore::checkName(const std::string &name)
{
    if (name.empty())
        return Error{"a log name must not be empty"};
    if (name.size() > 61)
        return Error{"log name '" + name + "' is longer than 61 bytes"};
    if (name == "config")
        return Error{"'config' is the configuration file, not a log"};
    // The three-character string constructor is needed because a plain literal would end at the
    // NUL, so NUL would never be searched for.
    if (name.find_first_of(std::string(",\n\0", 3)) != std::string::npos)
        return Error{"log name '" + name + "' holds a comma, line feed or NUL"};
    return Done{};
}

Status LogStore::add(StoredLog log)
{
    if (auto checked = checkName(log.name); !checked)
        return checked;
    auto same = std::find_if(m_logs.begin(), m_logs.end(), [&](const StoredLog &l) { return l.name == log.name; });
    if (same != m_logs.end())
        *same = std::move(log);
    else
        m_logs.push_back(std::move(log));
    return Done{};
}

bool LogStore::remove(const std::string &name)
{
    auto found = std::find_if(m_logs.begin(), m_logs.end(), [&](const StoredLog &l) { return l.name == name; });
    if (found == m_logs.end())
        return false;
    m_logs.erase(found);
    return true;
}

const StoredLog *LogStore::find(const std::string &name) const
{
    auto found = std::find_if(m_logs.begin(), m_logs.end(), [&](const StoredLog &l) { return l.name == name; });
    return found == m_logs.end() ? nullptr : &*found;
}

std::string LogStore::fileList(std::size_t configSize) const
{
    std::string list;
    if (configSize > 0)
        list += "config," + std::to_string(configSize) + "\n";
    for (const StoredLog &log : m_logs)
        list += log.name + "," + std::to_string(log.content->size()) + "\n";
    return list;
}

Result<std::string> readWholeFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error{"cannot open " + file.string()};
    std::ostringstream content;
    content << in.rdbuf();
    // Only a hard read error fails here; an empty file gives an empty string.
    if (in.bad())
        return Error{"cannot read " + file.string()};
    return content.str();
}

Result<std::vector<StoredLog>> readLogsDir(const std::filesystem::path &dir)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(dir, error);
    if (error)
        return Error{"cannot read the logs folder " + dir.string() + ": " + error.message()};
    std::vector<StoredLog> logs;
    for (const auto &entry : entries) {
        // Folders and other non-regular entries are skipped, but any unreadable file or bad name
        // fails the whole load.
        if (!entry.is_regular_file(error))
            continue;
        auto content = readWholeFile(entry.path());
        if (!content)
            return Error{content.error()};
        StoredLog log{entry.path().filename().string(), std::move(content).value()};
        if (auto checked = LogStore::checkName(log.name); !checked)
            return Error{checked.error()};
        logs.push_back(std::move(log));
    }
    // Sorting by name makes the order independent of the directory listing.
    std::sort(logs.begin(), logs.end(), [](const StoredLog &a, const StoredLog &b) { return a.name < b.name; });
    return logs;
}

} // namespace tagsim
