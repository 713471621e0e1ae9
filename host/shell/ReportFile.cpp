#include "shell/ReportFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace corvane {

QPageSize::PageSizeId reportPageSize(const QLocale &locale)
{
    // The territories whose offices use Letter; the US measurement system alone misses Canada and Mexico.
    static constexpr std::array letterTerritories = {
        QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,    QLocale::Philippines, QLocale::Chile,
        QLocale::Colombia,     QLocale::Venezuela, QLocale::Guatemala, QLocale::CostaRica,   QLocale::PuertoRico,
    };
    const bool letter = locale.measurementSystem() == QLocale::ImperialUSSystem ||
                        std::find(letterTerritories.begin(), letterTerritories.end(), locale.territory()) != letterTerritories.end();
    return letter ? QPageSize::Letter : QPageSize::A4;
}

QString reportFileName(const QString &requested)
{
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    QString name;
    name.reserve(requested.size() + 4);
    for (const QChar c : requested)
        name.append(c.category() == QChar::Other_Control || refused.contains(c) ? QChar(u'_') : c);
    // Leading dots would hide the file; trailing dots and spaces are dropped by some systems.
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("report");
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    return name;
}

#ifdef Q_OS_UNIX
namespace {

// The process's umask as the kernel reports it. Reading it through umask() would set it for a moment,
// and a file another thread creates in that moment would get the wrong mode.
std::optional<mode_t> processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("Umask:"))
            continue;
        bool ok = false;
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok)
            return static_cast<mode_t>(mask & 0777);
    }
    return std::nullopt;
}

} // namespace
#endif

std::optional<QString> giveExportPermissions(const QString &path)
{
#ifdef Q_OS_UNIX
    const std::optional<mode_t> mask = processUmask();
    if (!mask)
        return QStringLiteral("cannot read the process's umask");
    if (::chmod(QFile::encodeName(path).constData(), 0666 & ~*mask) != 0)
        return QStringLiteral("cannot change the permissions of %1: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
#else
    Q_UNUSED(path);
#endif
    return std::nullopt;
}

} // namespace corvane
