#pragma once

#include "Grades.h"
#include "Journal.h"

#include <QWidget>

class ChartBox;

// The distribution of percentages and of marks over the attempts shown.
class ChartsPanel : public QWidget {
    Q_OBJECT
public:
    explicit ChartsPanel(QWidget *parent = nullptr);

    void setAttempts(const journal::Journal &journal, const QList<int> &attempts, const journal::Grades &grades);

    ChartBox *BoxDistribution;
    ChartBox *BoxMarks;
};
