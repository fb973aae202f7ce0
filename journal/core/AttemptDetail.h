#pragma once

#include "Attempt.h"
#include "TestCatalog.h"

#include <QList>
#include <QString>

namespace journal {

// One position of an attempt as the detail of the attempt shows it.
struct PositionDetail {
    int position = 0;
    int question = 0;
    bool testKnown = false;  // else the texts below are empty and the right variant unknown
    bool isPicture = false;  // the question's text names its picture
    QString questionText;
    int chosen = 0;
    QString chosenText;
    int rightVariant = 0;    // the test's key, 0 when the test is unknown
    QString rightText;
    bool right = false;      // as the runner counted it
};

// Every position reached, in order; test is null when the attempt's test is unknown.
QList<PositionDetail> attemptDetail(const Attempt &attempt, const Test *test);

} // namespace journal
