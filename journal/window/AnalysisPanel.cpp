/*
 * Shows one test's questions as a table, a line of summary figures and a chart, all made from a
 * single run of analyseTest. setAttempts stores the journal and the attempts, refills the list of
 * tests with its signals blocked, then calls ComboTestChange itself. A later choice in the list
 * reaches the same ComboTestChange by signal. The list's items carry catalog indices, good only
 * for the journal last set; the chosen test's key is what survives a new reading.
 */
#include "AnalysisPanel.h"

#include "AttemptText.h"
#include "ChartBox.h"
#include "JournalGraphics.h"
#include "QuestionModel.h"
#include "QuestionStats.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace journal;

namespace {

// A figure that could not be computed reads as a dash, so it is not mistaken for zero.
QString optionalText(const std::optional<double> &value, int decimals)
{
    return value ? decimalText(*value, decimals) : QStringLiteral("—");
}

// A bar is marked when its question has at least one remark. The bars are plain values with no tie
// to the figures, so a chart builder can keep them.
QList<JournalGraphics::FacilityBar> facilityBars(const TestFigures &figures)
{
    QList<JournalGraphics::FacilityBar> bars;
    bars.reserve(figures.questions.size());
    for (const QuestionFigures &q : figures.questions)
        bars.append({q.number, q.facility, !q.flags.isEmpty()});
    return bars;
}

// The three figures go into one arg call, which fills %2 to %4 in a single pass. When KR-20 has no
// value, the note on it takes its place in the sentence.
QString summaryText(const TestFigures &f)
{
    if (f.attempts == 0)
        return QStringLiteral("Попыток этого теста среди показанных в журнале нет.");
    QString text = QStringLiteral("Попыток: %1. Процент: средний %2, медиана %3, стандартное отклонение %4.")
                       .arg(f.attempts)
                       .arg(optionalText(f.mean, 2), optionalText(f.median, 2), optionalText(f.sd, 2));
    text += QLatin1Char(' ');
    text += f.kr20 ? QStringLiteral("Надёжность KR-20: %1.").arg(decimalText(*f.kr20, 2)) : f.kr20Note;
    if (!f.judgeNote.isEmpty())
        text += QLatin1Char(' ') + f.judgeNote;
    return text;
}

} // namespace

AnalysisPanel::AnalysisPanel(QWidget *parent) : QWidget(parent)
{
    ComboTest = new QComboBox(this);
    ComboTest->setObjectName(QStringLiteral("ComboTest"));
    ComboTest->setMinimumContentsLength(30);
    // Connected while the list is empty. The first item added would select itself and run
    // ComboTestChange, which needs the model, the label and the chart box made below, so no tests
    // may be added in this constructor.
    connect(ComboTest, &QComboBox::currentIndexChanged, this, &AnalysisPanel::ComboTestChange);

    Model = new QuestionModel(this);
    TableQuestions = new QTableView(this);
    TableQuestions->setObjectName(QStringLiteral("TableQuestions"));
    TableQuestions->setModel(Model);
    TableQuestions->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableQuestions->verticalHeader()->hide();
    // At most 80 rows: the question and the remarks wrap at word ends, each row
    // as high as its text, and every other column is as wide as its header or figures.
    TableQuestions->setWordWrap(true);
    TableQuestions->setTextElideMode(Qt::ElideNone);
    QHeaderView *header = TableQuestions->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // These two calls follow the one for all columns, which would otherwise overwrite them, and
    // follow setModel, since a section exists only once the model has given its column.
    header->setSectionResizeMode(QuestionModel::Text, QHeaderView::Stretch);
    header->setSectionResizeMode(QuestionModel::Flags, QHeaderView::Stretch);
    TableQuestions->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    LabelSummary->setWordWrap(true);
    BoxFacility = new ChartBox(QStringLiteral("Лёгкость вопросов.png"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Тест:"), this));
    top->addWidget(ComboTest, 1);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(TableQuestions);
    splitter->addWidget(BoxFacility);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LabelSummary);
    layout->addWidget(splitter, 1);
}

void AnalysisPanel::setAttempts(const Journal *journal, const QList<int> &attempts)
{
    m_journal = journal;
    m_attempts = attempts;
    fillTests();
    ComboTestChange();
}

// The tests of the catalog, each with its count of attempts shown.
void AnalysisPanel::fillTests()
{
    // The journal must be set by now: unlike ComboTestChange, this method does not check for null.
    // An attempt with a negative test index counts for no test.
    QList<int> counts(m_journal->catalog.size(), 0);
    for (const int i : std::as_const(m_attempts)) {
        const int t = m_journal->attempts.at(i).test();
        if (t >= 0)
            ++counts[t];
    }
    // Without the blocker the first item added would select itself and run ComboTestChange, which
    // would overwrite m_testKey with the first test's key before the loop could look for the one
    // chosen earlier.
    const QSignalBlocker quiet(ComboTest);
    ComboTest->clear();
    int keep = -1, busiest = -1;
    for (int t = 0; t < m_journal->catalog.size(); ++t) {
        const Test &test = m_journal->catalog.at(t);
        ComboTest->addItem(QStringLiteral("%1 (попыток: %2)").arg(test.name).arg(counts[t]), t);
        if (test.key == m_testKey)
            keep = t;
        // Only a greater count replaces the busiest, so the earlier test wins a tie: counts 2, 5,
        // 5 give index 1, and all zeros give index 0.
        if (busiest < 0 || counts[t] > counts[busiest])
            busiest = t;
    }
    // The test chosen before stays chosen even with no attempts left in the filter; otherwise the
    // busiest is taken. With an empty catalog both are -1 and nothing is selected.
    ComboTest->setCurrentIndex(keep >= 0 ? keep : busiest);
}

int AnalysisPanel::currentTest() const
{
    return ComboTest->currentIndex() >= 0 ? ComboTest->currentData().toInt() : -1;
}

void AnalysisPanel::selectTest(int test)
{
    // The change of index brings the panel up to date through ComboTestChange. A test that is not
    // in the list gives -1 and clears the choice.
    ComboTest->setCurrentIndex(ComboTest->findData(test));
}

void AnalysisPanel::ComboTestChange()
{
    const int t = currentTest();
    // Reached with no journal set, an empty catalog or a cleared choice. m_testKey is left as it
    // was, so the test is found again when a later reading brings it back.
    if (!m_journal || t < 0) {
        Model->setFigures(nullptr, {});
        LabelSummary->setText(QStringLiteral("Тестов не найдено: добавьте папку с тестами."));
        BoxFacility->setBuilder({});
        return;
    }
    const Test &test = m_journal->catalog.at(t);
    m_testKey = test.key;
    const TestFigures figures = analyseTest(*m_journal, t, m_attempts);
    Model->setFigures(&test, figures);
    LabelSummary->setText(summaryText(figures));
    // The bars and the name are captured by value: the box keeps the builder and calls it again
    // when the chart is saved, after these figures are gone.
    BoxFacility->setBuilder([bars = facilityBars(figures), name = test.name](JournalGraphics &g) {
        return g.facility(bars, name);
    });
}
