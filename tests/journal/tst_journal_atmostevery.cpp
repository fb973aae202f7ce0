// An action asked for often runs at once the first time, then once an
// interval with every request of that interval together.
#include "AtMostEvery.h"

#include <QSignalSpy>
#include <QTest>

class TestAtMostEvery : public QObject {
    Q_OBJECT
private slots:
    void requestsWithinTheIntervalRunOnce();
    void anIntervalOfNothingRunsEachRequest();
};

void TestAtMostEvery::requestsWithinTheIntervalRunOnce()
{
    int runs = 0;
    AtMostEvery look(60 * 60 * 1000, [&] { ++runs; });
    look.request();
    QCOMPARE(runs, 1); // nothing ran before: at once
    QVERIFY(!look.isWaiting());
    look.request();
    look.request();
    QCOMPARE(runs, 1);
    QVERIFY(look.isWaiting()); // for the hour to pass
    look.runNow();
    QCOMPARE(runs, 2); // both requests in one run
    QVERIFY(!look.isWaiting());
    look.request();
    QCOMPARE(runs, 2);
}

void TestAtMostEvery::anIntervalOfNothingRunsEachRequest()
{
    int runs = 0;
    AtMostEvery look(0, [&] { ++runs; });
    for (int i = 1; i <= 3; ++i) {
        look.request();
        QCOMPARE(runs, i);
        QVERIFY(!look.isWaiting());
    }
}

QTEST_GUILESS_MAIN(TestAtMostEvery)
#include "tst_journal_atmostevery.moc"
