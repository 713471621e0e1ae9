#include "shell/ReportFile.h"

#include <algorithm>
#include <array>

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

} // namespace corvane
