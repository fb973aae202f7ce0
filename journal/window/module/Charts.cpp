/*
 * Builds the bar charts for percentages, marks and question facility. Each public function fills
 * its bar sets and category labels in step, then hands the series to barChart, which adds the
 * titles, axes and legend. Sets pass into the ownership of their series, and series and axes into
 * that of the chart, so the caller has only the returned chart to own.
 */
#include "Charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLocale>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace Charts {
namespace {

constexpr double ZeroMark = 0.03; // of the axis 0..1: a few pixels high

// With whole set, the vertical axis counts attempts and shows integers only; without it the axis
// keeps its default ticks, as facility needs for shares from 0 to 1.
QChart *barChart(const QString &title, QAbstractBarSeries *series, const QStringList &categories,
                 const QString &xTitle, const QString &yTitle, double yMax, bool whole)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    // The axis writes 0,25 as the tables do, in the program's language.
    chart->setLocale(QLocale());
    chart->setLocalizeNumbers(true);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    x->setTitleText(xTitle);
    auto *y = new QValueAxis;
    y->setRange(0, yMax);
    y->setTitleText(yTitle);
    if (whole) {
        y->setLabelFormat(QStringLiteral("%d"));
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        // A whole step of at least 1 keeps labels from repeating and their number small: a highest
        // count of 7 steps by 1, one of 37 by 4.
        y->setTickInterval(std::max(1.0, std::ceil(yMax / 10)));
    }
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // An axis can be attached to a series only after both have been added to the same chart.
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->setVisible(series->count() > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// At least 1, so that a chart with no attempts still has an axis with some height.
template <std::size_t N>
double highest(const std::array<int, N> &counts)
{
    return std::max(1, *std::max_element(counts.begin(), counts.end()));
}

} // namespace

QChart *distribution(const std::array<int, 10> &bins)
{
    auto *set = new QBarSet(QStringLiteral("Попыток"));
    QStringList categories;
    for (int i = 0; i < 10; ++i) {
        *set << bins[i];
        // The labels run 0–10, 10–20 and so on to 90–100; which bin a boundary value falls in was
        // settled by whoever counted.
        categories << QStringLiteral("%1–%2").arg(i * 10).arg(i == 9 ? 100 : i * 10 + 10);
    }
    set->setColor(QColor(0x40, 0x70, 0xB0));
    auto *series = new QBarSeries;
    series->append(set);
    QChart *chart = barChart(QStringLiteral("Распределение процентов"), series, categories, QStringLiteral("Процент"),
                             QStringLiteral("Попыток"), highest(bins), true);
    // Turned, the ten ranges keep their whole labels in a narrow window.
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal))
        axis->setLabelsAngle(-45);
    return chart;
}

// The counts stand in the order of the labels: counts[0] is for mark 2, counts[3] for mark 5.
QChart *marks(const std::array<int, 4> &counts)
{
    auto *set = new QBarSet(QStringLiteral("Попыток"));
    for (const int c : counts)
        *set << c;
    set->setColor(QColor(0x40, 0x90, 0x60));
    auto *series = new QBarSeries;
    series->append(set);
    return barChart(QStringLiteral("Оценки"), series, {"2", "3", "4", "5"}, QStringLiteral("Оценка"),
                    QStringLiteral("Попыток"), highest(counts), true);
}

QChart *facility(const QList<JournalGraphics::FacilityBar> &bars, const QString &testName)
{
    auto *plain = new QBarSet(QStringLiteral("без замечаний"));
    auto *flagged = new QBarSet(QStringLiteral("с замечаниями"));
    // A bar of height 0 is not drawn: a question nobody answered right gets a
    // low mark of its own, so that it is seen and not taken for one not posed.
    auto *none = new QBarSet(QStringLiteral("ни одного верного ответа"));
    plain->setColor(QColor(0x40, 0x70, 0xB0));
    flagged->setColor(QColor(0xD0, 0x50, 0x30));
    none->setColor(QColor(0x90, 0x10, 0x10));
    QStringList categories;
    bool anyNone = false;
    for (const JournalGraphics::FacilityBar &q : bars) {
        const double value = q.facility.value_or(0);
        *plain << (q.flagged ? 0 : value);
        *flagged << (q.flagged ? value : 0);
        // Only a known facility of 0 gets the mark; a question with no facility value shows no bar
        // at all.
        const bool zero = q.facility && *q.facility == 0;
        *none << (zero ? ZeroMark : 0);
        anyNone = anyNone || zero;
        categories << QString::number(q.number);
    }
    auto *series = new QStackedBarSeries;
    series->append(plain);
    series->append(flagged);
    if (anyNone)
        series->append(none);
    else
        delete none;
    QChart *chart = barChart(QStringLiteral("Лёгкость вопросов: %1").arg(testName), series, categories,
                             QStringLiteral("Вопрос"), QStringLiteral("Доля верных"), 1, false);
    chart->legend()->setVisible(true);
    return chart;
}

} // namespace Charts
