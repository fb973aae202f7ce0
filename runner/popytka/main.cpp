// zorvat-popytka: the keeper of one attempt. The testing window starts it
// with a socket pair as its standard input and output and sends it the
// student's requests (runner/exam/Protocol.h). It holds the test with its key,
// the clock that counts, the checkpoint and the results; installed, it is
// set-group-ID to a group that alone may read the tests and write the
// results, so it trusts nothing it is given: not its environment, not its
// arguments, not the folder it is started in, not one byte of a request.

#include "ExamServer.h"
#include "PlaceCheck.h"
#include "ProgramDir.h"
#include "ReplyOutput.h"
#include "ResourceLimits.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Before anything else runs: nothing of the caller's but the socket.
void hardenProcess()
{
    ::clearenv();
    // Nobody attaches to the process or reads its memory, not even the
    // student it runs for, and a crash leaves no core with the key.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // Standard input, output and error stay; anything else inherited goes.
    ::close_range(3, ~0U, 0);
    // A missing standard stream would make the next file opened take its number.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null != fd)
                std::_Exit(3);
        }
    }
    // Files are never writable by everyone, whatever the caller's umask.
    ::umask(::umask(0) | S_IWOTH);
    // A window that went away is seen as the end of its input, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit makes a write fail with an error the keeper reports,
    // instead of killing it in the middle of a file.
    std::signal(SIGXFSZ, SIG_IGN);
    if (::chdir("/") != 0)
        std::_Exit(3);
}

} // namespace

int main(int argc, char **)
{
    hardenProcess();
    if (argc > 1) {
        std::fputs("zorvat-popytka: takes no arguments; Zorvat starts it.\n", stderr);
        return 2;
    }
    int qtArgc = 1;
    char name[] = "zorvat-popytka";
    char *qtArgv[] = {name, nullptr};
    QCoreApplication app(qtArgc, qtArgv);

    // The folders beside the program file itself, never the caller's choice.
    const ExamFolders folders{testsDir(), rezultDir(), reportDir()};
    ExamServer::Options options;
    options.refusal = resourcelimits::raiseOrRefuse();
    if (::getegid() != ::getgid() && options.refusal.isEmpty()) {
        if (const QString problem = placecheck::problem(programDir(), {folders.tests, folders.rezult, folders.reports});
            !problem.isEmpty()) {
            options.refusal = QStringLiteral("Программа проведения тестирования запущена не из папки, в которую "
                                             "её установили (%1). Так она не работает: запускайте тестирование "
                                             "через «Тестирование» (Zorvat) и сообщите об этом учителю.")
                                  .arg(problem);
        }
    }
    ExamServer server(folders, std::move(options));

    QByteArray buffer;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    ReplyOutput output(STDOUT_FILENO);
    const auto stop = [&](int code) {
        input.setEnabled(false);
        server.leave();
        output.finish(5000);
        app.exit(code);
    };
    QObject::connect(&output, &ReplyOutput::lost, &app, [&] { stop(0); });
    // A window that does not read its replies is not read either, until it does.
    QObject::connect(&output, &ReplyOutput::drained, &app, [&] { input.setEnabled(!server.over()); });
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            stop(0); // the window went away
            return;
        }
        buffer.append(chunk, n);
        QByteArray body;
        bool bad = false;
        while (exam::takeFrame(buffer, exam::MaxRequestBytes, body, bad)) {
            const QByteArray reply = server.handle(body);
            output.send(exam::frame(reply));
            if (output.gone()) {
                stop(0);
                return;
            }
            if (server.over()) {
                const bool ended = reply.startsWith(char(exam::Kind::Ended));
                stop(ended ? 0 : 2);
                return;
            }
            if (output.backedUp()) {
                input.setEnabled(false);
                return; // what is still in the buffer waits with the rest
            }
        }
        if (bad) {
            output.send(exam::frame(exam::encode(exam::Invalid{QStringLiteral("запрос не по правилам")})));
            stop(2);
        }
    });
    QTimer every15s;
    QObject::connect(&every15s, &QTimer::timeout, &app, [&] { server.keep(); });
    every15s.start(15000);
    return app.exec();
}
