#pragma once

#include "AttemptDisplay.h"

#include <QStringList>

// Stands in for the testing window: keeps what was shown, and holds the four
// variant buttons of which exactly one is on.
class RecordingDisplay : public AttemptDisplay {
public:
    QString questionText;
    QString picture;            // path of the picture on screen, empty when text is shown
    QStringList missingPictures; // paths that showPicture is to refuse
    QString variants[4];
    int selected = 1;           // variant 1 is on when the window opens
    int highlighted = 1;        // button 1 has the highlighted look when created
    int highlightCount = 0;
    QString count;
    QString time;
    bool clockRunning = false;
    QStringList messages;
    QStringList errors;

    void choose(int k) { selected = k; }

    void showQuestionText(const QString &text) override
    {
        picture.clear();
        questionText = text;
    }
    QString showPicture(const QString &path) override
    {
        if (missingPictures.contains(path))
            return QStringLiteral("файл не найден");
        picture = path;
        return QString();
    }
    void showVariant(int k, const QString &text) override { variants[k - 1] = text; }
    void selectVariant(int k) override { selected = k; }
    bool isVariantOn(int k) const override { return selected == k; }
    void highlightNumberButton(int n) override
    {
        highlighted = n;
        ++highlightCount;
    }
    void showCount(const QString &text) override { count = text; }
    void showTime(const QString &text) override { time = text; }
    void setClockRunning(bool running) override { clockRunning = running; }
    void showMessage(const QString &text) override { messages << text; }
    void showError(const QString &text) override { errors << text; }

    QStringList takeMessages() { return std::exchange(messages, {}); }
};
