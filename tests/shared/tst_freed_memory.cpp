// With the programs' allocator setting, a big block goes back to the system
// as soon as it is freed, whichever thread allocated it: an enlarged picture
// decoded on a pool thread leaves no memory behind once its window is closed.
// Built without the sanitizers, whose allocator holds freed blocks back.
#include "FreedMemory.h"

#include <QFile>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// An enlarged picture on a 1920 x 1080 screen is 5.4 MB.
constexpr size_t Block = 6 * 1024 * 1024;

// The resident memory that is no file's (heap, stacks), in kilobytes.
qint64 anonymousKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void *touchedBlock()
{
    void *block = std::malloc(Block);
    if (block)
        std::memset(block, 1, Block);
    return block;
}

} // namespace

class TestFreedMemory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bigBlocksGoBack_data();
    void bigBlocksGoBack();
};

void TestFreedMemory::initTestCase()
{
    QVERIFY(anonymousKb() > 0);
    returnBigBlocksWhenFreed();
    // A big block freed, which without the setting would raise the
    // allocator's bounds to its size, as the first enlarged picture does.
    void *first = touchedBlock();
    QVERIFY(first);
    std::free(first);
}

void TestFreedMemory::bigBlocksGoBack_data()
{
    QTest::addColumn<bool>("freedByMainThread");
    QTest::newRow("freed by the thread that allocated it") << false;
    QTest::newRow("allocated by a thread, freed by the main one") << true;
}

void TestFreedMemory::bigBlocksGoBack()
{
    QFETCH(bool, freedByMainThread);
    const qint64 before = anonymousKb();
    for (int i = 0; i < 3; ++i) {
        void *block = nullptr;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            block = touchedBlock();
            if (!freedByMainThread) {
                std::free(block);
                block = nullptr;
            }
        }));
        thread->start();
        QVERIFY(thread->wait());
        QVERIFY(block || !freedByMainThread);
        std::free(block);
    }
    // A few pages of a thread's own are no matter; a block kept would be.
    const qint64 kept = anonymousKb() - before;
    QVERIFY2(kept < qint64(Block / 1024 / 4), qPrintable(QStringLiteral("%1 KB kept").arg(kept)));
}

QTEST_GUILESS_MAIN(TestFreedMemory)
#include "tst_freed_memory.moc"
