#include "firmware/DfuProgress.h"

#include <QRegularExpression>

namespace corvane {

namespace {

// Longer than any progress row: what runs on past it is no progress row, and is not kept.
constexpr qsizetype kLongestRow = 512;

std::optional<DfuProgress> parseRow(const QByteArray &row)
{
    static const QRegularExpression progressRow(QStringLiteral(R"(^\s*([A-Za-z][A-Za-z ]*?)\s*\t\s*\[[^\]]*\]\s*(\d{1,3})%)"));
    const QRegularExpressionMatch match = progressRow.match(QString::fromLatin1(row));
    if (!match.hasMatch())
        return std::nullopt;
    const int percent = match.captured(2).toInt();
    if (percent > 100)
        return std::nullopt;
    return DfuProgress{match.captured(1), percent};
}

} // namespace

void DfuProgressReader::read(QList<DfuProgress> &found)
{
    std::optional<DfuProgress> progress = parseRow(m_row);
    if (progress && progress != m_last) {
        found.append(*progress);
        m_last = std::move(progress);
    }
}

QList<DfuProgress> DfuProgressReader::feed(const QByteArray &chunk)
{
    QList<DfuProgress> found;
    for (const char byte : chunk) {
        if (byte == '\r' || byte == '\n') {
            read(found);
            m_row.clear();
        } else if (m_row.size() < kLongestRow) {
            m_row.append(byte);
        }
    }
    // The row being drawn: its percentage is there before the rest of it.
    read(found);
    return found;
}

} // namespace corvane
