/*
 * Counts the attempts by percentage and by mark, and gives each count to a chart box of its own;
 * every call of setAttempts replaces both charts.
 */
#include "ChartsPanel.h"

#include "ChartBox.h"
#include "JournalGraphics.h"
#include "Summary.h"

#include <QHBoxLayout>

ChartsPanel::ChartsPanel(QWidget *parent) : QWidget(parent)
{
    BoxDistribution = new ChartBox(QStringLiteral("Распределение процентов.png"), this);
    BoxMarks = new ChartBox(QStringLiteral("Оценки.png"), this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(BoxDistribution, 3);
    layout->addWidget(BoxMarks, 2);
}

void ChartsPanel::setAttempts(const journal::Journal &journal, const QList<int> &attempts,
                              const journal::Grades &grades)
{
    const auto bins = journal::percentBins(journal, attempts);
    const auto marks = journal::markCounts(journal, attempts, grades);
    // Both builders hold copies of their counts, because the boxes call them again when a chart is
    // saved, long after this method has returned.
    BoxDistribution->setBuilder([bins](JournalGraphics &g) { return g.distribution(bins); });
    BoxMarks->setBuilder([marks](JournalGraphics &g) { return g.marks(marks); });
}
