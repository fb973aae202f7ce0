#pragma once

#include "EditorModel.h"
#include "EditorView.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The editor's one window. It lays out the controls, binds their events to
// the editing model and filters the keys typed into the name and number boxes;
// the state lives in the model.
class TFormMainVopros : public QMainWindow, public EditorView {
    Q_OBJECT
public:
    explicit TFormMainVopros(QWidget *parent = nullptr);
    ~TFormMainVopros() override;

    EditorModel &model() { return m_model; }

    // Key filters: a key set to the null character is swallowed.
    static void EditNameTestKeyPress(QChar &key);
    static void EditKolKeyPress(QChar &key);        // EditKol and EditKolMin
    static void EditTekNomerVoprosKeyPress(QChar &key); // the two displays

    // EditorView
    QString memoText(int box) const override;
    void setMemoText(int box, const QString &text) override;
    int checkedRadio() const override;
    void checkRadio(int k) override;
    void setRadioRed(int k, bool red) override;
    void setNumberButtonHighlighted(int n, bool highlighted) override;
    void setTekNomerText(const QString &text) override;
    void setVsegoText(const QString &text) override;
    QString nameText() const override;
    void setNameText(const QString &text) override;
    QString kolText() const override;
    void setKolText(const QString &text) override;
    QString kolMinText() const override;
    void setKolMinText(const QString &text) override;
    QWidget *dialogParent() override;
    void closeWindow() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenus();
    void bindEvents();
    void FormShow();
    // «Правила теста…»: the dialog opens over the window; ОК hands its rules
    // to the model.
    void N6Click();
    QPlainTextEdit *memo(int box) const;
    QRadioButton *radio(int k) const;

    QLabel *Label1 = nullptr;
    QLineEdit *EditNameTest = nullptr;
    QGroupBox *GroupBoxTekNomerVopros = nullptr;
    QLineEdit *EditTekNomerVopros = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QLineEdit *EditVsegoVopros = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QLineEdit *EditKol = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPlainTextEdit *MemoVopros = nullptr;
    QPushButton *ButtonPicture = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QPlainTextEdit *MemoVariant[VariantCount] = {};
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *RadioButton[VariantCount] = {};
    QFrame *Panel[4] = {};
    QToolButton *SpeedButton[MaxQuestions] = {};
    QPushButton *ButtonPred = nullptr;
    QPushButton *ButtonNext = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QLineEdit *EditKolMin = nullptr;

    QMenuBar *MainMenu1 = nullptr;
    QAction *N4 = nullptr;
    QAction *N1 = nullptr;
    QAction *N5 = nullptr;
    QAction *N6 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N3 = nullptr;

    EditorModel m_model;
    bool m_formShown = false;
};
