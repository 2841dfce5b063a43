#ifndef APPSHELL_H
#define APPSHELL_H

#include <QFont>
#include <QIcon>
#include <QStringList>

// Takes the single-instance lock on the pid file at path and writes this
// process's id into it. Returns 1 when another process holds the lock and 0
// when this one now holds it; ends the process with status 1 when the file
// cannot be opened or locked for another reason.
int already_running(const char *path);

// Requests an exclusive write lock on the whole file, without waiting.
// Returns what fcntl returns.
int lockfile(int fd);

// Replaces font with the compiled-in Chinese font or, failing that, the first
// of the known Chinese system families that is installed; tells the user when
// there is none and leaves font as it was.
void GetAppFont(QFont &font);

// The choice made by GetAppFont, given the system's families (taken before
// the font file is added) and the font file.
void chooseAppFont(QFont &font, const QStringList &systemFamilies, const QString &fontFile);

// The program's icon, compiled in at the sizes desktops ask for.
QIcon applicationIcon();

#endif // APPSHELL_H
