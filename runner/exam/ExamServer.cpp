#include "ExamServer.h"

#include "AttemptKeeper.h"
#include "HeadlessDisplay.h"
#include "Cp1251.h"
#include "RecordFile.h"
#include "Report.h"
#include "ReportFiles.h"
#include "Ledger.h"
#include "TestCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <ctime>
#include <random>
#include <unistd.h>

namespace {

qint64 monotonicMs()
{
    timespec t{};
    // Counts the time the computer sleeps too: a lid closed is time gone.
    clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A name inside the Tests folder: nothing that leads anywhere else.
bool isBareFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
           && name.toUtf8().size() <= exam::MaxTestFileBytes;
}

// A write takes seconds even on a slow share; one this old was cut short.
constexpr qint64 StaleTemporarySeconds = 10 * 60;

std::uint32_t entropySeed()
{
    std::random_device entropy;
    return entropy();
}

} // namespace

ExamServer::ExamServer(const ExamFolders &folders, Options options)
    : m_folders(folders), m_options(std::move(options)), m_display(std::make_unique<HeadlessDisplay>()),
      m_account(m_options.account.isEmpty() ? AttemptKeeper::accountName() : m_options.account)
{
}

ExamServer::~ExamServer() = default;

QByteArray ExamServer::handle(QByteArrayView body)
{
    if (m_state == State::Over)
        return exam::encode(invalid(QStringLiteral("попытка уже завершена")));
    const std::optional<exam::Request> request = exam::decodeRequest(body);
    if (!request)
        return exam::encode(invalid(QStringLiteral("непонятный запрос")));
    const bool idle = m_state == State::Idle;
    const bool running = m_state == State::Running;
    exam::Reply reply;
    if (const auto *m = std::get_if<exam::Begin>(&*request))
        reply = idle ? begin(*m) : invalid(QStringLiteral("попытка уже начата"));
    else if (const auto *m = std::get_if<exam::Continue>(&*request))
        reply = m_state == State::Offered ? answerOffer(*m)
                                          : invalid(QStringLiteral("продолжать нечего"));
    else if (!running)
        reply = invalid(QStringLiteral("попытка не начата"));
    else if (const auto *m = std::get_if<exam::Select>(&*request))
        reply = select(*m);
    else if (const auto *m = std::get_if<exam::Move>(&*request))
        reply = move(*m);
    else if (std::holds_alternative<exam::Status>(*request))
        reply = status();
    else
        reply = end(std::get<exam::End>(*request));
    return exam::encode(reply);
}

exam::Reply ExamServer::invalid(const QString &why)
{
    leave();
    m_state = State::Over;
    return exam::Invalid{why};
}

exam::Reply ExamServer::begin(const exam::Begin &m)
{
    if (!isBareFileName(m.testFile))
        return invalid(QStringLiteral("тест можно открыть только по имени файла в папке Tests"));
    // A line break in a name would add lines of its own to the text report.
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    for (const QString *name : {&m.fam, &m.name, &m.otch}) {
        if (name->isEmpty() || !Cp1251::unrepresentable(*name).isEmpty() || name->contains(control))
            return invalid(QStringLiteral("фамилия, имя и отчество должны быть заданы"));
    }
    if (!m_options.refusal.isEmpty())
        return exam::Refused{m_options.refusal};
    static const QRegularExpression localeName(QStringLiteral("^[a-z]{2,3}(_[A-Z][a-z]{3})?(_[A-Z]{2})?$"));
    if (localeName.match(m.locale).hasMatch())
        QLocale::setDefault(QLocale(m.locale));
    // The keeper may read what the student may not: it serves test files only.
    if (!testcheck::hasTestName(m.testFile))
        return exam::Refused{testcheck::refusal(m.testFile, QStringLiteral("имя не оканчивается на .tst"))};

    m_student = m;
    m_testPath = m_folders.tests + QLatin1Char('/') + m.testFile;
    // Writes of this account's keepers that were killed in the middle left
    // their hidden temporary files: they go, once no write can still own them.
    for (const QString &folder : {m_folders.rezult, m_folders.reports})
        removeStaleTemporaries(folder, ::getuid(), StaleTemporarySeconds);
    // Read once, a link refused by the open itself: what is checked is what
    // is read, and the same record serves the attempt and the search for
    // its continuation.
    TTest test = zeroRecord<TTest>();
    try {
        readTest(m_testPath, test, Links::Refuse);
    } catch (const FileError &e) {
        switch (e.systemError()) {
        case ELOOP:
            return exam::Refused{QStringLiteral("Тест «%1» нельзя пройти: это ссылка на другой файл, "
                                                "а не файл теста. Сообщите учителю.")
                                     .arg(m.testFile)};
        case EACCES:
        case EPERM:
            return exam::Refused{
                QStringLiteral("Тест «%1» не удаётся открыть: у программы тестирования нет прав "
                               "на чтение этого файла. Сообщите учителю.")
                    .arg(m.testFile)};
        default:
            return exam::Refused{e.boxText()};
        }
    }
    m_attempt = std::make_unique<Attempt>(*m_display, m_options.seed.value_or(entropySeed()));
    if (const auto error = m_attempt->takeTest(test, m_testPath)) {
        m_attempt.reset();
        return exam::Refused{*error};
    }
    if (const QString problem = testcheck::problem(test); !problem.isEmpty()) {
        m_attempt.reset();
        return exam::Refused{testcheck::refusal(m.testFile, problem)};
    }
    QString rulesRefusal;
    if (const auto rules = readRules(&rulesRefusal)) {
        m_rules = *rules;
    } else {
        m_attempt.reset();
        return exam::Refused{rulesRefusal};
    }
    m_found = continuation::find(m_folders.rezult, m_folders.reports, m.fam, m.name, m.otch, m_attempt->test(),
                                 m_account, m_options.now().toUTC());
    const QString othersNotice =
        m_found.othersAttempt
            ? QStringLiteral("Эти фамилия, имя и отчество уже есть у попытки этого теста, начатой под другой "
                             "учётной записью. Та попытка остаётся её попыткой, а ваша ведётся отдельно и "
                             "записывается под вашей учётной записью; учитель увидит это в журнале.")
            : QString();
    switch (m_found.kind) {
    case continuation::Found::Kind::TimeUp:
        return start(m_found.cp, true, othersNotice);
    case continuation::Found::Kind::Offer:
        // With a limit on attempts, an interrupted attempt is never traded
        // for a new draw and a new clock: it goes on.
        if (m_rules.attempts) {
            const QString goesOn = continuation::goesOnText(m_found);
            return continueFound(othersNotice.isEmpty() ? goesOn : othersNotice + QStringLiteral("\n\n") + goesOn);
        }
        m_state = State::Offered;
        return exam::Offer{continuation::offerText(m_found)};
    case continuation::Found::Kind::None:
        break;
    }
    if (m_rules.attempts) {
        const int begun = ledger::begunCount(m_folders.rezult, m_account, m.testFile);
        if (begun >= *m_rules.attempts) {
            m_attempt.reset();
            return exam::Refused{
                QStringLiteral("Тест «%1» начинать больше нельзя: по его правилам попыток у одной учётной "
                               "записи — %2, а под учётной записью «%3» начато попыток: %4 (под любыми "
                               "фамилией, именем и отчеством). Если нужна ещё одна попытка, обратитесь к учителю.")
                    .arg(m.testFile)
                    .arg(*m_rules.attempts)
                    .arg(m_account)
                    .arg(begun)};
        }
    }
    return start(std::nullopt, false, othersNotice);
}

// Beside Tests/X.tst, Tests/X.rules; none is a practice test. A rules file the
// keeper cannot read or take refuses the test: an exam never runs as practice.
std::optional<TestRules> ExamServer::readRules(QString *refused) const
{
    const QString path = TestRules::pathFor(m_testPath);
    const auto refusal = [&](const QString &why) -> std::optional<TestRules> {
        *refused = QStringLiteral("Тест «%1» нельзя начать: его правила (файл «%2») %3. Сообщите учителю.")
                       .arg(m_student.testFile, QFileInfo(path).fileName(), why);
        return std::nullopt;
    };
    QByteArray bytes;
    try {
        bytes = readSmallFile(path, TestRules::MostFileBytes + 1, Links::Refuse);
    } catch (const FileError &e) {
        if (e.cause() == FileError::Cause::FileNotFound)
            return TestRules::practice();
        return refusal(QStringLiteral("не читаются: ") + e.message());
    }
    QString error;
    const std::optional<TestRules> rules = TestRules::parse(bytes, &error);
    if (!rules)
        return refusal(QStringLiteral("записаны с ошибкой: ") + error);
    return *rules;
}

exam::Reply ExamServer::continueFound(const QString &notice)
{
    return start(m_found.cp, false, notice);
}

exam::Reply ExamServer::answerOffer(const exam::Continue &m)
{
    if (m.yes)
        return continueFound(QString());
    // An attempt still going on at another computer is left to it; the new
    // attempt here keeps a checkpoint of its own.
    if (m_found.goesOnAt.isEmpty()) {
        try {
            continuation::abandon(m_found.path, m_found.cp);
            // One abandoned attempt of these names at this test is kept for
            // the teacher, the newest: registering again and again leaves no
            // heap of files.
            for (const QString &older : std::as_const(m_found.abandoned))
                QFile::remove(older);
        } catch (const FileError &) {
            // The old checkpoint stays beside the new attempt's, as interrupted.
        }
    }
    return start(std::nullopt, false);
}

exam::Reply ExamServer::refuseStart(const QString &text)
{
    m_keeper.reset();
    m_attempt.reset();
    m_state = State::Over;
    return exam::Refused{text};
}

exam::Reply ExamServer::start(const std::optional<TCheckpoint> &continued, bool timeUp, const QString &notice)
{
    if (continued) {
        Attempt::Kept kept = continuation::kept(*continued);
        // The clock is the wall clock's: the interruption counts, up to the limit.
        kept.clockSeconds = std::min<qint64>(kept.clockSeconds + m_found.pausedSeconds, qint64(continued->KolMin) * 60);
        m_attempt->resume(kept);
        m_clockBase = kept.clockSeconds;
    } else {
        if (m_options.order)
            m_attempt->begin(*m_options.order);
        else
            m_attempt->begin();
        m_clockBase = 0;
    }
    m_clockMarkMs = monotonicMs();
    m_keeper = std::make_unique<AttemptKeeper>(
        *m_attempt, AttemptKeeper::Student{m_student.fam, m_student.name, m_student.otch},
        m_student.testFile, m_folders.rezult, continued);
    if (continued)
        m_keeper->addPause(m_found.pausedSeconds);
    connect(m_keeper.get(), &AttemptKeeper::failed, this, [this](const QString &error) {
        m_saveFailure = error;
    });
    // Nothing is shown before it is kept: the questions go out only once the
    // attempt's checkpoint is on disk.
    const auto cannotKeep = [&](const QString &error) {
        return refuseStart(QStringLiteral("Тестирование нельзя начать: ход попытки не записывается в папку "
                                          "результатов (%1). Сообщите об этом учителю.")
                               .arg(error));
    };
    if (const QString error = m_keeper->saveAndWait(); !error.isEmpty())
        return cannotKeep(error);
    // A new attempt at a test that limits them counts before its first question.
    if (!continued && m_rules.attempts) {
        try {
            ledger::countBegun(m_folders.rezult, m_account, m_student.testFile, m_keeper->snapshot());
        } catch (const FileError &e) {
            return cannotKeep(e.boxText());
        }
    }
    m_state = State::Running;

    exam::Started started;
    std::array<int, MaxQuestions + 1> order{};
    for (int p = 1; p <= m_attempt->test().Kol; ++p)
        order[p] = m_attempt->poryadok(p);
    started.view = exam::viewOf(m_attempt->test(), order);
    started.kept.poryadok = order;
    for (int p = 1; p <= m_attempt->DanoOtvetov; ++p) {
        started.kept.otvety[p] = m_attempt->rezult().otvet(p);
        started.kept.otvety[p].Verno = 0;
    }
    started.kept.tek = m_attempt->Tek;
    started.kept.danoOtvetov = m_attempt->DanoOtvetov;
    started.kept.selected = m_display->selected;
    started.kept.clockSeconds = m_clockBase;
    started.fresh = !continued;
    started.timeUp = timeUp;
    if (timeUp)
        started.timeUpText = continuation::timeUpText(*continued);
    started.reportLine = m_keeper->reportLine();
    started.account = m_account;
    started.notice = notice;
    return started;
}

void ExamServer::updateClock()
{
    const qint64 seconds = m_options.attemptSeconds
                               ? m_options.attemptSeconds()
                               : m_clockBase + (monotonicMs() - m_clockMarkMs) / 1000;
    m_attempt->setClockSeconds(seconds);
}

exam::Going ExamServer::going(bool timeUp)
{
    exam::Going g;
    g.timeUp = timeUp;
    // Read from the keeper itself: its writes run on a thread of their own.
    g.moved = m_keeper->movedAway();
    if (!m_saveFailure.isEmpty() && !m_saveFailureTold) {
        g.saveFailure = m_saveFailure;
        m_saveFailureTold = true;
    }
    return g;
}

void ExamServer::choose(int variant)
{
    if (m_attempt->variantHasText(variant))
        m_display->selected = variant;
}

exam::Reply ExamServer::select(const exam::Select &m)
{
    if (m_ending)
        return going();
    // The clock as it stands goes with the selection: a checkpoint never
    // keeps a newer moment beside an older clock.
    updateClock();
    // Once the time is up, the answer stays as it was then; an empty
    // variant is never an answer.
    const bool timeUp = m_attempt->OtvedenoMinut <= m_attempt->ProshloMinut;
    if (!timeUp)
        choose(m.variant);
    m_keeper->save();
    return going(timeUp);
}

exam::Reply ExamServer::move(const exam::Move &m)
{
    // The end is kept already: what it keeps is the attempt's record.
    if (m_ending)
        return going();
    updateClock();
    // The keeper's clock is the one that counts: a move after the limit is
    // not recorded, whatever the window's clock says.
    if (m_attempt->OtvedenoMinut <= m_attempt->ProshloMinut) {
        m_keeper->save();
        return going(true);
    }
    choose(m.variant);
    switch (m.kind) {
    case exam::MoveKind::Next:
        m_attempt->SpeedButtonNextClick();
        break;
    case exam::MoveKind::Previous:
        m_attempt->SpeedButtonPredClick();
        break;
    case exam::MoveKind::Jump:
        m_attempt->SpeedButton2Click(m.position);
        break;
    }
    m_keeper->save();
    return going();
}

exam::Reply ExamServer::status()
{
    keep();
    return going();
}

exam::Reply ExamServer::end(const exam::End &m)
{
    static const QString tryAgain = QStringLiteral(" Тестирование не завершено, ответы не потеряны: "
                                                   "попробуйте завершить ещё раз.");
    if (!m_ending) {
        updateClock();
        // The end records what was selected when the time ran out, not after.
        if (m_attempt->OtvedenoMinut > m_attempt->ProshloMinut)
            choose(m.variant);
        const QDateTime now = m_options.now();
        m_attempt->endTest(m_student.fam, m_student.name, m_student.otch, now);
        TRezult rezult = m_attempt->rezult();
        rezult.Procent = Report::procent(rezult);

        const AttemptKeeper::Ending ending = m_keeper->end(rezult);
        if (ending == AttemptKeeper::Ending::Moved) {
            m_state = State::Over;
            exam::Going g = going();
            g.moved = m_keeper->movedAway();
            return g;
        }
        m_ending = Ending{rezult, now, QString()};
    }
    // The ended attempt is on disk when the keeper kept it: an end cut short
    // anywhere below is finished at the next registration, and an end tried
    // again writes the same record. A folder that refuses it (a share that
    // lets no file be replaced) still takes the report and the record, which
    // are what counts: the end is refused only when the record cannot be
    // written either.
    const TRezult &rezult = m_ending->rezult;
    ReportFiles::Outcome out;
    // The text report names the account: it comes before the record, so
    // that no record is ever left without it, and is written once.
    if (m_ending->reportPath.isEmpty()) {
        QStringList added{ReportFiles::accountLine(m_account)};
        if (const QString line = m_keeper->reportLine(); !line.isEmpty())
            added << line;
        ReportFiles::writeTextReport(rezult, m_folders.reports, m_ending->at, added, out);
        if (out.textReportPath.isEmpty())
            return exam::Refused{out.textReportError + tryAgain};
        m_ending->reportPath = out.textReportPath;
    }
    out.textReportPath = m_ending->reportPath;
    ReportFiles::writeRecord(rezult, m_folders.rezult, m_ending->at, out);
    if (out.resultsPath.isEmpty() && !m_keeper->endKept())
        return exam::Refused{out.resultsError + tryAgain};
    // The ended checkpoint goes last: an end cut short before here is
    // finished at the next registration.
    if (!out.resultsPath.isEmpty())
        m_keeper->recorded();
    m_state = State::Over;
    return ended(rezult, out);
}

exam::Ended ExamServer::ended(const TRezult &rezult, const ReportFiles::Outcome &out) const
{
    exam::Ended e{rezult, exam::Outcome::Statuses, out.resultsPath, out.resultsError, out.textReportPath,
                  out.textReportError};
    // What the window is not to show, it is never sent.
    switch (m_rules.outcome) {
    case TestRules::Outcome::Statuses:
        break;
    case TestRules::Outcome::Nothing:
        e.rezult.Procent = 0;
        [[fallthrough]];
    case TestRules::Outcome::Percent:
        e.outcome = m_rules.outcome == TestRules::Outcome::Percent ? exam::Outcome::Percent : exam::Outcome::Nothing;
        for (TOtvet &o : e.rezult.Otvety)
            o.Verno = 0;
        break;
    }
    return e;
}

void ExamServer::keep()
{
    if (m_state != State::Running)
        return;
    updateClock();
    m_keeper->save();
}

void ExamServer::leave()
{
    if (m_state != State::Running)
        return;
    keep();
    m_keeper->flush();
}
