#pragma once

#include "Attempt.h"
#include "AttemptDisplay.h"
#include "Continuation.h"
#include "Protocol.h"
#include "TestRules.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class AttemptKeeper;
namespace ReportFiles { struct Outcome; }
using ReportFilesOutcome = ReportFiles::Outcome;
class HeadlessDisplay;

// The folders the attempt's keeper works in.
struct ExamFolders {
    QString tests;   // tests are read from here, by bare file name
    QString rezult;  // checkpoints and results files
    QString reports; // text reports
};

// The attempt as the keeper holds it: the test with its key, the draw, the
// answers, the time limit by the keeper's own clock, the checkpoint, the
// results file and the text report. It answers the testing window's requests
// (Protocol.h) one at a time and trusts nothing in them.
class ExamServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::optional<std::uint32_t> seed; // a repeatable draw, for tests
        // A draw fixed in advance (positions 1..Kol), for the guide's pictures.
        std::optional<std::array<int, MaxQuestions + 1>> order;
        // The attempt's clock in seconds, for tests that drive it by ticks;
        // by default the system's monotonic clock since the attempt began.
        std::function<qint64()> attemptSeconds;
        std::function<QDateTime()> now = &QDateTime::currentDateTime;
        // Why no attempt can be kept here (the program's resource limits, say):
        // every registration is refused with this text.
        QString refusal;
        // The login account the attempt belongs to; by default the one the
        // program runs under.
        QString account;
    };

    ExamServer(const ExamFolders &folders, Options options);
    ~ExamServer() override;

    // One request's body in, the reply's body out. After an Invalid reply or
    // the Ended one the conversation is over().
    QByteArray handle(QByteArrayView body);
    bool over() const { return m_state == State::Over; }
    bool running() const { return m_state == State::Running; }

    // For tests: what the keeper holds.
    const Attempt *attempt() const { return m_attempt.get(); }
    AttemptKeeper *keeper() const { return m_keeper.get(); }

    // Every 15 seconds: the checkpoint with the clock as it stands.
    void keep();
    // The window is gone: the checkpoint is written, and this waits for it.
    void leave();

private:
    enum class State { Idle, Offered, Running, Over };

    exam::Reply begin(const exam::Begin &m);
    exam::Reply answerOffer(const exam::Continue &m);
    // The variant the window says is selected, unless it is empty.
    void choose(int variant);
    exam::Reply select(const exam::Select &m);
    exam::Reply move(const exam::Move &m);
    exam::Reply status();
    exam::Reply end(const exam::End &m);
    exam::Reply invalid(const QString &why);

    exam::Reply start(const std::optional<TCheckpoint> &continued, bool timeUp, const QString &notice = {});
    exam::Reply continueFound(const QString &notice);
    std::optional<TestRules> readRules(QString *refused) const;
    exam::Reply refuseStart(const QString &text);
    exam::Ended ended(const TRezult &rezult, const ReportFilesOutcome &out) const;

    exam::Going going(bool timeUp = false);
    void updateClock();

    ExamFolders m_folders;
    Options m_options;
    std::unique_ptr<HeadlessDisplay> m_display;
    std::unique_ptr<Attempt> m_attempt;
    std::unique_ptr<AttemptKeeper> m_keeper;
    State m_state = State::Idle;
    exam::Begin m_student;
    QString m_testPath;
    continuation::Found m_found;
    qint64 m_clockBase = 0;   // seconds on the clock when this run took the attempt up
    qint64 m_clockMarkMs = 0; // the monotonic clock then
    QString m_saveFailure;    // not yet told
    bool m_saveFailureTold = false;
    QString m_account;
    TestRules m_rules;
    // The end is kept on disk, its report or ledger entry not yet written:
    // the record an end tried again writes, whatever moved meanwhile.
    struct Ending {
        TRezult rezult;
        QDateTime at;
        QString reportPath; // the text report, once written
    };
    std::optional<Ending> m_ending;
};
