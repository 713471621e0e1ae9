#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace corvane {

// One state of the flashing tool's progress row: what it does ("Erase", "Download") and how far, 0 to 100.
struct DfuProgress {
    QString phase;
    int percent = 0;

    bool operator==(const DfuProgress &) const = default;
};

// Follows the progress row the flashing tool redraws with carriage returns on its standard
// output ("\rDownload\t[=====     ]  50%     8192 bytes"), as its bytes come: the row is
// read while it is still being written, long before the line feed that ends the line.
// Each byte is looked at once; a row is at most a few hundred bytes.
class DfuProgressReader {
public:
    // The progress states newly shown by `chunk`, in order; a state shown again is not repeated.
    QList<DfuProgress> feed(const QByteArray &chunk);

private:
    void read(QList<DfuProgress> &found);

    QByteArray m_row; // the row since the last carriage return or line feed
    std::optional<DfuProgress> m_last;
};

} // namespace corvane
