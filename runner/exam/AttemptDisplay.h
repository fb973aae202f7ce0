#pragma once

#include <QString>

// What an attempt needs from the window that shows it. The testing window
// implements it; tests use a recording one.
class AttemptDisplay {
public:
    virtual ~AttemptDisplay() = default;

    // The question area: either the text box or the picture box is visible.
    virtual void showQuestionText(const QString &text) = 0;
    // Shows the JPEG at path in place of the text; returns why it could not,
    // or an empty text when the picture is on screen.
    virtual QString showPicture(const QString &path) = 0;

    virtual void showVariant(int k, const QString &text) = 0;
    virtual void selectVariant(int k) = 0;
    virtual bool isVariantOn(int k) const = 0;

    // Number button n gets the highlighted look, all others the plain one.
    virtual void highlightNumberButton(int n) = 0;
    virtual void showCount(const QString &text) = 0;
    virtual void showTime(const QString &text) = 0;
    virtual void setClockRunning(bool running) = 0;

    virtual void showMessage(const QString &text) = 0; // a refusal, with OK
    virtual void showError(const QString &text) = 0;   // a failure, with OK
};
