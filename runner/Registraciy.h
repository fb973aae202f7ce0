#pragma once

#include "RegimTesta.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The runner's first window: the student's names and the choice of a test.
class TFormVxod : public QWidget {
    Q_OBJECT
public:
    explicit TFormVxod(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *EditFam;
    QLineEdit *EditName;
    QLineEdit *EditOtch;
    QPushButton *ButtonNext;
    QPushButton *ButtonExit;

    // What was handed to the testing window.
    const Registration &registration() const { return m_registration; }
    TFormRegimTesta *FormRegimTesta = nullptr;

public slots:
    void ButtonNextClick();
    void ButtonExitClick();

public:
    void EditFamKeyPress(QChar &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Registration m_registration;
};
