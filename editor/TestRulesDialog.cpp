/*
 * Shows a test's rules as a spin box and three radio buttons and reads them back on request. The
 * controls hold the only copy: setRules writes the values into them, rules() builds a new
 * TestRules from them, and showPreset compares that result with the presets to update the label.
 * The preset buttons go through setRules like the initial values do. ОК and Отмена only close the
 * dialog, and the caller reads rules() after acceptance.
 */
#include "TestRulesDialog.h"

#include "HelpWindow.h"
#include "TestRulesFile.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using Outcome = TestRules::Outcome;
// The three arrays run in parallel, and entry i also belongs to RadioOutcome[i]. Another outcome
// needs an entry in each, a larger RadioOutcome and new bounds in the loops that count to 3.
constexpr Outcome Outcomes[] = {Outcome::Statuses, Outcome::Percent, Outcome::Nothing};
// Each outcome's word with its mnemonic, and what the student sees.
constexpr const char16_t *OutcomeWords[] = {u"&статусы", u"п&роцент", u"&ничего"};
constexpr const char16_t *OutcomeLines[] = {u"отчёт со статусами ответов",
                                            u"отчёт без статусов, только процент",
                                            u"только сообщение, что ответы записаны"};

QPushButton *presetButton(const QString &text, const QString &name, const QString &description,
                          QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Tells screen reader users what the preset sets, which its short caption does not.
    button->setAccessibleDescription(description);
    // Enter keeps closing the dialog with ОК, wherever the focus is.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TestRulesDialog::TestRulesDialog(const TestRules &rules, const QString &fault, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TestRulesDialog"));
    setWindowTitle(QStringLiteral("Правила теста"));
    HelpWindow::bindF1(this, Guide::Teacher, QStringLiteral("Правила теста"));

    // The text is put together even without a fault; hiding the label keeps the lone request to
    // choose again off the screen.
    LabelFault = new QLabel(fault + QStringLiteral("\nВыберите правила заново."), this);
    LabelFault->setObjectName(QStringLiteral("LabelFault"));
    LabelFault->setWordWrap(true);
    LabelFault->setVisible(!fault.isEmpty());

    ButtonExam = presetButton(QStringLiteral("&Экзамен"), QStringLiteral("ButtonExam"),
                              QStringLiteral("одна попытка, в конце только процент"), this);
    ButtonPractice = presetButton(QStringLiteral("&Тренировка"), QStringLiteral("ButtonPractice"),
                                  QStringLiteral("попыток без ограничений, отчёт со статусами"),
                                  this);
    // A preset only overwrites the values shown; nothing leaves the dialog until it is accepted.
    connect(ButtonExam, &QPushButton::clicked, this, [this] { setRules(TestRules::exam()); });
    connect(ButtonPractice, &QPushButton::clicked, this,
            [this] { setRules(TestRules::practice()); });
    LabelPreset = new QLabel(this);
    LabelPreset->setObjectName(QStringLiteral("LabelPreset"));

    SpinAttempts = new QSpinBox(this);
    SpinAttempts->setObjectName(QStringLiteral("SpinAttempts"));
    // The special text is shown at the minimum of the range, so the range has to start at 0 for 0
    // to read as «без ограничений».
    SpinAttempts->setRange(0, TestRules::MostAttempts);
    SpinAttempts->setSpecialValueText(QStringLiteral("без ограничений"));
    SpinAttempts->setAccessibleName(QStringLiteral("Попыток"));
    SpinAttempts->setAccessibleDescription(
        QStringLiteral("сколько раз одна учётная запись может пройти тест: от 1 до %1 или без "
                       "ограничений")
            .arg(TestRules::MostAttempts));
    auto *attemptsLabel = new QLabel(QStringLiteral("&Попыток:"), this);
    // The mnemonic in the label works only through its buddy: it moves the focus to the spin box.
    attemptsLabel->setBuddy(SpinAttempts);

    auto *outcomeBox = new QGroupBox(QStringLiteral("Что ученик видит в конце"), this);
    auto *outcomeLayout = new QVBoxLayout(outcomeBox);
    auto *outcomeGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        const QString word = QString::fromUtf16(OutcomeWords[i]);
        const QString line = QString::fromUtf16(OutcomeLines[i]);
        auto *radio = new QRadioButton(word + QStringLiteral(" — ") + line, outcomeBox);
        radio->setObjectName(QStringLiteral("RadioOutcome%1").arg(i + 1));
        // The mnemonic sign is removed so that the first button is announced as «статусы: отчёт со
        // статусами ответов».
        radio->setAccessibleName(QString(word).remove(QLatin1Char('&')) + QStringLiteral(": ")
                                 + line);
        outcomeGroup->addButton(radio, i);
        outcomeLayout->addWidget(radio);
        RadioOutcome[i] = radio;
    }

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *presets = new QHBoxLayout;
    presets->addWidget(new QLabel(QStringLiteral("Готовые правила:"), this));
    presets->addWidget(ButtonExam);
    presets->addWidget(ButtonPractice);
    presets->addStretch();
    auto *values = new QFormLayout;
    values->addRow(attemptsLabel, SpinAttempts);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelFault);
    layout->addLayout(presets);
    layout->addWidget(LabelPreset);
    layout->addLayout(values);
    layout->addWidget(outcomeBox);
    layout->addWidget(Buttons);

    // Runs before the two connections below; the label is still filled, because setRules calls
    // showPreset itself.
    setRules(rules);
    connect(SpinAttempts, &QSpinBox::valueChanged, this, &TestRulesDialog::showPreset);
    // A change of outcome signals twice, for the button going off and the one going on. showPreset
    // works everything out anew, so the repetition does no harm.
    connect(outcomeGroup, &QButtonGroup::idToggled, this, &TestRulesDialog::showPreset);
    SpinAttempts->setFocus();
}

TestRules TestRulesDialog::rules() const
{
    TestRules rules;
    // A 0 is not stored as a number: attempts then keeps the default of TestRules, while 3 is
    // stored as 3. setRules turns an empty value back into 0.
    if (SpinAttempts->value() > 0)
        rules.attempts = SpinAttempts->value();
    for (int i = 0; i < 3; ++i) {
        if (RadioOutcome[i]->isChecked())
            rules.outcome = Outcomes[i];
    }
    return rules;
}

void TestRulesDialog::setRules(const TestRules &rules)
{
    // The spin box limits the value to its range, so a number above MostAttempts would be shown,
    // and read back, as MostAttempts.
    SpinAttempts->setValue(rules.attempts.value_or(0));
    for (int i = 0; i < 3; ++i) {
        if (Outcomes[i] == rules.outcome)
            RadioOutcome[i]->setChecked(true);
    }
    // Called explicitly because controls that already hold the given values emit no signal.
    showPreset();
}

void TestRulesDialog::showPreset()
{
    // An empty name means that the values match no preset.
    const QString preset = presetName(rules());
    LabelPreset->setText(preset.isEmpty() ? QStringLiteral("Сейчас выбраны свои правила.")
                                          : QStringLiteral("Сейчас выбраны правила «%1».").arg(preset));
}
