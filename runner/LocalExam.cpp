/*
 * Puts an ExamServer in this process behind the ExamLink interface. install() sets a factory that
 * makes a new Link, with a server of its own, at each ExamLink::open(); requests and replies still
 * pass through their encoded form, so the encoding is exercised as well. last() remembers the
 * newest server without owning it.
 */
#include "LocalExam.h"

#include "ProgramDir.h"

#include <QPointer>

namespace LocalExam {

namespace {

// A QPointer turns null when its server is destroyed, so lastServer() gives null and not a
// dangling pointer once the window's link is gone.
QPointer<ExamServer> &last()
{
    static QPointer<ExamServer> server;
    return server;
}

class Link : public ExamLink {
public:
    explicit Link(const Settings &settings)
    {
        ExamServer::Options options;
        options.seed = settings.seed;
        options.order = settings.order;
        if (settings.now)
            options.now = settings.now;
        // Until the window says which clock to follow, nothing has run.
        options.attemptSeconds = [this] { return m_seconds ? m_seconds() : 0; };
        m_server = std::make_unique<ExamServer>(ExamFolders{testsDir(), rezultDir(), reportDir()},
                                                std::move(options));
        last() = m_server.get();
    }
    // leave() runs while m_seconds still exists: the server's clock reads it through the captured
    // this.
    ~Link() override { m_server->leave(); }

    std::optional<exam::Reply> ask(const exam::Request &request) override
    {
        std::optional<exam::Reply> reply = exam::decodeReply(m_server->handle(exam::encode(request)));
        if (!reply || std::holds_alternative<exam::Invalid>(*reply)) {
            m_failure = QStringLiteral("Программа проведения тестирования перестала отвечать.");
            return std::nullopt;
        }
        return reply;
    }
    QString failure() const override { return m_failure; }
    void followClock(std::function<qint64()> seconds) override { m_seconds = std::move(seconds); }

private:
    std::unique_ptr<ExamServer> m_server;
    std::function<qint64()> m_seconds;
    QString m_failure;
};

} // namespace

void install(const Settings &settings)
{
    // The settings are copied into the factory, so they may go out of scope after install(), and
    // every link opened later starts from the same seed and order.
    ExamLink::setFactoryForTests([settings](QString *) -> std::unique_ptr<ExamLink> {
        return std::make_unique<Link>(settings);
    });
}

void uninstall()
{
    ExamLink::setFactoryForTests({});
}

ExamServer *lastServer()
{
    return last().data();
}

} // namespace LocalExam
