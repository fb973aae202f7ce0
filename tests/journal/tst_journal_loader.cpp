// Reading folders: what counts as a result, what is skipped and why, copies
// counted once, and tests merged.

#include "JournalFixture.h"
#include "FileList.h"
#include "FolderState.h"
#include "Loader.h"
#include "AttemptText.h"

#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>

using namespace journal;

namespace {

// The surnames of the journal's attempts, sorted.
QStringList surnamesOf(const Journal &j)
{
    // Plain QStringList sorting goes by character code, and repeated surnames stay in the list.
    // The expected lists must therefore be written in that order, and an attempt counted twice
    // would make a comparison fail.
    QStringList names;
    for (const Attempt &a : j.attempts)
        names.append(a.fam);
    names.sort();
    return names;
}

} // namespace

// Each test builds a small tree of folders in its own temporary directory, has it read, and
// compares the resulting journal with literal expectations. One-off readings go through
// loadJournal; tests of re-reading keep a JournalReader, call readAll first and then readAgain
// with the folders said to have changed. The slots ending in _data supply the rows for the slot of
// the same name.
class TestJournalLoader : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this slot by its name before each test function, and before each row of a
    // data-driven one, so no files carry over from one case to the next.
    void init();
    void mixedFolder();
    void filesCountOnceWhateverTheFolders();
    void copiesMustBeByteIdentical();
    void listingAsAFileManagerShowsIt();
    void everyEntryOfAResultsFolderAccountedFor();
    void journalOrder();
    void changedFolderReadAgainAlone();
    void readAgainReadsOnlyTheNewFiles();
    void listedAtIsTheTimeBeforeTheListing();
    void readAgainTellsWhetherTheJournalChanged_data();
    void readAgainTellsWhetherTheJournalChanged();
    void foldersThatCameOrWentReadAsAWhole_data();
    void foldersThatCameOrWentReadAsAWhole();
    void progressAndStop();
    void missingFolders();

private:
    // Joins only, without cleaning: path("R/sub/../") keeps its dots, which
    // filesCountOnceWhateverTheFolders relies on. It needs the directory that init() creates.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    // Replacing the pointer destroys the previous directory object, which deletes its folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestJournalLoader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestJournalLoader::mixedFolder()
{
    const TTest chem = testRecord(QStringLiteral("Химия"), 6);
    TTest chemCopy = chem;
    // Only the name differs from chem, so the two files must merge into one catalog entry. That
    // entry lists both paths and takes its name from the first in path order, Tests/chem.tst.
    chemCopy.NameTest.assign(QStringLiteral("Химия, копия"));
    writeRecord(path("Tests/chem.tst"), chem);
    writeRecord(path("Tests/old/chem-copy.TST"), chemCopy);
    writeFile(path("Tests/broken.tst"), bytesOf(chem).left(5000));
    writeFile(path("Tests/readme.txt"), "не тест");
    const TRezult kept = resultRecord(QStringLiteral("Орлова"), answersTo(chem, {2, 5}, {true, false}));
    writeRecord(path("Tests/kept.tst"), kept); // a results file among the tests: not a test, not a problem

    const TRezult first = resultRecord(QStringLiteral("Петров"), answersTo(chem, {1, 3, 4}, {true, true, false}));
    const TRezult second = resultRecord(QStringLiteral("Сидоров"), answersTo(chem, {6}, {false}));
    writeRecord(path("Rezult/Петров_10-15-30.tst"), first);
    writeRecord(path("Rezult/Сидоров_10-20-00.tst"), second);
    // The Latin "again" sorts before the Cyrillic "Петров", so this copy comes first in path
    // order. It becomes the attempt's file, and the one directly in Rezult is the duplicate.
    writeRecord(path("Rezult/again/Петров_10-15-30.tst"), first); // the same folder collected twice
    // The whole record is 1088 bytes long, as the expected reason says; 600 of them are enough to
    // tell a cut result from some other kind of file.
    writeFile(path("Rezult/cut.tst"), bytesOf(first).left(600));
    writeRecord(path("Rezult/test.tst"), chem);
    writeFile(path("Rezult/empty.tst"), QByteArray());
    writeFile(path("Rezult/report.txt"), QStringLiteral("Петров Иван\r\nВерно: 2\r\n").toUtf8());

    // The first list holds the folders of results, the second the folders of tests.
    const Journal j = loadJournal({{path("Rezult")}, {path("Tests")}});

    QCOMPARE(j.catalog.size(), 1);
    QCOMPARE(j.catalog.at(0).name, QStringLiteral("Химия"));
    QCOMPARE(j.catalog.at(0).files, (QStringList{path("Tests/chem.tst"), path("Tests/old/chem-copy.TST")}));
    QCOMPARE(j.unusableTests,
             (QList<SkippedFile>{{path("Tests/broken.tst"), "файл короче теста: 5000 байт вместо 102 756"}}));

    // Only the results side is counted: 2 attempts, 1 copy and 4 skipped files make 7. The five
    // files under Tests add nothing.
    QCOMPARE(j.filesLooked, 7);
    QCOMPARE(j.duplicates, 1);
    QCOMPARE(j.attempts.size(), 2);
    QCOMPARE(j.attempts[0].file(), path("Rezult/again/Петров_10-15-30.tst")); // the first in path order
    // test() is an index into the catalog, so 0 is the merged "Химия" entry.
    QCOMPARE(j.attempts[0].test(), 0);
    QCOMPARE(j.attempts[1].fam, QStringLiteral("Сидоров"));
    // The lists are compared element by element, so the path order of the skipped files is checked
    // along with the reasons.
    QCOMPARE(j.skipped, (QList<SkippedFile>{
                            {path("Rezult/cut.tst"), "файл обрезан: 600 байт вместо 1088"},
                            {path("Rezult/empty.tst"), "пустой файл"},
                            {path("Rezult/report.txt"), "текстовый файл, а не результат"},
                            {path("Rezult/test.tst"), "файл теста «Химия», а не результат"},
                        }));
    QVERIFY(j.missingFolders.isEmpty());
}

void TestJournalLoader::filesCountOnceWhateverTheFolders()
{
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    writeRecord(path("R/a.tst"), resultRecord(QStringLiteral("А"), answersTo(t, {1}, {true})));
    writeRecord(path("R/sub/b.tst"), resultRecord(QStringLiteral("Б"), answersTo(t, {2}, {true})));
    writeFile(path("R/sub/c.txt"), "x");
    // The folder, its subfolder and the folder again, spelled differently.
    const Journal j = loadJournal({{path("R"), path("R/sub"), path("R/sub/../")}, {}});
    // The three spellings reach these files 3 + 2 + 3 = 8 times, yet each counts once. Meeting the
    // same file again is not a copy either, hence no duplicates below: a duplicate is a separate
    // file with the same bytes.
    QCOMPARE(j.filesLooked, 3);
    QCOMPARE(j.attempts.size(), 2);
    QCOMPARE(j.skipped.size(), 1);
    QCOMPARE(j.duplicates, 0);
    QCOMPARE(j.attempts[0].fits, QList<int>{}); // no test folder: no test found
}

void TestJournalLoader::copiesMustBeByteIdentical()
{
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    TRezult r = resultRecord(QStringLiteral("А"), answersTo(t, {1, 2}, {true, false}));
    writeRecord(path("R/1.tst"), r);
    writeRecord(path("R/2.tst"), r);
    // One changed byte that no displayed value depends on splits the four files into two pairs.
    // Each pair gives one attempt and one duplicate, and the first path of the pair is kept.
    r.Alignment2[3] = 1; // read by nobody, yet another record
    writeRecord(path("R/3.tst"), r);
    writeRecord(path("R/4.tst"), r);
    const Journal j = loadJournal({{path("R")}, {}});
    QCOMPARE(j.attempts.size(), 2);
    QCOMPARE(j.duplicates, 2);
    QCOMPARE(j.attempts[0].file(), path("R/1.tst"));
    QCOMPARE(j.attempts[1].file(), path("R/3.tst"));
}

void TestJournalLoader::listingAsAFileManagerShowsIt()
{
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    writeRecord(path("R/a.tst"), resultRecord(QStringLiteral("А"), answersTo(t, {1}, {true})));
    writeRecord(path("R/.hidden.tst"), resultRecord(QStringLiteral("Скрытый"), answersTo(t, {2}, {true})));
    writeRecord(path("R/.trash/b.tst"), resultRecord(QStringLiteral("Б"), answersTo(t, {3}, {true})));
    writeRecord(path("elsewhere/c.tst"), resultRecord(QStringLiteral("В"), answersTo(t, {1}, {false})));
    // QFile::link takes the target first and the link's name second. A link to a file is listed
    // under its own path, not under that of its target.
    QVERIFY(QFile::link(path("elsewhere/c.tst"), path("R/link-to-file.tst")));
    // A link to a folder is not entered; otherwise c.tst would be listed a second time through it.
    QVERIFY(QFile::link(path("elsewhere"), path("R/link-to-folder")));
    // The link is created even though its target does not exist, which is just what this case
    // needs.
    QVERIFY(QFile::link(path("nothing"), path("R/broken-link.tst")));
    QCOMPARE(filesBeneath({path("R")}), (QStringList{path("R/a.tst"), path("R/link-to-file.tst")}));
}

void TestJournalLoader::everyEntryOfAResultsFolderAccountedFor()
{
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    writeRecord(path("T/t.tst"), t);
    const TRezult whole = resultRecord(QStringLiteral("Агеев"), answersTo(t, {1, 2}, {true, false}));
    const TRezult lost = resultRecord(QStringLiteral("Белов"), answersTo(t, {3}, {true}));
    writeRecord(path("R/Агеев_10-15-30.tst"), whole);
    // Writers killed after their temporary files were complete: one record also
    // took its name, one did not; a third was killed mid-write.
    writeRecord(path("R/.lab-Ab12cD"), whole);
    // No finished file holds this record, so the temporary file is the only trace of the attempt.
    // It has to appear as an attempt marked recovered, while the .lab- file before it is a mere
    // copy of a finished result.
    writeRecord(path("R/.lab-Xy34eF"), lost);
    writeFile(path("R/.lab-Qq11qQ"), bytesOf(lost).left(600));
    writeRecord(path("R/.hidden.tst"), lost);
    writeRecord(path("R/Петров.chk"), lost); // an attempt in progress: neither a result nor skipped
    // Opening a pipe for reading normally blocks until something writes to it, so the loader has
    // to tell it by its type and not by trying to read it. A loader that opened it would hang this
    // test.
    QVERIFY(::mkfifo(QFile::encodeName(path("R/pipe.tst")).constData(), 0644) == 0);
    QVERIFY(QFile::link(path("nothing"), path("R/broken.tst")));
    QVERIFY(QFile::link(path("T"), path("R/to-folder")));
    // The hidden folder is reported as a single entry; the file inside it is neither read nor
    // listed by itself.
    writeRecord(path("R/.trash/old.tst"), lost);

    const Journal j = loadJournal({{path("R")}, {path("T")}});

    QCOMPARE(j.attempts.size(), 2);
    QCOMPARE(j.duplicates, 1);
    // A dot sorts before the Cyrillic letters, so path order alone would pick .lab-Ab12cD. A
    // finished name must win over a temporary one whatever the order.
    QCOMPARE(j.attempts[0].file(), path("R/Агеев_10-15-30.tst")); // the final name, not the temporary file
    QVERIFY(!j.attempts[0].recovered);
    QCOMPARE(j.attempts[1].fam, QStringLiteral("Белов"));
    QCOMPARE(j.attempts[1].file(), path("R/.lab-Xy34eF"));
    QVERIFY(j.attempts[1].recovered);
    QVERIFY(noteText(j.attempts[1], j.catalog).contains(QStringLiteral("восстановлен из незаконченной записи")));
    QCOMPARE(j.attempts[1].test(), 0);
    QCOMPARE(j.skipped, (QList<SkippedFile>{
                            {path("R/.hidden.tst"), "скрытый файл: не читается"},
                            {path("R/.trash"), "скрытая папка: не читается"},
                            {path("R/broken.tst"), "ссылка ведёт на файл, которого нет"},
                            {path("R/pipe.tst"), "именованный канал, а не файл"},
                            {path("R/to-folder"), "ссылка на папку: папка не читается"},
                        }));
    // Every entry but the attempt in progress and the leftover of a write cut
    // short (not shown at all) is counted in the files looked at.
    QCOMPARE(j.filesLooked, 8);
    // The accounting rule of a results folder: whatever was looked at ends as exactly one of
    // attempt, copy or skipped entry. Here 2 + 1 + 5 = 8, and a new kind of entry must keep the
    // sum.
    QCOMPARE(j.attempts.size() + j.duplicates + j.skipped.size(), j.filesLooked);
}

void TestJournalLoader::changedFolderReadAgainAlone()
{
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    // The answers are the same each time, so the surname alone keeps the records from being
    // byte-identical and counted as copies.
    auto result = [&](const QString &fam) { return resultRecord(fam, answersTo(t, {1}, {true})); };
    writeRecord(path("R/a.tst"), result(QStringLiteral("А")));
    writeRecord(path("R/s1/b.tst"), result(QStringLiteral("Б")));
    JournalReader reader;
    QVERIFY(reader.readAll({{path("R")}, {}}));
    QCOMPARE(surnamesOf(reader.journal()), (QStringList{"А", "Б"}));
    // The folder above R is where its runner writes the text reports (no Otchety there).
    QCOMPARE(reader.folders(), (QStringList{path("R"), path("R/s1"), m_dir->path()}));

    writeRecord(path("R/s1/c.tst"), result(QStringLiteral("В")));
    writeRecord(path("R/late.tst"), result(QStringLiteral("Г"))); // its folder is not said to have changed
    // Only R/s1 is listed again, so "В" appears, while late.tst, lying directly in R, waits until
    // R itself is named.
    reader.readAgain({path("R/s1")});
    QCOMPARE(surnamesOf(reader.journal()), (QStringList{"А", "Б", "В"}));

    QVERIFY(QDir(path("R/s1")).removeRecursively());
    writeRecord(path("R/s2/deep/d.tst"), result(QStringLiteral("Д")));
    // R/s1 is named though it no longer exists, as may happen when a folder and its parent change
    // together. Listing R drops what was read from s1 and goes down into the new s2 and s2/deep,
    // leaving three files: a, late and d.
    reader.readAgain({path("R"), path("R/s1")});
    const Journal j = reader.journal();
    QCOMPARE(surnamesOf(j), (QStringList{"А", "Г", "Д"}));
    QCOMPARE(j.filesLooked, 3);
    QCOMPARE(j.duplicates, 0);
    QCOMPARE(reader.folders(), (QStringList{path("R"), path("R/s2"), path("R/s2/deep"), m_dir->path()}));

    QVERIFY(QDir(path("R")).removeRecursively()); // the stick taken out
    // A results folder that has vanished is not an error: its attempts go, and its path moves to
    // missingFolders.
    reader.readAgain({path("R")});
    QCOMPARE(reader.journal().attempts.size(), 0);
    QCOMPARE(reader.journal().missingFolders, QStringList{path("R")});
}

namespace {

// Everything a reader of the journal sees of it, one line each.
QStringList journalView(const Journal &j, const QStringList &folders)
{
    QStringList lines;
    // The attempts are taken in the journal's own order, unsorted, so two views are equal only if
    // the order matches too.
    for (const Attempt &a : j.attempts)
        lines << a.fam + QStringLiteral(" ") + a.file() + (a.recovered ? QStringLiteral(" восстановлен") : QString());
    for (const SkippedFile &s : j.skipped)
        lines << s.path + QStringLiteral(": ") + s.reason;
    for (const QString &m : j.missingFolders)
        lines << QStringLiteral("нет папки ") + m;
    for (const QString &f : folders)
        lines << QStringLiteral("папка ") + f;
    lines << QStringLiteral("файлов %1, копий %2").arg(j.filesLooked).arg(j.duplicates);
    return lines;
}

} // namespace

void TestJournalLoader::readAgainReadsOnlyTheNewFiles()
{
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    auto result = [&](const QString &fam) { return resultRecord(fam, answersTo(t, {1}, {true})); };
    writeRecord(path("R/a.tst"), result(QStringLiteral("А")));
    writeRecord(path("R/b.tst"), result(QStringLiteral("Б")));
    // Ten bytes that form no record, to give one skipped file whose entry must vanish once the
    // file is removed.
    writeFile(path("R/junk.tst"), QByteArray(10, 'x'));
    writeRecord(path("R/s1/c.tst"), result(QStringLiteral("В")));
    JournalReader reader;
    QVERIFY(reader.readAll({{path("R")}, {}}));
    QCOMPARE(reader.journal().skipped.size(), 1);

    // A file written over in place keeps its name and inode: it is not read
    // again, and its attempt stays the one read first.
    const quint64 inode = inodeOf(path("R/a.tst"));
    writeRecord(path("R/a.tst"), result(QStringLiteral("Я")));
    // Makes sure that writeRecord really wrote in place. With a new inode the file would rightly
    // be read again, and the check that "А" stays would mean nothing.
    QCOMPARE(inodeOf(path("R/a.tst")), inode);
    writeRecord(path("R/n.tst"), result(QStringLiteral("Н")));
    QVERIFY(QFile::remove(path("R/b.tst")));
    QVERIFY(QFile::remove(path("R/junk.tst")));
    writeRecord(path("R/s2/d.tst"), result(QStringLiteral("Д")));
    // One reading has to take in a new file, two removed ones and a new subfolder, and still keep
    // what it knows of a.tst and s1. The four files left are a, n, s1/c and s2/d.
    QVERIFY(reader.readAgain({path("R")}));
    Journal j = reader.journal();
    QCOMPARE(surnamesOf(j), (QStringList{"А", "В", "Д", "Н"}));
    QCOMPARE(j.skipped, QList<SkippedFile>{});
    QCOMPARE(j.filesLooked, 4);
    QCOMPARE(reader.folders(), (QStringList{path("R"), path("R/s1"), path("R/s2"), m_dir->path()}));

    // Another file given the same name, as the runner writes (aside, then
    // renamed): another inode, read again.
    writeRecord(path("aside.tst"), result(QStringLiteral("Ю")));
    // The system call is used because QFile::rename refuses to replace an existing file, while
    // ::rename does so in one step. Both paths lie in one temporary directory, so no file system
    // boundary is crossed.
    QVERIFY(::rename(QFile::encodeName(path("aside.tst")).constData(), QFile::encodeName(path("R/a.tst")).constData()) == 0);
    QVERIFY(reader.readAgain({path("R")}));
    QCOMPARE(surnamesOf(reader.journal()), (QStringList{"В", "Д", "Н", "Ю"}));

    // After all of it the journal is the one a whole reading gives.
    JournalReader whole;
    QVERIFY(whole.readAll({{path("R")}, {}}));
    QCOMPARE(journalView(reader.journal(), reader.folders()), journalView(whole.journal(), whole.folders()));

    // A file written over in place changes no name: a whole reading sees it.
    writeRecord(path("R/n.tst"), result(QStringLiteral("Э")));
    // With no name or inode changed, the reader must report no change, and "Н" stays in the
    // journal.
    QVERIFY(!reader.readAgain({path("R")}));
    QCOMPARE(surnamesOf(reader.journal()), (QStringList{"В", "Д", "Н", "Ю"}));
    // readAll on the same reader must not reuse what was kept from earlier readings; that is how
    // "Э" finally shows.
    QVERIFY(reader.readAll({{path("R")}, {}}));
    QCOMPARE(surnamesOf(reader.journal()), (QStringList{"В", "Д", "Э", "Ю"}));
    QCOMPARE(reader.journal().filesLooked, 4);
}

// The window watches a folder from the time it was listed on: what the reader
// gives is the folder's time as its listing began, for every kind of folder.
void TestJournalLoader::listedAtIsTheTimeBeforeTheListing()
{
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    writeRecord(path("T/t.tst"), t);
    writeRecord(path("R/s/a.tst"), resultRecord(QStringLiteral("А"), answersTo(t, {1}, {true})));
    // Makes the folder for text reports exist beside R, so that it too is among the folders whose
    // times are checked.
    QVERIFY(QDir().mkpath(path("Otchety")));
    // Each folder its own time, long before anything written here.
    const QStringList folders{QStringLiteral("T"), QStringLiteral("R"), QStringLiteral("R/s"), QStringLiteral("Otchety")};
    // Nanoseconds, one second apart by position in the list: R/s has index 2 and gets 1700000002
    // seconds. Distinct values show up a time given to the wrong folder.
    const auto timeOf = [&](const QString &folder) { return (1700000000LL + folders.indexOf(folder)) * 1000000000; };
    // The times are set only after all files are in place, since adding an entry to a folder
    // changes the folder's time.
    for (const QString &folder : folders)
        setChangeTime(path(folder), timeOf(folder));
    JournalReader reader;
    QVERIFY(reader.readAll({{path("R")}, {path("T")}}));
    QHash<QString, std::int64_t> listed = reader.listedAt();
    // The default of -2 matches none of the times set above, so a folder absent from the result
    // fails the comparison.
    for (const QString &folder : folders)
        QCOMPARE(listed.value(path(folder), -2), timeOf(folder));

    // Listed again, a folder gives its new time; one not listed keeps the one before.
    writeRecord(path("R/s/b.tst"), resultRecord(QStringLiteral("Б"), answersTo(t, {1}, {true})));
    const std::int64_t now = folderChangeTime(path("R/s"));
    // Guards the check below: were the two times equal, a reader that never updated its value
    // would pass.
    QVERIFY(now != listed.value(path("R/s")));
    QVERIFY(reader.readAgain({path("R/s")}));
    listed = reader.listedAt();
    QCOMPARE(listed.value(path("R/s")), now);
    // R was not listed this time. Moving its time forward would hide changes made in it since its
    // last listing.
    QCOMPARE(listed.value(path("R")), timeOf(QStringLiteral("R")));
}

void TestJournalLoader::readAgainTellsWhetherTheJournalChanged_data()
{
    QTest::addColumn<QString>("change");
    // One value serves two checks: what readAgain returns, and whether the visible journal differs
    // from the one before.
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("asWholeReading"); // the journal then is the one a whole reading gives
    QTest::newRow("nothing") << "nothing" << false << true;
    QTest::newRow("checkpoint written") << "checkpoint written" << false << true;
    QTest::newRow("checkpoint renewed") << "checkpoint renewed" << false << true;
    QTest::newRow("checkpoint removed") << "checkpoint removed" << false << true;
    QTest::newRow("temporary file came and went") << "temporary file came and went" << false << true;
    // Caught between its first byte and its new name: left for the next reading,
    // and a reading of the whole shows nothing of it either.
    QTest::newRow("temporary file being written") << "temporary file being written" << false << true;
    QTest::newRow("result written") << "result written" << true << true;
    QTest::newRow("result removed") << "result removed" << true << true;
    QTest::newRow("file with no result written") << "file with no result written" << true << true;
    QTest::newRow("unfinished write left behind") << "unfinished write left behind" << true << true;
    // Cut short for good: a leftover, shown nowhere.
    QTest::newRow("broken write left behind") << "broken write left behind" << false << true;
    QTest::newRow("hidden file written") << "hidden file written" << true << true;
    QTest::newRow("subfolder made") << "subfolder made" << true << true;
    QTest::newRow("subfolder removed") << "subfolder removed" << true << true;
    QTest::newRow("folder taken out") << "folder taken out" << true << true;
}

void TestJournalLoader::readAgainTellsWhetherTheJournalChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, shown);
    QFETCH(bool, asWholeReading);
    // A writer killed long ago left its temporary file: its time of change is old.
    const auto leftBehind = [](const QString &file) {
        // The reader tells an abandoned temporary file from one still being written by its age, so
        // the time is set two minutes back instead of waiting. ReadWrite opens the file without
        // emptying it, which WriteOnly would do.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120), QFileDevice::FileModificationTime));
    };
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    auto result = [&](const QString &fam) { return resultRecord(fam, answersTo(t, {1}, {true})); };
    writeRecord(path("R/a.tst"), result(QStringLiteral("А")));
    writeFile(path("R/Петров.chk"), "попытка");
    writeRecord(path("R/s1/b.tst"), result(QStringLiteral("Б")));
    JournalReader reader;
    QVERIFY(reader.readAll({{path("R")}, {}}));
    const QStringList before = journalView(reader.journal(), reader.folders());

    if (change == "checkpoint written") {
        writeFile(path("R/Сидоров.chk"), "попытка");
    } else if (change == "checkpoint renewed") {
        // Imitates a checkpoint saved through a temporary file. The old one is removed first
        // because QFile::rename does not overwrite.
        writeFile(path("R/.lab-Cp01aa"), "ответ дан");
        QVERIFY(QFile::remove(path("R/Петров.chk")));
        QVERIFY(QFile::rename(path("R/.lab-Cp01aa"), path("R/Петров.chk")));
    } else if (change == "checkpoint removed") {
        QVERIFY(QFile::remove(path("R/Петров.chk")));
    } else if (change == "temporary file came and went") {
        writeRecord(path("R/.lab-Tm01aa"), result(QStringLiteral("В")));
        QVERIFY(QFile::remove(path("R/.lab-Tm01aa")));
    } else if (change == "result written") {
        writeRecord(path("R/c.tst"), result(QStringLiteral("В")));
    } else if (change == "result removed") {
        QVERIFY(QFile::remove(path("R/a.tst")));
    } else if (change == "file with no result written") {
        writeFile(path("R/отчёт.txt"), "не результат");
    } else if (change == "temporary file being written") {
        // The same 600 bytes as in the "broken write" row, but with a fresh time: the content is
        // alike and only the age differs.
        writeFile(path("R/.lab-Wg01aa"), bytesOf(result(QStringLiteral("В"))).left(600));
    } else if (change == "unfinished write left behind") {
        writeRecord(path("R/.lab-Lf01aa"), result(QStringLiteral("В")));
        leftBehind(path("R/.lab-Lf01aa"));
    } else if (change == "broken write left behind") {
        writeFile(path("R/.lab-Lf02aa"), bytesOf(result(QStringLiteral("В"))).left(600));
        leftBehind(path("R/.lab-Lf02aa"));
    } else if (change == "hidden file written") {
        writeFile(path("R/.заметки"), "не результат");
    } else if (change == "subfolder made") {
        QVERIFY(QDir().mkpath(path("R/s2")));
    } else if (change == "subfolder removed") {
        QVERIFY(QDir(path("R/s1")).removeRecursively());
    } else if (change == "folder taken out") {
        QVERIFY(QDir(path("R")).removeRecursively());
    } else {
        // A row whose name matches no branch fails here instead of passing as a case where nothing
        // happened.
        QCOMPARE(change, QStringLiteral("nothing"));
    }
    QCOMPARE(reader.readAgain({path("R")}), shown);
    const QStringList after = journalView(reader.journal(), reader.folders());
    // The returned value must agree with what can be seen: reporting no change while the view
    // differs would leave a stale journal on show, and the reverse would cause needless refreshes.
    QCOMPARE(after != before, shown);
    // Whatever was read again, the journal is the one a whole reading gives.
    JournalReader whole;
    whole.readAll({{path("R")}, {}});
    QCOMPARE(after == journalView(whole.journal(), whole.folders()), asWholeReading);
    if (change == "temporary file being written") { // left behind after all: a later reading takes it, as nothing
        leftBehind(path("R/.lab-Wg01aa"));
        QVERIFY(!reader.readAgain({path("R")}));
        QCOMPARE(journalView(reader.journal(), reader.folders()), journalView(whole.journal(), whole.folders()));
    }
}

void TestJournalLoader::journalOrder()
{
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    const QDateTime morning(QDate(2024, 3, 5), QTime(9, 0));
    const QDateTime evening(QDate(2024, 3, 5), QTime(18, 0));
    // One second before midnight: the latest time of day but the earliest date, so sorting by time
    // of day alone would put it last.
    const QDateTime before(QDate(2024, 3, 4), QTime(23, 59, 59));
    writeRecord(path("R/1.tst"), resultRecord(QStringLiteral("Яковлев"), answersTo(t, {1}, {true}), morning));
    // Same minute as "Яковлев", so the surname decides, without regard to case. By character code
    // the capital "Я" comes before the small "а", and the two would change places.
    writeRecord(path("R/2.tst"), resultRecord(QStringLiteral("андреев"), answersTo(t, {2}, {true}), morning));
    writeRecord(path("R/3.tst"), resultRecord(QStringLiteral("Борисов"), answersTo(t, {3}, {true}), evening));
    writeRecord(path("R/4.tst"), resultRecord(QStringLiteral("Цой"), answersTo(t, {1}, {false}), before));
    const Journal j = loadJournal({{path("R")}, {}});
    QStringList order;
    // Collected without sorting, unlike surnamesOf, because the order itself is under test.
    for (const Attempt &a : j.attempts)
        order.append(a.fam);
    QCOMPARE(order, (QStringList{"Цой", "андреев", "Яковлев", "Борисов"}));
}

void TestJournalLoader::foldersThatCameOrWentReadAsAWhole_data()
{
    QTest::addColumn<QString>("missing"); // at the first reading
    QTest::addColumn<QString>("change");
    QTest::newRow("a test added") << "" << "test added";
    QTest::newRow("the tests' folder made") << "T" << "test added";
    QTest::newRow("the tests' folder removed") << "" << "T removed";
    QTest::newRow("the results folder made") << "R" << "result added";
    QTest::newRow("the results folder removed") << "" << "R removed";
}

// A folder of the tests or the results that changed, came or went is read
// again to the journal a whole reading gives; one not there is among the
// folders to watch, for its coming.
void TestJournalLoader::foldersThatCameOrWentReadAsAWhole()
{
    QFETCH(QString, missing);
    QFETCH(QString, change);
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    auto result = [&](const QString &fam) { return resultRecord(fam, answersTo(t, {1}, {true})); };
    writeRecord(path("T/t.tst"), t);
    writeRecord(path("R/a.tst"), result(QStringLiteral("А")));
    // The folder is written and then removed, so each row starts from the same files less the
    // missing folder.
    if (!missing.isEmpty())
        QVERIFY(QDir(path(missing)).removeRecursively());
    const Sources sources{{path("R")}, {path("T")}};
    JournalReader reader;
    QVERIFY(reader.readAll(sources));
    if (!missing.isEmpty())
        QVERIFY(reader.folders().contains(path(missing)));

    QString changed;
    if (change == "test added") {
        // The third argument makes the test differ in more than its name; as mixedFolder shows,
        // tests that differ by name alone merge into one entry.
        writeRecord(path("T/u.tst"), testRecord(QStringLiteral("У"), 3, {2, 2, 2}));
        changed = path("T");
    } else if (change == "result added") {
        writeRecord(path("R/b.tst"), result(QStringLiteral("Б")));
        changed = path("R");
    } else {
        // The first letter of the change is the folder's name: "T removed" gives T.
        changed = path(change.left(1));
        QVERIFY(QDir(changed).removeRecursively());
    }
    QVERIFY(reader.readAgain({changed}));
    QVERIFY(reader.folders().contains(changed)); // there or not, watched

    JournalReader whole;
    QVERIFY(whole.readAll(sources));
    const Journal read = reader.journal();
    const Journal expected = whole.journal();
    QCOMPARE(journalView(read, reader.folders()), journalView(expected, whole.folders()));
    // journalView says nothing of the tests, so the catalog is compared separately, by its size.
    QCOMPARE(read.catalog.size(), expected.catalog.size());
    // Gives 2 for the test added, 1 where T was only just made and 0 where it was removed, as
    // listing a folder that does not exist yields nothing.
    QCOMPARE(read.catalog.size(), QDir(path("T")).entryList(QDir::Files).size()); // every test there
}

void TestJournalLoader::progressAndStop()
{
    const TTest t = testRecord(QStringLiteral("Т"), 3);
    // The distinct surnames keep the 200 records from counting as copies of one another.
    for (int i = 0; i < 200; ++i)
        writeRecord(path(QStringLiteral("R/%1.tst").arg(i, 3, 10, QLatin1Char('0'))),
                    resultRecord(QStringLiteral("У%1").arg(i), answersTo(t, {1}, {true})));
    writeRecord(path("T/t.tst"), t);

    QList<QPair<int, int>> seen;
    const Journal whole = loadJournal({{path("R")}, {path("T")}}, [&](int done, int total) {
        seen.append({done, total});
        return true;
    });
    QCOMPARE(whole.attempts.size(), 200);
    QVERIFY(seen.size() >= 3);
    // The total covers both sides: 200 results and 1 test. The last call must report everything
    // done.
    QCOMPARE(seen.last(), qMakePair(201, 201));
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY(seen[i].first > seen[i - 1].first);

    int calls = 0;
    // The first call returns true and the second false, so calls must stay at 2: once told to
    // stop, the loader may not report again.
    const Journal stopped = loadJournal({{path("R")}, {path("T")}}, [&](int, int) { return ++calls < 2; });
    QCOMPARE(calls, 2);
    QVERIFY(stopped.attempts.size() < 200);
}

void TestJournalLoader::missingFolders()
{
    QDir().mkpath(path("R"));
    const Journal j = loadJournal({{path("R"), path("stick")}, {path("nowhere")}});
    // The missing folders of tests and of results share one list in path order, so "nowhere"
    // precedes "stick" though it was given second.
    QCOMPARE(j.missingFolders, (QStringList{path("nowhere"), path("stick")}));
    QCOMPARE(j.filesLooked, 0);
}

// Supplies a main() with a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestJournalLoader)
#include "tst_journal_loader.moc"
