#include "Loader.h"

#include "BeyondRules.h"

#include "FileHead.h"
#include "Matching.h"
#include "ResultRecord.h"
#include "SharedAccounts.h"
#include "TestRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace journal {
namespace {

constexpr int ProgressStep = 64;
constexpr std::size_t Chunk = 64;          // files a thread takes at a time
constexpr std::size_t FilesPerThread = 1024; // fewer files are read by one thread
constexpr unsigned MostThreads = 4;

bool isTestFileName(const QString &path)
{
    return path.endsWith(QStringLiteral(".tst"), Qt::CaseInsensitive);
}

// Tells the caller how far the reading is, at most every ProgressStep files
// and once at the end.
class Reporter {
public:
    Reporter(const Progress &progress, int total) : m_progress(progress), m_total(total) {}

    // False once the caller asked to stop.
    bool reached(int done)
    {
        if (!m_progress || done <= m_reported || (done - m_reported < ProgressStep && done != m_total))
            return true;
        m_reported = done;
        return m_progress(done, m_total);
    }

private:
    const Progress &m_progress;
    int m_total;
    int m_reported = 0;
};

// One file of a results folder to read: small, since a school has a hundred
// thousand of them; its name stays in the listing.
struct Item {
    int listing;
    int index;       // in the listing's files, or in its unfinished ones
    bool unfinished; // the hidden temporary file of an unfinished write
};

// Reads files of the listings, each thread its own chunks; a folder stays
// open while its files are read, so each file is opened by its name alone.
class ResultFiles {
public:
    // Each file's attempt is written straight into its place in `places`, one
    // list for each listing, as long as the listing's files: no attempt is
    // moved from list to list on its way.
    ResultFiles(const QList<ResultFolderListing> &listings, const TestCatalog &catalog, QList<QList<Attempt> *> places)
        : m_listings(listings), m_catalog(catalog)
    {
        for (int l = 0; l < listings.size(); ++l) {
            Attempt *place = places.at(l)->data();
            const ResultFolderListing &listing = listings.at(l);
            for (int k = 0; k < listing.files.size(); ++k) {
                m_items.push_back({l, k, false});
                m_places.push_back(place++);
            }
            for (int k = 0; k < listing.unfinished.size(); ++k) {
                m_items.push_back({l, k, true});
                m_places.push_back(place++);
            }
        }
        m_isResult.resize(m_items.size(), false);
    }

    std::size_t size() const { return m_items.size(); }
    const QString &name(std::size_t i) const
    {
        const Item &item = m_items[i];
        const ResultFolderListing &listing = m_listings.at(item.listing);
        return (item.unfinished ? listing.unfinished : listing.files).at(item.index);
    }
    bool isResult(std::size_t i) const { return m_isResult[i]; }
    bool isUnfinished(std::size_t i) const { return m_items[i].unfinished; }
    // Why the file holds no result; the reasons are few, so they are kept apart.
    QString takeReason(std::size_t i) { return m_reasons.take(i); }

    // Reads chunks until none is left or stop is set; done counts the files read.
    void work(std::atomic<std::size_t> &next, std::atomic<int> &done, const std::atomic<bool> &stop,
              const std::function<bool()> &afterChunk = {})
    {
        FileHead head;
        Folder folder;
        NameTexts names;
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t first = next.fetch_add(Chunk);
            if (first >= m_items.size())
                break;
            const std::size_t last = std::min(m_items.size(), first + Chunk);
            for (std::size_t i = first; i < last; ++i)
                readOne(i, head, folder, names);
            done.fetch_add(int(last - first));
            if (afterChunk && !afterChunk())
                break;
        }
    }

private:
    struct Folder {
        int listing = -1;
        int fd = -1;
        ~Folder() { close(); }
        void close()
        {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    };

    void readOne(std::size_t i, FileHead &head, Folder &folder, NameTexts &names)
    {
        const Item &item = m_items[i];
        const QString &dir = m_listings.at(item.listing).folder;
        const QString &name = this->name(i);
        if (folder.listing != item.listing) {
            folder.close();
            folder.listing = item.listing;
            folder.fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (folder.fd >= 0)
            readFileHeadAt(folder.fd, QFile::encodeName(name).constData(), head);
        else
            readFileHead(dir + QLatin1Char('/') + name, head);
        QString problem = head.error.isEmpty() ? resultProblem(head.bytes, head.size) : head.error;
        if (!problem.isEmpty()) {
            const std::lock_guard<std::mutex> lock(m_reasonsLock);
            m_reasons.insert(i, item.unfinished ? QStringLiteral("скрытый временный файл незаконченной записи: ") + problem
                                                : problem);
            return;
        }
        m_isResult[i] = true; // each thread its own chunks: no byte is written by two
        Attempt &a = *m_places[i];
        a = attemptFromRecord(resultFromBytes(head.bytes), QByteArray(), dir, name, &names);
        a.recordHash = qHash(QByteArrayView(head.bytes), 0);
        a.recovered = item.unfinished;
        matchAttempt(a, m_catalog);
        // Only a record that fits several tests needs a name that outlives the
        // run, for the teacher's pick; hashing every record so would cost more
        // than reading it.
        if (a.isAmbiguous())
            a.recordKey = recordKeyOf(head.bytes);
    }

    const QList<ResultFolderListing> &m_listings;
    const TestCatalog &m_catalog;
    std::vector<Item> m_items;
    std::vector<Attempt *> m_places;
    std::vector<char> m_isResult;
    QHash<std::size_t, QString> m_reasons;
    std::mutex m_reasonsLock;
};

int fileCount(const QList<ResultFolderListing> &listings)
{
    int count = 0;
    for (const ResultFolderListing &l : listings)
        count += int(l.files.size() + l.unfinished.size());
    return count;
}

// Byte for byte: two records with the same hash are compared by reading both again.
bool sameRecord(const Attempt &a, const Attempt &b)
{
    if (a.recordHash != b.recordHash)
        return false;
    FileHead x, y;
    readFileHead(a.file(), x);
    readFileHead(b.file(), y);
    return x.error.isEmpty() && y.error.isEmpty() && x.bytes == y.bytes;
}

// The names of the files the listing reads, results and unfinished writes
// alike, sorted, each with its inode.
void namesOf(const ResultFolderListing &listing, QStringList &names, QList<quint64> &inodes)
{
    if (listing.unfinished.isEmpty()) { // as nearly always: the lists are shared
        names = listing.files;
        inodes = listing.fileInodes;
        return;
    }
    names.clear();
    inodes.clear();
    names.reserve(listing.files.size() + listing.unfinished.size());
    inodes.reserve(names.capacity());
    qsizetype f = 0, u = 0;
    while (f < listing.files.size() || u < listing.unfinished.size()) {
        if (u == listing.unfinished.size()
            || (f < listing.files.size() && listing.files.at(f) < listing.unfinished.at(u))) {
            names.append(listing.files.at(f));
            inodes.append(listing.fileInodes.at(f++));
        } else {
            names.append(listing.unfinished.at(u));
            inodes.append(listing.unfinishedInodes.at(u++));
        }
    }
}

// A temporary file written this recently belongs to a write going on (a
// result or a checkpoint about to take its name): a reading prompted by its
// appearance leaves it for the next, which finds it renamed or, left behind,
// still there. Read at once, it would come and go in the journal with every
// checkpoint a student's answer renews.
constexpr qint64 WriteGoingOnMs = 10 * 1000;

bool isWriteGoingOn(const QString &path, const QDateTime &now)
{
    const QDateTime changed = QFileInfo(path).lastModified();
    return !changed.isValid() || std::abs(changed.msecsTo(now)) < WriteGoingOnMs;
}

// What a folder new to the reader keeps of its listing before its files are read.
void describe(FolderResults &r, const ResultFolderListing &listing)
{
    r.subfolders = listing.subfolders;
    r.others = listing.others;
    namesOf(listing, r.names, r.inodes);
    r.digest = listing.digest;
}

bool isWithin(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

QString cleanAbsolute(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

void sortByPath(QList<SkippedFile> &files)
{
    std::sort(files.begin(), files.end(), [](const SkippedFile &a, const SkippedFile &b) { return a.path < b.path; });
}

} // namespace

bool comesBefore(const Attempt &a, const Attempt &b)
{
    if (a.dataTest != b.dataTest)
        return a.dataTest < b.dataTest;
    for (const auto &[x, y] : {std::pair{&a.fam, &b.fam}, {&a.name, &b.name}, {&a.otch, &b.otch}}) {
        const int c = x->compare(*y, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
    }
    return a.file() < b.file();
}

bool JournalReader::readTests(const Progress &progress, int &done, int total,
                              const QList<ResultFolderListing> &listings)
{
    Reporter reporter(progress, total);
    QStringList files;
    for (const ResultFolderListing &l : listings) {
        m_testDirectories.append(l.folder);
        for (const QString &name : l.files)
            files.append(l.folder + QLatin1Char('/') + name);
    }
    std::sort(files.begin(), files.end()); // the first file of identical tests names them
    FileHead head;
    for (const QString &path : std::as_const(files)) {
        if (!reporter.reached(++done))
            return false;
        if (!isTestFileName(path))
            continue;
        readFileHead(path, head);
        if (!head.error.isEmpty()) {
            m_unusableTests.append({path, head.error});
            continue;
        }
        if (head.size == ResultFileSize)
            continue; // a results file kept among the tests
        const QString problem = testProblem(head.bytes, head.size);
        if (!problem.isEmpty())
            m_unusableTests.append({path, problem});
        else
            m_catalog.add(path, testFromBytes(head.bytes));
    }
    m_catalog.finish();
    return true;
}

bool JournalReader::readResults(const QList<ResultFolderListing> &listings, QList<FolderResults> &into,
                                const Progress &progress, int done, int total)
{
    QList<QList<Attempt> *> places;
    for (int l = 0; l < listings.size(); ++l) {
        const ResultFolderListing &listing = listings.at(l);
        into[l].attempts.resize(listing.files.size() + listing.unfinished.size());
        places.append(&into[l].attempts);
    }
    ResultFiles files(listings, m_catalog, places);
    const unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, MostThreads);
    const unsigned helpers = std::min<std::size_t>(threads, 1 + files.size() / FilesPerThread) - 1;
    std::atomic<std::size_t> next{0};
    std::atomic<int> read{0};
    std::atomic<bool> stop{false};
    Reporter reporter(progress, total);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < helpers; ++t)
        pool.emplace_back([&] { files.work(next, read, stop); });
    // This thread reads too, and alone tells the caller how far the reading is.
    files.work(next, read, stop, [&] {
        if (reporter.reached(done + read.load()))
            return true;
        stop.store(true);
        return false;
    });
    for (std::thread &t : pool)
        t.join();
    if (stop.load() || !reporter.reached(total))
        return false;

    // The places of files that held no result are closed up.
    std::size_t i = 0;
    for (int l = 0; l < listings.size(); ++l) {
        FolderResults &r = into[l];
        qsizetype kept = 0;
        for (qsizetype k = 0; k < r.attempts.size(); ++k, ++i) {
            if (files.isResult(i)) {
                if (kept != k)
                    r.attempts[kept] = std::move(r.attempts[k]);
                ++kept;
            } else if (files.isUnfinished(i)) {
                // A temporary file without a whole record is a write that died:
                // nothing of it is shown (the keeper removes its own later).
                files.takeReason(i);
                r.leftovers.append(files.name(i));
            } else {
                r.skipped.append({listings.at(l).folder + QLatin1Char('/') + files.name(i), files.takeReason(i)});
            }
        }
        r.attempts.resize(kept);
    }
    return true;
}

bool JournalReader::readAll(const Sources &sources, const Progress &progress)
{
    Sources wanted = sources; // the reader's own, when readAgain reads everything anew
    *this = JournalReader{};
    m_sources = std::move(wanted);
    const QList<ResultFolderListing> tests = listResultTrees(m_sources.testFolders, &m_missingFolders,
                                                             &m_unreadableFolders);
    const QList<ResultFolderListing> results = listResultTrees(m_sources.resultFolders, &m_missingFolders,
                                                               &m_unreadableFolders);
    m_reports.list(m_sources.resultFolders, m_unreadableFolders);
    for (const QList<ResultFolderListing> *listings : {&tests, &results}) {
        for (const ResultFolderListing &l : *listings)
            m_listedAt.insert(l.folder, l.changedAt);
    }
    std::sort(m_missingFolders.begin(), m_missingFolders.end());
    sortByPath(m_unreadableFolders);
    int testFiles = 0;
    for (const ResultFolderListing &l : tests)
        testFiles += int(l.files.size());
    const int reportFiles = m_reports.toRead();
    const int total = testFiles + reportFiles + fileCount(results);
    int done = 0;
    QList<FolderResults> read(results.size());
    for (int l = 0; l < results.size(); ++l)
        describe(read[l], results.at(l));
    if (!readTests(progress, done, total, tests))
        return false;
    Reporter reporter(progress, total);
    if (!m_reports.read([&](int count) { return reporter.reached(done + count); }))
        return false;
    done += reportFiles;
    if (!readResults(results, read, progress, done, total))
        return false; // stopped: the results are not all there, none is kept
    for (int l = 0; l < results.size(); ++l)
        m_folders.insert(results.at(l).folder, std::move(read[l]));
    return true;
}

// A folder read before is compared with its new listing name by name; only
// the names new to it (or now of another inode) are left in the listing to
// be read. A folder new to the reader is read whole.
bool JournalReader::takeListing(ResultFolderListing &&listing, QList<ResultFolderListing> &toRead)
{
    const auto known = m_folders.find(listing.folder);
    if (known == m_folders.end()) {
        describe(m_folders[listing.folder], listing);
        toRead.append(std::move(listing));
        return true;
    }
    FolderResults &r = *known;
    r.digest = listing.digest;
    bool changed = false;
    if (r.subfolders != listing.subfolders) {
        r.subfolders = std::move(listing.subfolders);
        changed = true;
    }
    if (r.others != listing.others) {
        r.others = std::move(listing.others);
        changed = true;
    }
    QStringList now;
    QList<quint64> nowInodes;
    namesOf(listing, now, nowInodes);
    if (now == r.names && nowInodes == r.inodes)
        return changed; // no file came or went: the names and the attempts stay as they are
    ResultFolderListing fresh;
    fresh.folder = listing.folder;
    const QDateTime moment = QDateTime::currentDateTimeUtc();
    // False for the temporary file of a write going on: it is not read yet.
    const auto add = [&](qsizetype j) {
        const QString &name = now.at(j);
        if (name.startsWith(QLatin1Char('.'))) { // the only hidden names read are unfinished writes
            if (isWriteGoingOn(listing.folder + QLatin1Char('/') + name, moment))
                return false;
            fresh.unfinished.append(name);
            fresh.unfinishedInodes.append(nowInodes.at(j));
        } else {
            fresh.files.append(name);
            fresh.fileInodes.append(nowInodes.at(j));
        }
        return true;
    };
    QSet<QString> gone;
    QStringList names;
    QList<quint64> inodes;
    names.reserve(now.size());
    inodes.reserve(now.size());
    qsizetype i = 0, j = 0;
    while (i < r.names.size() || j < now.size()) {
        if (j == now.size() || (i < r.names.size() && r.names.at(i) < now.at(j))) {
            gone.insert(r.names.at(i++));
            continue;
        }
        bool taken = false;
        if (i == r.names.size() || now.at(j) < r.names.at(i)) {
            taken = add(j);
        } else if (r.inodes.at(i) != nowInodes.at(j)) { // the name given to another file
            gone.insert(r.names.at(i++));
            taken = add(j);
        } else { // kept as read: the old text, shared with its attempt
            names.append(r.names.at(i));
            inodes.append(r.inodes.at(i++));
            ++j;
            continue;
        }
        if (taken) {
            names.append(now.at(j));
            inodes.append(nowInodes.at(j));
        } else { // left out of the names read: looked at again by the next reading
            r.digest = 0;
        }
        ++j;
    }
    if (gone.isEmpty() && fresh.files.isEmpty() && fresh.unfinished.isEmpty())
        return changed; // the names and the attempts stay as they are
    r.names = std::move(names);
    r.inodes = std::move(inodes);
    if (!gone.isEmpty()) {
        r.attempts.removeIf([&](const Attempt &a) { return gone.contains(a.fileName); });
        const qsizetype prefix = listing.folder.size() + 1;
        r.skipped.removeIf([&](const SkippedFile &s) { return gone.contains(s.path.mid(prefix)); });
        r.leftovers.removeIf([&](const QString &name) { return gone.contains(name); });
    }
    // A temporary file alone changes the journal only if it holds a whole
    // record: that is told once it is read.
    const bool shown = changed || !gone.isEmpty() || !fresh.files.isEmpty();
    if (!fresh.files.isEmpty() || !fresh.unfinished.isEmpty())
        toRead.append(std::move(fresh));
    return shown;
}

bool JournalReader::readAgain(const QStringList &changedFolders)
{
    QStringList folders;
    for (const QString &folder : changedFolders)
        folders.append(cleanAbsolute(folder));
    folders.removeDuplicates();
    bool changed = false;
    for (const QString &folder : std::as_const(folders)) {
        // A folder of the tests, or one named for the tests that was not there before.
        const bool testRoot = std::any_of(m_sources.testFolders.cbegin(), m_sources.testFolders.cend(),
                                          [&](const QString &t) { return cleanAbsolute(t) == folder; });
        if (m_testDirectories.contains(folder) || testRoot) {
            readAll(m_sources);
            return true;
        }
    }
    const QStringList missingBefore = m_missingFolders;
    const QList<SkippedFile> unreadableBefore = m_unreadableFolders;
    QList<ResultFolderListing> toRead; // folders new to the reader, and the new names of those read before
    QSet<QString> taken;               // a folder that changed together with the folder above it is taken once
    for (const QString &folder : std::as_const(folders)) {
        const bool known = m_folders.contains(folder);
        const bool isRoot = std::any_of(m_sources.resultFolders.cbegin(), m_sources.resultFolders.cend(),
                                        [&](const QString &r) { return cleanAbsolute(r) == folder; });
        if (!known && !isRoot)
            continue; // gone already with the folder above it, or never read
        if (known) {
            // Its entries as they were (a checkpoint renewed beside them): nothing to list or read.
            const std::uint64_t digest = m_folders.constFind(folder)->digest;
            if (digest != 0 && resultFolderDigest(folder) == digest)
                continue;
        }
        ResultFolderListing self;
        int error = 0;
        const bool there = listResultFolder(folder, self, &error);
        // Folders beneath it that are gone are forgotten with all beneath them.
        const QSet<QString> now(self.subfolders.cbegin(), self.subfolders.cend());
        const auto childOnTheWay = [&](const QString &key) {
            return folder + QLatin1Char('/') + key.mid(folder.size() + 1).section(QLatin1Char('/'), 0, 0);
        };
        for (auto it = m_folders.begin(); it != m_folders.end();) {
            const QString &key = it.key();
            const bool beneath = key != folder && isWithin(key, folder);
            if ((key == folder && !there) || (beneath && (!there || !now.contains(childOnTheWay(key))))) {
                it = m_folders.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        // The folder and those directly beneath it are told of anew below;
        // deeper ones stay unless the way to them is gone.
        m_unreadableFolders.removeIf([&](const SkippedFile &u) {
            if (u.path == folder)
                return true;
            if (!isWithin(u.path, folder))
                return false;
            const QString child = childOnTheWay(u.path);
            return child == u.path || !there || !now.contains(child);
        });
        m_missingFolders.removeAll(folder);
        if (!there) {
            if (QFileInfo(folder).isDir())
                m_unreadableFolders.append({folder, folderReadError(error)});
            else if (isRoot)
                m_missingFolders.append(folder);
            continue;
        }
        // Of its subfolders only the new ones are read, with all beneath them.
        QStringList fresh;
        for (const QString &sub : std::as_const(self.subfolders)) {
            if (!m_folders.contains(sub))
                fresh.append(sub);
        }
        QList<ResultFolderListing> listings = listResultTrees(fresh, nullptr, &m_unreadableFolders);
        listings.prepend(std::move(self));
        for (ResultFolderListing &l : listings) {
            if (taken.contains(l.folder))
                continue;
            taken.insert(l.folder);
            m_listedAt.insert(l.folder, l.changedAt);
            changed = takeListing(std::move(l), toRead) || changed;
        }
    }
    changed = m_reports.readAgain(changedFolders, m_unreadableFolders) || changed;
    std::sort(m_missingFolders.begin(), m_missingFolders.end());
    sortByPath(m_unreadableFolders);
    changed = changed || m_missingFolders != missingBefore || m_unreadableFolders != unreadableBefore;
    if (toRead.isEmpty())
        return changed;
    QList<FolderResults> read(toRead.size());
    readResults(toRead, read, {}, 0, fileCount(toRead));
    for (int l = 0; l < toRead.size(); ++l) {
        FolderResults &r = m_folders[toRead.at(l).folder];
        changed = changed || !read[l].attempts.isEmpty() || !read[l].skipped.isEmpty();
        r.attempts.append(std::move(read[l].attempts));
        r.skipped.append(std::move(read[l].skipped));
        r.leftovers.append(std::move(read[l].leftovers));
    }
    return changed;
}

QHash<QString, std::int64_t> JournalReader::listedAt() const
{
    QHash<QString, std::int64_t> times = m_reports.listedAt();
    for (const QString &folder : m_testDirectories + m_folders.keys()) {
        const std::int64_t t = m_listedAt.value(folder, -1);
        const auto also = times.constFind(folder); // results and reports in one folder: the earlier
        times.insert(folder, also == times.cend() ? t : std::min(t, *also));
    }
    return times;
}

QStringList JournalReader::folders() const
{
    QStringList all = m_testDirectories + m_folders.keys() + m_missingFolders;
    for (const QString &folder : m_reports.folders()) {
        if (!all.contains(folder))
            all.append(folder);
    }
    return all;
}

Journal JournalReader::journal(bool consume)
{
    Journal j;
    QList<TextReport> reports = m_reports.reports();
    if (consume)
        m_reports = ReportFolders{}; // freed before the attempts are gathered
    j.catalog = m_catalog;
    j.unusableTests = m_unusableTests;
    j.missingFolders = m_missingFolders;
    j.unreadableFolders = m_unreadableFolders;
    QMultiHash<std::size_t, int> byHash;
    auto add = [&](Attempt &a) {
        for (auto it = byHash.constFind(a.recordHash); it != byHash.cend() && it.key() == a.recordHash; ++it) {
            Attempt &earlier = j.attempts[it.value()];
            if (!sameRecord(earlier, a))
                continue;
            ++j.duplicates;
            // The record is shown from the first file in path order, and from a
            // final name rather than from a temporary file.
            if ((earlier.recovered && !a.recovered) || (earlier.recovered == a.recovered && a.file() < earlier.file())) {
                earlier.folder = a.folder;
                earlier.fileName = a.fileName;
                earlier.recovered = a.recovered;
            }
            return;
        }
        byHash.insert(a.recordHash, int(j.attempts.size()));
        j.attempts.append(consume ? std::move(a) : a);
    };
    if (!consume) {
        int count = 0;
        for (const FolderResults &r : std::as_const(m_folders))
            count += int(r.attempts.size());
        j.attempts.reserve(count);
    }
    // Given away, the list grows as each folder's list is freed: reserved
    // whole at first, it would stand beside all of them.
    for (FolderResults &r : m_folders) {
        for (Attempt &a : r.attempts)
            add(a);
        j.filesLooked += r.filesLooked();
        j.skipped.append(r.others);
        j.skipped.append(r.skipped);
        if (consume) { // each folder's attempts freed as soon as they are given away, with its names
            r.attempts = {};
            r.names = {};
            r.inodes = {};
        }
    }
    if (consume)
        *this = JournalReader{};
    std::sort(j.skipped.begin(), j.skipped.end(),
              [](const SkippedFile &a, const SkippedFile &b) { return a.path < b.path; });
    // The order is total (no two attempts share a file): sorted in place, no buffer.
    std::sort(j.attempts.begin(), j.attempts.end(), comesBefore);
    j.withAccount = attachAccounts(j.attempts, std::move(reports));
    markSharedAccounts(j.attempts);
    markBeyondRules(j.attempts, j.catalog);
    return j;
}

Journal loadJournal(const Sources &sources, const Progress &progress)
{
    JournalReader reader;
    reader.readAll(sources, progress);
    return reader.journal(true);
}

} // namespace journal
