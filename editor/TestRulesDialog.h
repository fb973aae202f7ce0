#pragma once

#include "TestRules.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// «Правила теста»: the two presets beside the free values of the test's
// rules. The model keeps the rules; the dialog only shows and edits them.
class TestRulesDialog : public QDialog {
    Q_OBJECT
public:
    // fault: the fault of the test's rules file, shown above the rules; empty
    // for none.
    TestRulesDialog(const TestRules &rules, const QString &fault, QWidget *parent = nullptr);

    TestRules rules() const;
    void setRules(const TestRules &rules);

    QLabel *LabelFault;
    QPushButton *ButtonExam;
    QPushButton *ButtonPractice;
    QLabel *LabelPreset;
    QSpinBox *SpinAttempts; // 0 stands for «без ограничений»
    QRadioButton *RadioOutcome[3]; // статусы, процент, ничего
    QDialogButtonBox *Buttons;

private:
    void showPreset();
};
