/*
 * Starts the keeper as a separate process and talks to it over a socket pair, one framed request
 * and one framed reply at a time. open() keeps one end for the ProcessLink and gives the other to
 * the child as its standard input and output. ask() then sends, waits and decodes; the first
 * failure is kept in m_failure and ends the conversation for good. A factory set by the tests
 * takes the place of the process altogether.
 */
#include "ExamLink.h"

#include "ProgramDir.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The factory is made at its first use, so it does not depend on the order in which static objects
// of other files are constructed.
ExamLink::Factory &factory()
{
    static ExamLink::Factory f;
    return f;
}

QString keeperPath()
{
    return programDir() + QLatin1Char('/') + QLatin1String(ExamLink::KeeperProgram);
}

// The keeper as a process of its own, its standard input and output one end
// of a socket pair. Replies come at once; only the end writes files first.
class ProcessLink : public ExamLink {
public:
    ProcessLink(int socket, pid_t pid) : m_socket(socket), m_pid(pid) {}

    ~ProcessLink() override
    {
        // The keeper sees the end of the conversation, writes what it keeps
        // and exits by itself; it is not waited for.
        ::close(m_socket);
        ::waitpid(m_pid, nullptr, WNOHANG);
    }

    std::optional<exam::Reply> ask(const exam::Request &request) override
    {
        // After a failure a late reply could be taken for the answer to the next request, so
        // nothing more is sent.
        if (!m_failure.isEmpty())
            return std::nullopt;
        const QByteArray bytes = exam::frame(exam::encode(request));
        if (!exam::writeAll(m_socket, bytes)) {
            // Both errors mean that the other end is gone, which is told as the program having
            // ended and not as a system error.
            if (errno == EPIPE || errno == ECONNRESET)
                return broken(QStringLiteral("программа завершилась"));
            return broken(QStringLiteral("запрос не передан: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        // The limit, two minutes for the end and 30 seconds otherwise, holds for each wait and not
        // for the whole reply: every piece that arrives starts it again.
        const int waitMs = std::holds_alternative<exam::End>(request) ? 120000 : 30000;
        QByteArray body;
        for (;;) {
            bool bad = false;
            // The buffer is tried before waiting, since a reply may come in several pieces. Only
            // when it holds no whole frame is more read.
            if (exam::takeFrame(m_buffer, exam::MaxReplyBytes, body, bad))
                break;
            if (bad)
                return broken(QStringLiteral("ответ не по правилам"));
            pollfd p{m_socket, POLLIN, 0};
            const int ready = ::poll(&p, 1, waitMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return broken(QStringLiteral("нет ответа"));
            char chunk[65536];
            const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return broken(QStringLiteral("программа завершилась"));
            m_buffer.append(chunk, n);
        }
        std::optional<exam::Reply> reply = exam::decodeReply(body);
        if (!reply)
            return broken(QStringLiteral("ответ не по правилам"));
        // A refusal from the keeper counts as a broken line too, so the caller never receives an
        // Invalid reply.
        if (const auto *invalid = std::get_if<exam::Invalid>(&*reply))
            return broken(invalid->text);
        return reply;
    }

    QString failure() const override { return m_failure; }

private:
    // Returns the empty reply itself, so that ask() can record the reason and leave in one
    // statement.
    std::optional<exam::Reply> broken(const QString &why)
    {
        m_failure = QStringLiteral("Программа проведения тестирования «%1» перестала отвечать (%2). "
                                   "Ответы сохранены до последнего перехода между вопросами: "
                                   "зарегистрируйтесь снова, чтобы продолжить. Сообщите об этом учителю.")
                        .arg(QLatin1String(KeeperProgram), why);
        return std::nullopt;
    }

    int m_socket;
    pid_t m_pid;
    QByteArray m_buffer;
    QString m_failure;
};

} // namespace

std::unique_ptr<ExamLink> ExamLink::open(QString *why)
{
    if (factory())
        return factory()(why);
    const QByteArray path = QFile::encodeName(keeperPath());
    // Takes the error as an argument because socketpair() leaves it in errno while posix_spawn()
    // returns it. A null why only drops the text.
    const auto fail = [&](int error) -> std::unique_ptr<ExamLink> {
        if (why) {
            *why = QStringLiteral("Не удалось запустить программу проведения тестирования «%1»: %2. "
                                  "Тестирование на этом компьютере невозможно: сообщите об этом учителю.")
                       .arg(QFile::decodeName(path), error == ENOENT
                                                         ? QStringLiteral("программа не найдена")
                                                         : QString::fromLocal8Bit(std::strerror(error)));
        }
        return nullptr;
    };
    int pair[2];
    // SOCK_CLOEXEC closes both descriptors in the child; the copies made by dup2 as 0 and 1 do not
    // inherit the flag and stay open. The child thus holds no copy of this side's end, and closing
    // that end here is seen there as the end of input.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return fail(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    char *const argv[] = {const_cast<char *>(path.constData()), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    // The child's end is closed here whether or not the start succeeded: left open, it would keep
    // recv() from seeing that the keeper has exited.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (error != 0) {
        ::close(pair[0]);
        return fail(error);
    }
    return std::make_unique<ProcessLink>(pair[0], pid);
}

void ExamLink::setFactoryForTests(Factory f)
{
    factory() = std::move(f);
}
