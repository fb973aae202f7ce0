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

    // The five lines of the about window, label and value.
    static QStringList lines();

public slots:
    void Button1Click();
};
