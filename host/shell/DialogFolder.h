#pragma once

#include <QString>

namespace corvane {

// Where a file dialog starts: the last folder used in this session while it still exists, else the
// user's Documents folder when it exists, else the home folder. Never the app's working folder,
// which for an installed app is wherever it happened to be started from.
QString dialogStartFolder(const QString &lastUsed, const QString &documents, const QString &home);

// The folder the open-file and save dialogs share for this session. Window thread only.
class DialogFolder {
public:
    QString startFolder() const;
    // A file was chosen in a dialog: the next one starts in its folder.
    void remember(const QString &chosenFile);

private:
    QString m_lastUsed;
};

} // namespace corvane
