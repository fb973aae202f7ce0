#include "ExamServer.h"

#include "AttemptKeeper.h"
#include "HeadlessDisplay.h"
#include "Cp1251.h"
#include "RecordFile.h"
#include "Report.h"
#include "ReportFiles.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <ctime>
#include <random>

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

std::uint32_t entropySeed()
{
    std::random_device entropy;
    return entropy();
}

} // namespace

ExamServer::ExamServer(const ExamFolders &folders, Options options)
    : m_folders(folders), m_options(std::move(options)), m_display(std::make_unique<HeadlessDisplay>())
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
    static const QRegularExpression localeName(QStringLiteral("^[a-z]{2,3}(_[A-Z][a-z]{3})?(_[A-Z]{2})?$"));
    if (localeName.match(m.locale).hasMatch())
        QLocale::setDefault(QLocale(m.locale));

    m_student = m;
    m_testPath = m_folders.tests + QLatin1Char('/') + m.testFile;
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
    m_found = continuation::find(m_folders.rezult, m_folders.reports, m.fam, m.name, m.otch, m_attempt->test(),
                                 QSysInfo::machineHostName());
    switch (m_found.kind) {
    case continuation::Found::Kind::None:
        return start(std::nullopt, false);
    case continuation::Found::Kind::TimeUp:
        return start(m_found.cp, true);
    case continuation::Found::Kind::Offer:
        break;
    }
    m_state = State::Offered;
    return exam::Offer{continuation::offerText(m_found)};
}

exam::Reply ExamServer::answerOffer(const exam::Continue &m)
{
    if (m.yes)
        return start(m_found.cp, false);
    // An attempt still going on at another computer is left to it; the new
    // attempt here keeps a checkpoint of its own.
    if (m_found.goesOnAt.isEmpty()) {
        try {
            continuation::abandon(m_found.path, m_found.cp);
        } catch (const FileError &) {
            // The old checkpoint stays beside the new attempt's, as interrupted.
        }
    }
    return start(std::nullopt, false);
}

exam::Reply ExamServer::start(const std::optional<TCheckpoint> &continued, bool timeUp)
{
    if (continued) {
        m_attempt->resume(continuation::kept(*continued));
        m_clockBase = continued->ClockSeconds;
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
    connect(m_keeper.get(), &AttemptKeeper::failed, this, [this](const QString &error) {
        m_saveFailure = error;
    });
    m_keeper->save();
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
    started.account = AttemptKeeper::accountName();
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

exam::Reply ExamServer::select(const exam::Select &m)
{
    m_display->selected = m.variant;
    m_keeper->save();
    return going();
}

exam::Reply ExamServer::move(const exam::Move &m)
{
    updateClock();
    // The keeper's clock is the one that counts: a move after the limit is
    // not recorded, whatever the window's clock says.
    if (m_attempt->OtvedenoMinut <= m_attempt->ProshloMinut) {
        m_keeper->save();
        return going(true);
    }
    m_display->selected = m.variant;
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
    updateClock();
    m_display->selected = m.variant;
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
    ReportFiles::Outcome out;
    ReportFiles::writeRecord(rezult, m_folders.rezult, now, out);
    if (out.resultsPath.isEmpty() && ending == AttemptKeeper::Ending::NotKept) {
        // Neither the record nor the ended attempt is on disk: the statuses
        // are not shown, and the attempt goes on until one of them is.
        return exam::Refused{out.resultsError
                             + QStringLiteral(" Тестирование не завершено, ответы не потеряны: "
                                              "попробуйте завершить ещё раз.")};
    }
    QStringList added{ReportFiles::accountLine(AttemptKeeper::accountName())};
    if (const QString line = m_keeper->reportLine(); !line.isEmpty())
        added << line;
    ReportFiles::writeTextReport(rezult, m_folders.reports, now, added, out);
    // The ended checkpoint goes last: an end cut short before here is
    // finished at the next registration, the text report included.
    if (!out.resultsPath.isEmpty())
        m_keeper->recorded();
    m_state = State::Over;
    return exam::Ended{rezult, out.resultsPath, out.resultsError, out.textReportPath,
                       out.textReportError};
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
