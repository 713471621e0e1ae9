/*
 * Picks the folder where file dialogs open and keeps the folder of the last chosen file for this
 * session; the candidates are checked again on each call.
 */
#include "shell/DialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvane {

QString dialogStartFolder(const QString &lastUsed, const QString &documents, const QString &home)
{
    // Tried in this order: a last-used folder that has since gone, or an empty Documents location,
    // falls through to home, which is returned unchecked.
    for (const QString &candidate : {lastUsed, documents})
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    return home;
}

QString DialogFolder::startFolder() const
{
    return dialogStartFolder(m_lastUsed, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
}

void DialogFolder::remember(const QString &chosenFile)
{
    m_lastUsed = QFileInfo(chosenFile).absolutePath();
}

} // namespace corvane
