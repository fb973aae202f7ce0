#pragma once

#include <QRadioButton>

// One of a window's radio buttons of which exactly one is on, each of them a
// Tab stop of its own: a plain group of radio buttons offers only the one that
// is on to Tab. Return presses it as Space does; Up and Down (or Left and
// Right) go to the sibling before or after and turn it on. Siblings are the
// ChoiceButtons of the same parent.
class ChoiceButton : public QRadioButton {
    Q_OBJECT
public:
    explicit ChoiceButton(const QString &text, QWidget *parent = nullptr);

protected:
    void checkStateSet() override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<ChoiceButton *> siblings() const;
    // The toolkit takes Tab from the buttons of a group that are off, as
    // one is checked or gets the focus; it is given back here.
    void keepEveryTabStop();
};
