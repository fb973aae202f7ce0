#pragma once

#include <QString>

class QWidget;

// What the editing model needs of its window. The window TFormMainVopros is
// the real one; the tests use a recording one.
//
// Binding rule every view keeps: setting the text of one of the five text
// boxes runs the model's change handler of that box before the setter returns,
// exactly as typing into it does, and selecting a radio button that was not
// selected runs RadioButton1Click before checkRadio returns.
class EditorView {
public:
    // The five text boxes: MemoVopros, then MemoVariant1 to MemoVariant4.
    static constexpr int VoprosBox = 0;
    static constexpr int BoxCount = 5;

    virtual ~EditorView() = default;

    // box is VoprosBox (0) for MemoVopros or k (1..4) for MemoVariantk.
    virtual QString memoText(int box) const = 0;
    virtual void setMemoText(int box, const QString &text) = 0;

    // The correct-answer radio buttons RadioButton1 to RadioButton4.
    virtual int checkedRadio() const = 0;
    virtual void checkRadio(int k) = 0;
    virtual void setRadioRed(int k, bool red) = 0;

    // Number button n (1..80): highlighted is bold, red, 14 points; plain is
    // not bold, black, 8 points.
    virtual void setNumberButtonHighlighted(int n, bool highlighted) = 0;

    // The two displays EditTekNomerVopros and EditVsegoVopros.
    virtual void setTekNomerText(const QString &text) = 0;
    virtual void setVsegoText(const QString &text) = 0;

    // The header boxes EditNameTest, EditKol and EditKolMin.
    virtual QString nameText() const = 0;
    virtual void setNameText(const QString &text) = 0;
    virtual QString kolText() const = 0;
    virtual void setKolText(const QString &text) = 0;
    virtual QString kolMinText() const = 0;
    virtual void setKolMinText(const QString &text) = 0;

    // The parent of the message boxes and file dialogs.
    virtual QWidget *dialogParent() = 0;

    // Asks the window to close; closing runs the model's FormCloseQuery.
    virtual void closeWindow() = 0;
};
