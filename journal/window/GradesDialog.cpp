/*
 * Edits the three mark thresholds in spin boxes and gives them back through grades(). The boxes
 * are the only store of the values: the constructor fills them, and grades() reads them at any
 * time, even before OK. OK leads to accept(), which lets the dialog close only with valid
 * thresholds.
 */
#include "GradesDialog.h"

#include "HelpWindow.h"
#include "MessageBox.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDoubleSpinBox *percentBox(double value, const char *name, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 100);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" %"));
    box->setValue(value);
    return box;
}

} // namespace

GradesDialog::GradesDialog(const journal::Grades &grades, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Пороги оценок"));
    HelpWindow::bindF1(this, Guide::Teacher, QStringLiteral("Оценки"));
    SpinFive = percentBox(grades.five, "SpinFive", this);
    SpinFour = percentBox(grades.four, "SpinFour", this);
    SpinThree = percentBox(grades.three, "SpinThree", this);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &GradesDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &GradesDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("«5» — от"), SpinFive);
    form->addRow(QStringLiteral("«4» — от"), SpinFour);
    form->addRow(QStringLiteral("«3» — от"), SpinThree);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Процент, равный порогу, получает эту оценку; ниже "
                                                "порога «3» — оценка «2»."),
                                 this));
    layout->addLayout(form);
    layout->addWidget(Buttons);
}

journal::Grades GradesDialog::grades() const
{
    return {SpinFive->value(), SpinFour->value(), SpinThree->value()};
}

void GradesDialog::accept()
{
    // Returning without QDialog::accept() keeps the dialog open with the typed values still in the
    // boxes.
    if (!grades().isValid()) {
        MessageBox::message(this, QStringLiteral("Порог «5» должен быть не ниже порога «4», а порог «4» — "
                                                 "не ниже порога «3»."));
        return;
    }
    QDialog::accept();
}
