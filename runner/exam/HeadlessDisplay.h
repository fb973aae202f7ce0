#pragma once

#include "AttemptDisplay.h"

// An attempt with nothing on screen: only the variant said to be selected,
// which the moves record. The attempt's keeper holds its attempt so.
class HeadlessDisplay : public AttemptDisplay {
public:
    int selected = 1;

    void showQuestionText(const QString &) override {}
    QString showPicture(const QString &) override { return QString(); }
    void showVariant(int, const QString &) override {}
    void selectVariant(int k) override { selected = k; }
    bool isVariantOn(int k) const override { return k == selected; }
    void highlightNumberButton(int) override {}
    void showCount(const QString &) override {}
    void showTime(const QString &) override {}
    void setClockRunning(bool) override {}
    void showMessage(const QString &) override {}
    void showError(const QString &) override {}
};
