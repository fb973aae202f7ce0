#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

// About the program's makers.
class TFormSpravka : public QDialog {
    Q_OBJECT
public:
    explicit TFormSpravka(QWidget *owner);

    QTextEdit *Memo1;
    QPushButton *Button1;
    QPushButton *ButtonKeys; // the testing window's keys, beside the five lines

    // The box ButtonKeys shows: its caption, its first line and one line a key.
    static QString keysCaption();
    static QString keysIntro();

    // The five lines of the about window, label and value.
    static QStringList lines();

public slots:
    void Button1Click();
    void ButtonKeysClick();
};
