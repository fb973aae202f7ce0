// The attempts in progress that the journal shows from the runner's
// checkpoints, apart from the finished attempts.

#include "Checkpoint.h"
#include "DateTimeValue.h"
#include "InProgress.h"
#include "InProgressPanel.h"
#include "JournalModel.h"
#include "JournalSettings.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "SkippedModel.h"
#include "Ticker.h"
#include "WindowFixture.h"

#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

using namespace journal;

namespace {

const QDateTime Now(QDate(2026, 12, 16), QTime(9, 30, 0), Qt::UTC);

struct Kept {
    QString fam;
    qint64 ageSeconds;  // how long ago it was written
    qint64 clock;       // seconds on the attempt's clock
    bool abandoned = false;
    QDateTime now = Now;
    bool ended = false; // ended, its result record kept in the checkpoint
};

TCheckpoint checkpointOf(const Kept &k)
{
    const TTest test = chemistry();
    TCheckpoint cp;
    std::memset(&cp, 0, sizeof cp);
    cp.Fam.assign(k.fam);
    cp.Name.assign(QStringLiteral("Ольга"));
    cp.Otch.assign(QStringLiteral("Ивановна"));
    cp.TestFile.assign(QStringLiteral("chem.tst"));
    cp.NameTest.assign(QStringLiteral("Химия"));
    cp.Computer.assign(QStringLiteral("kab12-pc0") + QString::number(k.fam.size() % 10));
    cp.Account.assign(QStringLiteral("uchenik") + QString::number(k.fam.size()));
    const QByteArray digest = checkpoint::testDigest(test);
    std::memcpy(cp.TestDigest, digest.constData(), CheckpointDigestSize);
    cp.Kol = 4;
    cp.KolMin = 10;
    cp.Tek = 2;
    cp.DanoOtvetov = 3;
    cp.Selected = 1;
    for (int p = 0; p < 4; ++p)
        cp.Poryadok[p] = p + 1;
    cp.ClockSeconds = k.clock;
    cp.Serial = 1;
    // Each attempt its own identifier, the same for the same student here.
    const QByteArray id = QCryptographicHash::hash(k.fam.toUtf8(), QCryptographicHash::Md5);
    std::memcpy(cp.AttemptId, id.constData(), AttemptIdSize);
    cp.State = k.abandoned ? AttemptState::Abandoned : k.ended ? AttemptState::Ended : AttemptState::Running;
    const QDateTime saved = k.now.addSecs(-k.ageSeconds);
    cp.Started = toDateTimeValue(saved.toLocalTime().addSecs(-k.clock));
    cp.Saved = toDateTimeValue(saved.toLocalTime());
    cp.SavedUtcMs = saved.toMSecsSinceEpoch();
    if (k.ended) {
        TRezult &r = cp.Rezult;
        r.Fam.assign(k.fam);
        r.Name.assign(cp.Name.text());
        r.Otch.assign(cp.Otch.text());
        r.DanoOtvetov = cp.DanoOtvetov;
        for (int p = 0; p < cp.DanoOtvetov; ++p)
            cp.Otvety[p] = r.Otvety[p] = {p + 1, 2, std::uint8_t(p % 2), {}};
        r.Procent = 100.0 / 3;
        r.DataTest = cp.Saved;
        r.Vremya = k.clock / 86400.0;
    }
    return cp;
}

QString nameOf(const TCheckpoint &cp)
{
    return cp.State == AttemptState::Abandoned ? checkpoint::abandonedFileName(cp)
                                               : checkpoint::fileName(cp);
}

// The checkpoint in the folder, its time of change as old as its own moment.
// It takes its name whole, as the runner's writes do.
QString put(const QString &folder, const Kept &k)
{
    const TCheckpoint cp = checkpointOf(k);
    const QString path = folder + QLatin1Char('/') + nameOf(cp);
    const QString part = path + QStringLiteral(".part");
    writeFile(part, checkpoint::encode(cp));
    QFile file(part);
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(k.now.addSecs(-k.ageSeconds), QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(part));
    file.close();
    if (!QFile::rename(part, path))
        qFatal("cannot name %s", qPrintable(path));
    return path;
}

QStringList rowsOf(const QTableView *table)
{
    QStringList rows;
    const QAbstractItemModel *m = table->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount() - 1; ++c) // all but the moment written
            cells << m->index(r, c).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

} // namespace

class TestJournalInProgress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void statesAndSkippedCheckpoints();
    void continuedAttemptsAreMarked_data();
    void continuedAttemptsAreMarked();
    void windowShowsThemApartAndFollowsChanges();
    void unchangedFolderIsNotListedAgain();
    void panelListsOnlyFoldersThatChanged();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestJournalInProgress::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QStandardPaths::setTestModeEnabled(true);
    Ticker::setManualForTests(true);
    JournalWindow::setReadChangesEveryForTests(0); // each change read at once
}

void TestJournalInProgress::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setProgramDirForTests(m_dir->path());
    makeProgramFolders(m_dir->path());
    JournalSettings::setFileForTests(m_dir->filePath("settings.ini"));
    MessageBox::setTestMode(true);
    writeClassFolder(m_dir->path());
}

void TestJournalInProgress::statesAndSkippedCheckpoints()
{
    const QString rezult = rezultDir();
    put(rezult, {QStringLiteral("Белова"), 20, 125});                // written 20 s ago
    put(rezult, {QStringLiteral("Авдеева"), 61, 300});              // a minute and a second ago
    put(rezult, {QStringLiteral("Волкова"), 3600, 600});            // its time is up
    put(rezult, {QStringLiteral("Гусева"), 30, 40, true});          // begun anew
    put(rezult + QStringLiteral("/старые"), {QStringLiteral("Дьякова"), 20, 10}); // not at the top
    const QString damaged = put(rezult, {QStringLiteral("Егорова"), 20, 10});
    QByteArray bytes = fileBytes(damaged);
    bytes[2000] = char(bytes.at(2000) ^ 1);
    writeFile(damaged, bytes);
    const QString future = put(rezult, {QStringLiteral("Жукова"), 20, 10});
    bytes = fileBytes(future);
    bytes[8] = 7;
    writeFile(future, bytes);
    const QString foreign = rezult + QStringLiteral("/копия.chk");
    QVERIFY(QFile::copy(put(rezult, {QStringLiteral("Зайцева"), 20, 10}), foreign));
    writeFile(rezult + QStringLiteral("/заметки.chk"), "не попытка");
    // Ended, the runner died before its results file: shown until the record is written.
    put(rezult, {QStringLiteral("Ильина"), 20, 125, false, Now, true});
    // Ended with its results file beside it (or a whole temporary copy): a result, not shown here.
    const TCheckpoint recorded = checkpointOf({QStringLiteral("Кириллова"), 20, 125, false, Now, true});
    put(rezult, {QStringLiteral("Кириллова"), 20, 125, false, Now, true});
    writeFile(rezult + QStringLiteral("/Кириллова_09-29-40.tst"),
              QByteArray(reinterpret_cast<const char *>(&recorded.Rezult), sizeof recorded.Rezult));
    const TCheckpoint halfway = checkpointOf({QStringLiteral("Лаптева"), 20, 125, false, Now, true});
    put(rezult, {QStringLiteral("Лаптева"), 20, 125, false, Now, true});
    writeFile(rezult + QStringLiteral("/.lab-x1Y2z3"),
              QByteArray(reinterpret_cast<const char *>(&halfway.Rezult), sizeof halfway.Rezult));

    const InProgress read = readInProgress({rezult}, Now);
    QStringList shown;
    for (const InProgressAttempt &a : read.attempts)
        shown << QStringLiteral("%1 %2 %3/%4 %5 %6").arg(a.fam, stateText(a.state)).arg(a.answered).arg(a.kol)
                     .arg(timeLeftText(a.secondsLeft), a.testName);
    QCOMPARE(shown, (QStringList{QStringLiteral("Белова идёт 3/4 7:55 Химия"),
                                 QStringLiteral("Зайцева идёт 3/4 9:50 Химия"),
                                 QStringLiteral("Авдеева прервана 3/4 5:00 Химия"),
                                 QStringLiteral("Волкова прервана 3/4 время истекло Химия"),
                                 QStringLiteral("Гусева брошена 3/4 9:20 Химия"),
                                 QStringLiteral("Ильина завершена, результат ещё не записан 3/4 7:55 Химия")}));
    QCOMPARE(read.attempts.first().computer, QStringLiteral("kab12-pc06"));

    QMap<QString, QString> reasons;
    for (const SkippedFile &s : read.skipped)
        reasons.insert(QFileInfo(s.path).fileName(), s.reason);
    QCOMPARE(reasons.size(), 4);
    QVERIFY(reasons.value(QFileInfo(damaged).fileName()).contains(QStringLiteral("повреждён")));
    QVERIFY(reasons.value(QFileInfo(future).fileName()).contains(QStringLiteral("более новой версией")));
    QVERIFY(reasons.value(QStringLiteral("копия.chk")).startsWith(QStringLiteral("чужой")));
    QVERIFY(reasons.value(QStringLiteral("заметки.chk")).startsWith(QStringLiteral("не файл прерванной попытки")));
}

void TestJournalInProgress::windowShowsThemApartAndFollowsChanges()
{
    const QString damaged = put(rezultDir(), {QStringLiteral("Егорова"), 20, 10});
    writeFile(damaged, fileBytes(damaged).left(100));
    JournalWindow w;
    QSignalSpy refreshed(w.InProgressTab, &InProgressPanel::refreshed);
    QTRY_VERIFY(!w.isLoading());
    QTRY_VERIFY(!refreshed.isEmpty());
    QCOMPARE(w.Model->rowCount(), 3); // the three finished attempts of the class folder
    QCOMPARE(w.InProgressTab->TableInProgress->model()->rowCount(), 0);

    // A student at work appears within one look at the folder, apart from the journal.
    QString path;
    // The journal reads the folder again, and never counts the checkpoint a
    // finished attempt, never in marks or exports.
    QVERIFY(readsAfter(w, [&] {
        path = put(rezultDir(), {QStringLiteral("Белова"), 0, 125, false, QDateTime::currentDateTimeUtc()});
    }));
    QCOMPARE(w.Model->rowCount(), 3);
    QTRY_COMPARE(rowsOf(w.InProgressTab->TableInProgress), // told by the panel's own watch of the folder
             QStringList{QStringLiteral("Белова Ольга Ивановна | uchenik6 | Химия | 3 из 4 | 7:55 | kab12-pc06 | идёт")});
    QCOMPARE(w.Tabs->tabText(w.Tabs->indexOf(w.InProgressTab)), QStringLiteral("Идут сейчас (1)"));
    // The damaged checkpoint is skipped with its own reason, once.
    QStringList skipped;
    for (int r = 0; r < w.Skipped->rowCount(); ++r)
        skipped << w.Skipped->index(r, SkippedModel::File).data().toString() + QStringLiteral(": ")
                       + w.Skipped->index(r, SkippedModel::Reason).data().toString();
    QCOMPARE(skipped.filter(QStringLiteral(".chk")),
             QStringList{QDir::toNativeSeparators(damaged) + QStringLiteral(": файл попытки повреждён: длина 100 байт вместо 3728")});

    // The student chooses a new attempt: the old one turns abandoned at the next look.
    QVERIFY(QFile::remove(path));
    put(rezultDir(), {QStringLiteral("Белова"), 0, 125, true, QDateTime::currentDateTimeUtc()});
    refreshed.clear();
    emit w.InProgressTab->ticker()->timeout();
    QVERIFY(refreshed.wait(10000));
    QTRY_COMPARE(rowsOf(w.InProgressTab->TableInProgress),
                 QStringList{QStringLiteral("Белова Ольга Ивановна | uchenik6 | Химия | 3 из 4 | 7:55 | kab12-pc06 | брошена")});
    setProgramDirForTests(QString());
}

namespace {

QStringList statesOf(const InProgress &found)
{
    QStringList states;
    for (const InProgressAttempt &a : found.attempts)
        states << a.fam + QLatin1Char(' ') + stateText(a.state);
    return states;
}

} // namespace

void TestJournalInProgress::unchangedFolderIsNotListedAgain()
{
    // The folder's times of change set by hand: no two changes fall within one tick of its clock.
    const std::int64_t first = Now.addSecs(-100).toMSecsSinceEpoch() * 1000000;
    const std::int64_t second = first + 1000000000;
    const QString rezult = rezultDir();
    put(rezult, {QStringLiteral("Белова"), 0, 125});
    setChangeTime(rezult, first);
    CheckpointLook look = lookAtCheckpoints({rezult}, {}, {}, Now);
    QCOMPARE(look.listed, 1);
    QCOMPARE(statesOf(look.found), QStringList{QStringLiteral("Белова идёт")});
    look = lookAtCheckpoints({rezult}, look.folders, {}, Now); // listed once more at the same time of change
    QCOMPARE(look.listed, 1);

    // Nothing changed: the folder is not listed, its checkpoint is read again,
    // and turns interrupted once a minute passed without it being renewed.
    look = lookAtCheckpoints({rezult}, look.folders, {}, Now.addSecs(30));
    QCOMPARE(look.listed, 0);
    QCOMPARE(statesOf(look.found), QStringList{QStringLiteral("Белова идёт")});
    look = lookAtCheckpoints({rezult}, look.folders, {}, Now.addSecs(61));
    QCOMPARE(look.listed, 0);
    QCOMPARE(statesOf(look.found), QStringList{QStringLiteral("Белова прервана")});

    // A checkpoint added while the folder's time stayed is not looked for...
    put(rezult, {QStringLiteral("Авдеева"), 0, 300, false, Now.addSecs(61)});
    setChangeTime(rezult, first);
    look = lookAtCheckpoints({rezult}, look.folders, {}, Now.addSecs(61));
    QCOMPARE(look.listed, 0);
    QCOMPARE(statesOf(look.found), QStringList{QStringLiteral("Белова прервана")});
    // ...until the system tells that the folder changed.
    look = lookAtCheckpoints({rezult}, look.folders, {rezult}, Now.addSecs(61));
    QCOMPARE(look.listed, 1);
    QCOMPARE(statesOf(look.found), (QStringList{QStringLiteral("Авдеева идёт"), QStringLiteral("Белова прервана")}));

    // A folder whose time of change moved is listed.
    QVERIFY(QFile::remove(rezult + QLatin1Char('/') + nameOf(checkpointOf({QStringLiteral("Белова"), 0, 125}))));
    setChangeTime(rezult, second);
    look = lookAtCheckpoints({rezult}, look.folders, {}, Now.addSecs(61));
    QCOMPARE(look.listed, 1);
    QCOMPARE(statesOf(look.found), QStringList{QStringLiteral("Авдеева идёт")});

    // A known checkpoint gone while the folder's time stayed is dropped, and the folder listed next time.
    look = lookAtCheckpoints({rezult}, look.folders, {}, Now.addSecs(61));
    QCOMPARE(look.listed, 1); // listed once more at the same time of change
    QVERIFY(QFile::remove(rezult + QLatin1Char('/') + nameOf(checkpointOf({QStringLiteral("Авдеева"), 0, 300, false, Now.addSecs(61)}))));
    setChangeTime(rezult, second);
    look = lookAtCheckpoints({rezult}, look.folders, {}, Now.addSecs(61));
    QCOMPARE(look.listed, 0);
    QCOMPARE(look.found.attempts.size(), 0);
    QCOMPARE(look.found.skipped.size(), 0);
    look = lookAtCheckpoints({rezult}, look.folders, {}, Now.addSecs(61));
    QCOMPARE(look.listed, 1);
}

void TestJournalInProgress::panelListsOnlyFoldersThatChanged()
{
    const QString rezult = rezultDir();
    put(rezult, {QStringLiteral("Белова"), 0, 125});
    InProgressPanel::setNowForTests(Now);
    InProgressPanel panel;
    QSignalSpy refreshed(&panel, &InProgressPanel::refreshed);
    const auto tick = [&] {
        refreshed.clear();
        emit panel.ticker()->timeout();
        return refreshed.wait(10000);
    };
    panel.setFolders({rezult});
    QVERIFY(refreshed.wait(10000));
    QCOMPARE(rowsOf(panel.TableInProgress),
             QStringList{QStringLiteral("Белова Ольга Ивановна | uchenik6 | Химия | 3 из 4 | 7:55 | kab12-pc06 | идёт")});
    QVERIFY(tick()); // settles
    const int listed = panel.foldersListed();
    QVERIFY(listed >= 1);

    QVERIFY(tick());
    QCOMPARE(panel.foldersListed(), listed);
    // A minute without the checkpoint renewed: interrupted at the next tick, still unlisted.
    InProgressPanel::setNowForTests(Now.addSecs(61));
    QVERIFY(tick());
    QCOMPARE(rowsOf(panel.TableInProgress),
             QStringList{QStringLiteral("Белова Ольга Ивановна | uchenik6 | Химия | 3 из 4 | 7:55 | kab12-pc06 | прервана")});
    QCOMPARE(panel.foldersListed(), listed);

    // Another student begins: the folder changed and is listed.
    put(rezult, {QStringLiteral("Авдеева"), 0, 300, false, Now.addSecs(61)});
    QTRY_COMPARE(panel.TableInProgress->model()->rowCount(), 2);
    QVERIFY(panel.foldersListed() > listed);
    InProgressPanel::setNowForTests(QDateTime());
}

void TestJournalInProgress::continuedAttemptsAreMarked_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("continuations");
    QTest::addColumn<QString>("shown");

    using S = InProgressAttempt::State;
    QTest::newRow("never interrupted") << int(S::Running) << 0 << "идёт";
    QTest::newRow("continued once") << int(S::Running) << 1 << "идёт; продолжена после перерыва";
    QTest::newRow("continued three times")
        << int(S::Running) << 3 << "идёт; продолжена после перерыва (перерывов: 3)";
    QTest::newRow("continued, then interrupted again")
        << int(S::Interrupted) << 1 << "прервана; продолжена после перерыва";
}

void TestJournalInProgress::continuedAttemptsAreMarked()
{
    QFETCH(int, state);
    QFETCH(int, continuations);
    QFETCH(QString, shown);
    InProgressAttempt a;
    a.state = InProgressAttempt::State(state);
    a.continuations = continuations;
    QCOMPARE(stateText(a), shown);
}

QTEST_MAIN(TestJournalInProgress)
#include "tst_journal_inprogress.moc"
