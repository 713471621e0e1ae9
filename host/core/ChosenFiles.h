#pragma once

#include "core/Result.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <variant>

namespace corvane {

// The files the user chose: a grant is for the file itself, not for its name. The file is
// identified when it is chosen (links resolved then, as the user saw them), and later opened
// without following links, without blocking and only when it is still that same regular file
// (device and inode): a chosen file swapped for a link, a FIFO or another file is refused.
// Grants may come on the window thread and checks on pool threads: every member is guarded,
// and the lock is never held while a file is touched.
class ChosenFiles {
public:
    void grant(const QString &path);
    bool isGranted(const QString &path) const;

    enum class Refusal {
        NotChosen, // never chosen by the user
        Missing,   // nothing there any more
        NotRegular, // a folder, a FIFO, a device
        Replaced,  // something else is there now: a link, or another file
        Unreadable,
    };
    struct Refused {
        Refusal kind;
        QString reason; // the system's words, where there are any
    };

    // A descriptor open for reading on the chosen file (the caller closes it), or why not.
    std::variant<int, Refused> open(const QString &path) const;
    // Whether the chosen file is there, unchanged, and can be read; nothing when it can.
    std::optional<Refused> check(const QString &path) const;

private:
    struct Grant {
        QString file; // the chosen file's real path
        quint64 device = 0;
        quint64 inode = 0;
        bool found = false; // whether anything was there when it was chosen
    };

    mutable std::mutex m_mutex;
    QHash<QString, Grant> m_grants; // by the path as the page names it
};

// The path as a grant knows it: absolute and clean, so that one file has one spelling.
QString chosenFileKey(const QString &path);

} // namespace corvane
