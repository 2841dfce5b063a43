// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Linked into the tests of the windows in the ThreadSanitizer build only: two
// things that Qt 6.4 does in ways that ThreadSanitizer cannot follow, done
// here in ways it can. Qt is not built with the sanitizer: what its own code
// does unseen leaves the sanitizer either blind or crying wolf.
//
// QProcess::execute, with which the main window opens its log up (chmod),
// runs the program in a child made by fork(), which the sanitizer follows.
// Qt 6.4's QProcess makes its child with a vfork-like clone (CLONE_VM and
// CLONE_VFORK, through forkfd): the child shares this process's memory and
// thread-local storage, and the C library calls it makes before it executes
// the program (signal, close, dup2, chdir) go through the sanitizer's
// interceptors with the state of the thread that started it. From then on
// the sanitizer no longer tracks that thread: a race held on purpose goes
// unreported, and threads that take the same lock as it are reported as
// racing with it, their lock "already destroyed". Qt 6.8 itself starts its
// children with fork() once it finds the sanitizer's runtime loaded.
//
// QThreadPool::globalInstance() gives no pool to Qt's painting: Qt 6.4's
// raster engine and image code hand parts of a fill or a conversion to the
// global pool when there is one, and the pool's threads pass the work on
// under Qt's own mutexes, which the sanitizer does not see. They paint on the
// calling thread instead, as QT_NO_GUI_THREADPOOL has Qt 6.8 do with the pool
// it keeps for painting.
#include <QFile>
#include <QProcess>
#include <QThreadPool>

#include <vector>

#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

int QProcess::execute(const QString &program, const QStringList &arguments)
{
    // Everything the child needs is made before the fork.
    QList<QByteArray> strings{ QFile::encodeName(program) };
    for (const QString &argument : arguments)
        strings << argument.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0)
        return -2;
    if (child == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QThreadPool *QThreadPool::globalInstance()
{
    // Every caller in Qt's painting and image code takes none for no pool.
    return nullptr;
}
