#pragma once

// zorvat-popytka as a process, started as the window starts it, with one end
// of a socket pair as its standard input and output, and driven as anyone
// could drive it by hand. Extra arguments, a working folder, an environment,
// resource limits and another user's identity may be given.
#include "Protocol.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class KeeperProcess {
public:
    struct Start {
        QStringList extraArgs;
        QString workingDir;
        std::optional<QList<QByteArray>> environment; // none: the test's own
        std::optional<rlimit> fileSizeLimit;
        // Started through setpriv as this user and group, without other groups.
        std::optional<uid_t> asUser;

        static Start withArgs(const QStringList &args) { Start s; s.extraArgs = args; return s; }
        static Start in(const QString &dir, const QList<QByteArray> &env)
        {
            Start s;
            s.workingDir = dir;
            s.environment = env;
            return s;
        }
        static Start limited(const rlimit &fileSize) { Start s; s.fileSizeLimit = fileSize; return s; }
        static Start as(uid_t user) { Start s; s.asUser = user; return s; }
    };

    explicit KeeperProcess(const QString &program, const Start &how = {})
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return;
        QList<QByteArray> args;
        if (how.asUser) {
            const QByteArray id = QByteArray::number(*how.asUser);
            args << "/usr/bin/setpriv" << "--reuid=" + id << "--regid=" + id << "--clear-groups";
        }
        args << QFile::encodeName(program);
        for (const QString &a : how.extraArgs)
            args << a.toUtf8();
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        QList<QByteArray> env = how.environment.value_or(QList<QByteArray>());
        std::vector<char *> envp;
        for (QByteArray &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const QByteArray dir = QFile::encodeName(how.workingDir);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(pair[1], 0);
            ::dup2(pair[1], 1);
            // A user's shell leaves every signal at its default.
            for (int s = 1; s < NSIG; ++s)
                std::signal(s, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (how.fileSizeLimit)
                ::setrlimit(RLIMIT_FSIZE, &*how.fileSizeLimit);
            if (!dir.isEmpty() && ::chdir(dir.constData()) != 0)
                ::_exit(126);
            if (how.environment)
                ::execve(argv[0], argv.data(), envp.data());
            else
                ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pair[1]);
        m_socket = pair[0];
    }
    ~KeeperProcess()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_pid > 0 && m_status < 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    KeeperProcess(const KeeperProcess &) = delete;
    KeeperProcess &operator=(const KeeperProcess &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void sendRaw(const QByteArray &bytes) { ::send(m_socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }
    void send(const exam::Request &r) { sendRaw(exam::frame(exam::encode(r))); }
    void hangUp() { ::shutdown(m_socket, SHUT_WR); }

    // The next reply, or nothing once the keeper has closed its end.
    std::optional<exam::Reply> reply()
    {
        QByteArray body;
        bool bad = false;
        while (!exam::takeFrame(m_buffer, exam::MaxReplyBytes, body, bad)) {
            if (bad)
                return std::nullopt;
            pollfd p{m_socket, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0)
                return std::nullopt;
            char chunk[65536];
            const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
            if (n <= 0)
                return std::nullopt;
            m_buffer.append(chunk, n);
        }
        return exam::decodeReply(body);
    }
    std::optional<exam::Reply> ask(const exam::Request &r)
    {
        send(r);
        return reply();
    }
    // Killed at once, as a student's kill -9 would.
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        exitCode();
    }
    // How the process ended: its exit code, or 128 + the signal.
    int exitCode()
    {
        if (m_status < 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, 0) != m_pid)
                return -1;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_socket = -1;
    int m_status = -1;
    QByteArray m_buffer;
};
