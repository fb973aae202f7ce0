#pragma once

#include "Grades.h"

#include <QDialog>

class QDialogButtonBox;
class QDoubleSpinBox;

// The percentages from which the marks 5, 4 and 3 are given.
class GradesDialog : public QDialog {
    Q_OBJECT
public:
    GradesDialog(const journal::Grades &grades, QWidget *parent = nullptr);

    journal::Grades grades() const;

    // Thresholds that do not descend are refused with a message; the dialog stays.
    void accept() override;

    QDoubleSpinBox *SpinFive;
    QDoubleSpinBox *SpinFour;
    QDoubleSpinBox *SpinThree;
    QDialogButtonBox *Buttons;
};
