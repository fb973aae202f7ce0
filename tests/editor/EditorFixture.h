#pragma once

// A recording view for the editing model, a program folder of its own and
// test files to load.

#include "BusyTest.h"
#include "EditorModel.h"
#include "FileBytes.h"
#include "EditorView.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "RecordFile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

// Stands for the window: keeps what the model shows and, like the window,
// runs the model's handlers when a box's text is set or a radio button becomes
// selected.
class RecordingView : public EditorView {
public:
    EditorModel *model = nullptr;

    QString memos[BoxCount];
    int radio = 1;                                 // RadioButton1 selected by design
    bool red[VariantCount + 1] = {false, true, false, false, false};
    bool highlighted[MaxQuestions + 1] = {false, true}; // button 1 by design
    QString tekNomer, vsego, name, kol, kolMin;
    bool closed = false;

    // What the author does.
    void type(int box, const QString &text) { setMemoText(box, text); }
    void click(int k) { checkRadio(k); }

    QList<int> highlightedButtons() const
    {
        QList<int> on;
        for (int n = 1; n <= MaxQuestions; ++n) {
            if (highlighted[n])
                on.append(n);
        }
        return on;
    }

    QList<int> redRadios() const
    {
        QList<int> on;
        for (int k = 1; k <= VariantCount; ++k) {
            if (red[k])
                on.append(k);
        }
        return on;
    }

    QStringList boxes() const { return QStringList(std::begin(memos), std::end(memos)); }

    QString memoText(int box) const override { return memos[box]; }
    void setMemoText(int box, const QString &text) override
    {
        memos[box] = text;
        switch (box) {
        case VoprosBox:
            model->MemoVoprosChange();
            break;
        case 1:
            model->MemoVariant1Change();
            break;
        case 2:
            model->MemoVariant2Change();
            break;
        case 3:
            model->MemoVariant3Change();
            break;
        case 4:
            model->MemoVariant4Change();
            break;
        }
    }
    int checkedRadio() const override { return radio; }
    void checkRadio(int k) override
    {
        if (radio == k)
            return;
        radio = k;
        model->RadioButton1Click();
    }
    void setRadioRed(int k, bool on) override { red[k] = on; }
    void setNumberButtonHighlighted(int n, bool on) override { highlighted[n] = on; }
    void setTekNomerText(const QString &text) override { tekNomer = text; }
    void setVsegoText(const QString &text) override { vsego = text; }
    QString nameText() const override { return name; }
    void setNameText(const QString &text) override { name = text; }
    QString kolText() const override { return kol; }
    void setKolText(const QString &text) override { kol = text; }
    QString kolMinText() const override { return kolMin; }
    void setKolMinText(const QString &text) override { kolMin = text; }
    QWidget *dialogParent() override { return nullptr; }
    void closeWindow() override
    {
        bool canClose = true;
        model->FormCloseQuery(canClose);
        closed = canClose;
    }
};

// A program folder with Tests and Picture, boxes and dialogs answered by the
// test, and the model started on a recording view.
struct Editor {
    QTemporaryDir dir;
    RecordingView view;
    EditorModel model{view};

    Editor()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Tests"));
        QDir(dir.path()).mkpath(QStringLiteral("Picture"));
        QDir(dir.path()).mkpath(QStringLiteral("Вопросы"));
        setProgramDirForTests(dir.path());
        MessageBox::setTestMode(true);
        FileDialog::setTestMode(true);
        view.model = &model;
        model.FormShow();
    }
    ~Editor() { setProgramDirForTests(QString()); }

    QString testPath(const QString &name) const { return dir.path() + "/Tests/" + name; }
    // A folder of question files, outside Tests.
    QString questionPath(const QString &name) const { return dir.path() + "/Вопросы/" + name; }

    // A question that passes the check: text and variant 1.
    void fill(const QString &text = QStringLiteral("Вопрос"))
    {
        view.type(VoprosBox, text);
        view.type(1, QStringLiteral("ответ"));
    }
    static constexpr int VoprosBox = EditorView::VoprosBox;

    // Loads a record through the open dialog.
    void load(const TTest &t, const QString &name = QStringLiteral("fixture.tst"))
    {
        writeTest(testPath(name), t);
        FileDialog::setNextFileName(testPath(name));
        model.N4Click();
    }

    void next(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            model.ButtonNextClick();
    }
};
