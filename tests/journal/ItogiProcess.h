#pragma once

// Runs the built Itogi as a child process, as a script or the lab's
// administrator would: no display, settings in a folder of the test's own.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <unistd.h>

struct ItogiRun {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList errLines() const { return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// configHome holds the program's settings (XDG_CONFIG_HOME); asNobody runs it
// under an unprivileged user when the test runs as root, whom permissions do not stop.
inline ItogiRun runItogi(const QStringList &arguments, const QString &configHome, bool asNobody = false,
                         const QString &program = QStringLiteral(ITOGI_PATH),
                         const QString &workingDir = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(display));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    if (asNobody && ::geteuid() == 0) {
        p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                       QStringLiteral("--clear-groups"), program}
                                               + arguments);
    } else {
        p.start(program, arguments);
    }
    ItogiRun run;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}
