// The rows the journal shows: which attempts a choice of test, dates and
// search lets through, their order by each column either way, and how the
// table's current row and row count follow a change of that choice.
#include "JournalFilter.h"
#include "JournalModel.h"
#include "RowOrder.h"
#include "SortKeys.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

using namespace journal;
using By = RowChoice::SortBy;

namespace {

Attempt attempt(const QString &fam, const QString &name, int day, double percent, QList<int> fits, int chosen = -1)
{
    Attempt a;
    a.fam = fam;
    a.name = name;
    a.otch = QStringLiteral("Петрович");
    a.date = QDate(2024, 3, day);
    a.dataTest = 45350 + day;
    a.percent = percent;
    a.storedProcent = percent;
    a.answers = {{1, 1, percent > 0}};
    a.fits = std::move(fits);
    a.chosen = chosen;
    a.fileName = fam + QStringLiteral(".tst");
    return a;
}

// Six attempts in the journal's order; two tests, "Химия" (0) and "Алгебра" (1),
// so that the test column sorts by name, not by the catalog's order.
Journal sample()
{
    Journal j;
    TTest chemistry = zeroRecord<TTest>();
    chemistry.NameTest.assign(QStringLiteral("Химия"));
    TTest algebra = zeroRecord<TTest>();
    algebra.NameTest.assign(QStringLiteral("Алгебра"));
    algebra.VsegoVopros = 1; // another test's content: the catalog keeps identical tests as one
    j.catalog.add(QStringLiteral("/t/chem.tst"), std::make_shared<const TTest>(chemistry));
    j.catalog.add(QStringLiteral("/t/alg.tst"), std::make_shared<const TTest>(algebra));
    j.catalog.finish();
    j.attempts = {
        attempt(QStringLiteral("Орлов"), QStringLiteral("Иван"), 1, 50, {0}),        // 0
        attempt(QStringLiteral("арбузов"), QStringLiteral("Пётр"), 2, 100, {1}),     // 1
        attempt(QStringLiteral("Орлов"), QStringLiteral("Антон"), 3, 50, {1}),       // 2
        attempt(QStringLiteral("Белов"), QStringLiteral("Иван"), 4, 0, {}),          // 3
        attempt(QStringLiteral("Ёжиков"), QStringLiteral("Олег"), 5, 75, {0, 1}),    // 4
        attempt(QStringLiteral("Белов"), QStringLiteral("Иван"), 6, 50, {0, 1}, 0), // 5
    };
    return j;
}

RowChoice sortedBy(By by, bool descending)
{
    RowChoice c;
    c.sortBy = by;
    c.descending = descending;
    return c;
}

} // namespace

class TestJournalFilter : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void viewFollowsTheChoice();
    void pickedTestMovesTheRow();
};

void TestJournalFilter::rows_data()
{
    QTest::addColumn<RowChoice>("choice");
    QTest::addColumn<QList<int>>("expected");

    // Equal values keep the journal's order, whichever way the sort goes.
    QTest::newRow("journal's order") << RowChoice{} << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("surname, case not regarded") << sortedBy(By::Fam, false) << QList<int>{1, 3, 5, 0, 2, 4};
    QTest::newRow("surname, descending") << sortedBy(By::Fam, true) << QList<int>{4, 0, 2, 3, 5, 1};
    QTest::newRow("percent") << sortedBy(By::Percent, false) << QList<int>{3, 0, 2, 5, 4, 1};
    QTest::newRow("percent, descending") << sortedBy(By::Percent, true) << QList<int>{1, 4, 0, 2, 5, 3};
    // No test first, then by the tests' names (Алгебра before Химия); an
    // ambiguous attempt without a pick counts as no test.
    QTest::newRow("test") << sortedBy(By::Test, false) << QList<int>{3, 4, 1, 2, 0, 5};
    QTest::newRow("note") << sortedBy(By::Note, false) << QList<int>{0, 1, 2, 3, 5, 4};

    RowChoice chemistry;
    chemistry.test = 0;
    QTest::newRow("one test, the pick counted") << chemistry << QList<int>{0, 5};
    RowChoice none;
    none.test = RowChoice::NoTest;
    QTest::newRow("no test") << none << QList<int>{3};
    RowChoice unresolved;
    unresolved.test = RowChoice::Unresolved;
    QTest::newRow("not picked among several") << unresolved << QList<int>{4};
    RowChoice dates;
    dates.from = QDate(2024, 3, 2);
    dates.to = QDate(2024, 3, 4);
    QTest::newRow("dates, both ends counted") << dates << QList<int>{1, 2, 3};
    RowChoice words;
    words.words = searchWords(QStringLiteral("  ОРЛ  ив "));
    QTest::newRow("every word in a name") << words << QList<int>{0};
    RowChoice all = sortedBy(By::Fam, true);
    all.words = searchWords(QStringLiteral("иван"));
    all.from = QDate(2024, 3, 4);
    QTest::newRow("search, dates and sort at once") << all << QList<int>{3, 5};
}

void TestJournalFilter::rows()
{
    QFETCH(RowChoice, choice);
    QFETCH(QList<int>, expected);
    const Journal j = sample();
    QCOMPARE(shownRows(j, sortKeys(j), choice), expected);
}

void TestJournalFilter::viewFollowsTheChoice()
{
    JournalModel model;
    model.setJournal(sample());
    JournalFilter filter(&model);
    QTableView view;
    view.setModel(&filter);
    view.setSortingEnabled(true);
    view.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view.show();
    const auto currentAttempt = [&] {
        const QModelIndex current = view.currentIndex();
        return current.isValid() ? filter.mapToSource(current).row() : -1;
    };

    view.setCurrentIndex(filter.index(2, JournalModel::Fam));
    QCOMPARE(currentAttempt(), 2);
    view.sortByColumn(JournalModel::Fam, Qt::DescendingOrder);
    QCOMPARE(filter.shownAttempts(), (QList<int>{4, 0, 2, 3, 5, 1}));
    QCOMPARE(currentAttempt(), 2); // the current row moved with its attempt
    QCOMPARE(view.currentIndex().row(), 2);

    filter.setSearch(QStringLiteral("орлов"));
    QCOMPARE(filter.rowCount(), 2);
    QCOMPARE(view.verticalHeader()->count(), 2);
    QCOMPARE(currentAttempt(), 2);
    QCOMPARE(filter.index(1, JournalModel::Name).data().toString(), QStringLiteral("Антон"));

    filter.setTest(0); // Орлов Антон's test is Алгебра: he goes, and the current row with him
    QCOMPARE(filter.shownAttempts(), QList<int>{0});
    QCOMPARE(view.verticalHeader()->count(), 1);
    QCOMPARE(currentAttempt(), -1);

    filter.setTest(JournalFilter::AllTests);
    filter.setSearch(QString());
    QCOMPARE(filter.rowCount(), 6);
    QCOMPARE(view.verticalHeader()->count(), 6);
    QCOMPARE(filter.index(5, JournalModel::Fam).data().toString(), QStringLiteral("арбузов"));
    QCOMPARE(filter.mapFromSource(model.index(1, JournalModel::Fam)).row(), 5);
}

void TestJournalFilter::pickedTestMovesTheRow()
{
    JournalModel model;
    model.setJournal(sample());
    JournalFilter filter(&model);
    filter.setTest(JournalFilter::Unresolved);
    QCOMPARE(filter.shownAttempts(), QList<int>{4});
    // The teacher picks a test for Ёжиков: he is no longer among the unresolved.
    QVERIFY(filter.setData(filter.index(0, JournalModel::Test), 1));
    QCOMPARE(model.attempt(4).chosen, 1);
    QCOMPARE(filter.rowCount(), 0);
    filter.setTest(1);
    QCOMPARE(filter.shownAttempts(), (QList<int>{1, 2, 4}));

    // Shown under the test picked even where nothing was shown before.
    filter.setTest(JournalFilter::Unresolved);
    QCOMPARE(filter.rowCount(), 0);
    QVERIFY(model.chooseTest(4, -1)); // the pick taken back
    QCOMPARE(filter.shownAttempts(), QList<int>{4});
    filter.setSearch(QStringLiteral("белов"));
    filter.setTest(0);
    QCOMPARE(filter.shownAttempts(), QList<int>{5});
    QVERIFY(model.chooseTest(5, 1));
    QCOMPARE(filter.rowCount(), 0);
    QVERIFY(model.chooseTest(5, 0));
    QCOMPARE(filter.shownAttempts(), QList<int>{5});
}

QTEST_MAIN(TestJournalFilter)
#include "tst_journal_filter.moc"
