#include "RegimTesta.h"

#include "AttemptKeeper.h"
#include "ButtonArt.h"
#include "Continuation.h"
#include "EnlargedPicture.h"
#include "FocusKeys.h"
#include "HelpWindow.h"
#include "Look.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "Report.h"
#include "QuestionPicture.h"
#include "Spravka.h"
#include "Ticker.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

constexpr int ClientWidth = 1019;
constexpr int LaidOutHeight = 459;

QLineEdit *lineEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

QPlainTextEdit *memo(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setGeometry(geometry);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setReadOnly(true);
    return m;
}

QToolButton *pictureButton(QWidget *parent, const char *name, const QRect &geometry,
                           const QPixmap &art)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(art));
    button->setIconSize(art.size());
    return button;
}

void setNumberButtonLook(QToolButton *button, bool highlighted)
{
    button->setFont(highlighted ? Look::font(14, true) : Look::font(8));
    Look::setTextColour(button, highlighted ? Qt::red : Qt::black);
}

} // namespace

TFormRegimTesta::TFormRegimTesta(const Registration &registration, QWidget *owner,
                                 const std::optional<TCheckpoint> &continued)
    : QDialog(owner), m_registration(registration), m_continued(continued), m_attempt(*this)
{
    buildControls();
    HelpWindow::bindF1(this, Guide::Student);
}

void TFormRegimTesta::buildControls()
{
    setObjectName(QStringLiteral("FormRegimTesta"));
    setWindowTitle(QStringLiteral("Режим тестирования"));
    setFont(Look::font(8));
    setFixedSize(ClientWidth, LaidOutHeight);
    move(199, 144);

    EditFio = lineEdit(this, "EditFio", QRect(8, 24, 721, 21));
    EditFio->setReadOnly(true);

    Label1 = new QLabel(QStringLiteral("Название теста"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 72, 96, 13);
    Label1->setFont(Look::font(8, true));

    EditNameTest = lineEdit(this, "EditNameTest", QRect(108, 69, 621, 21));
    EditNameTest->setReadOnly(true);

    GroupBox3 = new QGroupBox(QStringLiteral("Время для тестирования (минут)"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(800, 8, 185, 89);
    EditTimerEndTest = lineEdit(GroupBox3, "EditTimerEndTest", QRect(32, 32, 121, 32));
    EditTimerEndTest->setFont(Look::font(14, true));
    Look::setTextColour(EditTimerEndTest, Qt::blue);
    EditTimerEndTest->setReadOnly(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Вопрос"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 104, 529, 281);
    GroupBox1->setFont(Look::font(8, true));
    MemoVopros = memo(GroupBox1, QStringLiteral("MemoVopros"), QRect(8, 16, 513, 257));
    MemoVopros->setFont(Look::font(8));
    ImageVopros = new PictureLabel(GroupBox1);
    ImageVopros->setObjectName(QStringLiteral("ImageVopros"));
    ImageVopros->setGeometry(QRect(QPoint(144, 16), PictureArea));
    ImageVopros->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    GroupBox2 = new QGroupBox(QStringLiteral("Варианты ответа"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(544, 104, 465, 281);
    const int radioTop[4] = {24, 96, 168, 240};
    const int memoTop[4] = {16, 80, 152, 224};
    const int memoHeight[4] = {41, 49, 49, 49};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        RadioButtonVar[i] = new QRadioButton(n, GroupBox2);
        RadioButtonVar[i]->setObjectName(QStringLiteral("RadioButtonVar") + n);
        RadioButtonVar[i]->setGeometry(8, radioTop[i], 41, 25);
        RadioButtonVar[i]->setFont(Look::font(18, true));
        MemoVariant[i] = memo(GroupBox2, QStringLiteral("MemoVariant") + n,
                              QRect(56, memoTop[i], 400, memoHeight[i]));
    }
    RadioButtonVar[0]->setChecked(true);

    SpeedButtonPred = pictureButton(this, "SpeedButtonPred", QRect(8, 392, 124, 28),
                                    ButtonArt::previous(QSize(120, 24)));
    SpeedButtonNext = pictureButton(this, "SpeedButtonNext", QRect(144, 392, 124, 28),
                                    ButtonArt::next(QSize(120, 24)));

    EditKol = lineEdit(this, "EditKol", QRect(280, 394, 105, 21));
    EditKol->setFont(Look::font(8, true));
    Look::setTextColour(EditKol, QColor(128, 0, 0));
    EditKol->setText(QStringLiteral("Заданий: "));
    EditKol->setReadOnly(true);

    EditTekNomerVopros = lineEdit(this, "EditTekNomerVopros", QRect(400, 393, 129, 21));
    EditTekNomerVopros->setFont(Look::font(8, true));
    Look::setTextColour(EditTekNomerVopros, Qt::blue);
    EditTekNomerVopros->setText(QStringLiteral("Дано ответов: "));
    EditTekNomerVopros->setReadOnly(true);

    SpeedButtonHelp = pictureButton(this, "SpeedButtonHelp", QRect(800, 392, 65, 21),
                                    ButtonArt::help(QSize(61, 17)));
    SpeedButtonEndTest = pictureButton(this, "SpeedButtonEndTest", QRect(880, 392, 129, 20),
                                       ButtonArt::endTest(QSize(125, 16)));
    SpeedButton81 = pictureButton(this, "SpeedButton81", QRect(848, 428, 23, 22),
                                  ButtonArt::clockFace(QSize(19, 18)));

    EditTime = lineEdit(this, "EditTime", QRect(880, 421, 129, 32));
    EditTime->setFont(Look::font(14, true));
    EditTime->setReadOnly(true);

    for (int row = 0; row < 4; ++row) {
        Panel[row] = new QWidget(this);
        Panel[row]->setObjectName(QStringLiteral("Panel") + QString::number(row + 1));
        Panel[row]->setGeometry(8, 432 + 32 * row, 489, 25);
        for (int i = 0; i < 20; ++i) {
            const int n = row * 20 + i + 1;
            auto *button = new QToolButton(Panel[row]);
            button->setObjectName(QStringLiteral("SpeedButton") + QString::number(n));
            button->setText(QString::number(n));
            button->setGeometry(5 + 24 * i, 2, 23, 22);
            button->setFocusPolicy(Qt::NoFocus);
            setNumberButtonLook(button, n == 1);
            connect(button, &QToolButton::clicked, this, &TFormRegimTesta::SpeedButton2Click);
            SpeedButton[n - 1] = button;
        }
    }

    N3 = new QAction(QStringLiteral("Завершить тестирование"), this);
    N3->setObjectName(QStringLiteral("N3"));
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(N3);

    TimerTest = new Ticker(1000, this);
    TimerTest->setObjectName(QStringLiteral("TimerTest"));

    connect(SpeedButtonPred, &QToolButton::clicked, this, &TFormRegimTesta::SpeedButtonPredClick);
    connect(SpeedButtonNext, &QToolButton::clicked, this, &TFormRegimTesta::SpeedButtonNextClick);
    connect(SpeedButtonEndTest, &QToolButton::clicked, this,
            &TFormRegimTesta::SpeedButtonEndTestClick);
    connect(SpeedButtonHelp, &QToolButton::clicked, this, &TFormRegimTesta::SpeedButtonHelpClick);
    connect(ImageVopros, &PictureLabel::enlargeRequested, this, &TFormRegimTesta::ImageVoprosClick);
    connect(N3, &QAction::triggered, this, &TFormRegimTesta::N3Click);
    connect(TimerTest, &Ticker::timeout, this, &TFormRegimTesta::TimerTestTimer);

    const QList<QWidget *> displayOnly{EditNameTest,   MemoVopros,       MemoVariant[0],
                                       MemoVariant[1], MemoVariant[2],   MemoVariant[3],
                                       EditTime,       EditTimerEndTest, EditTekNomerVopros};
    for (QWidget *box : displayOnly)
        box->installEventFilter(this);
}

int TFormRegimTesta::clientHeightFor(int kol)
{
    if (kol <= 20)
        return 459;
    if (kol <= 40)
        return 492;
    if (kol <= 60)
        return 522;
    return 554;
}

void TFormRegimTesta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormRegimTesta::FormShow()
{
    const Registration &r = m_registration;
    EditFio->setText(QStringLiteral("ФИО: ") + r.VxodFam + QStringLiteral(", ") + r.VxodName
                     + QStringLiteral(", ") + r.VxodOtch);
    for (int n = 1; n <= 80; ++n)
        SpeedButton[n - 1]->setProperty("Tag", n);

    if (const auto error = m_attempt.loadTest(r.VxodFile)) {
        MessageBox::error(this, *error);
        closeAfterFailedStart();
        return;
    }
    const TTest &test = m_attempt.test();
    EditNameTest->setText(test.NameTest.text());
    EditKol->setText(QStringLiteral("Заданий: ") + QString::number(test.Kol));
    EditTimerEndTest->setText(QString::number(test.KolMin));
    for (int n = test.Kol + 1; n <= 80; ++n)
        SpeedButton[n - 1]->hide();
    setFixedSize(ClientWidth, clientHeightFor(test.Kol));
    m_started = true;
    // A kept attempt is taken up only on the very test it was taken on.
    const bool resumes = m_continued
                         && QByteArray(reinterpret_cast<const char *>(m_continued->TestDigest),
                                       CheckpointDigestSize)
                                == checkpoint::testDigest(test);
    if (!resumes)
        m_continued.reset();
    if (resumes)
        m_attempt.resume(continuation::kept(*m_continued));
    else
        m_attempt.begin();
    startKeeping();
    if (resumes && checkpoint::secondsLeft(*m_continued) <= 0)
        QMetaObject::invokeMethod(this, &TFormRegimTesta::endAndReport, Qt::QueuedConnection);
}

void TFormRegimTesta::startKeeping()
{
    const Registration &r = m_registration;
    m_keeper = new AttemptKeeper(m_attempt, {r.VxodFam, r.VxodName, r.VxodOtch},
                                 QFileInfo(r.VxodFile).fileName(), rezultDir(), m_continued, {},
                                 this);
    connect(m_keeper, &AttemptKeeper::failed, this, [this](const QString &error) {
        MessageBox::error(this, QStringLiteral("Ход тестирования не сохраняется в папке «%1»: %2 "
                                               "Тестирование продолжается, но если компьютер "
                                               "выключится, ответы придётся давать заново. "
                                               "Сообщите об этом учителю.")
                                    .arg(QDir::toNativeSeparators(rezultDir()), error));
    });
    connect(m_keeper, &AttemptKeeper::moved, this, &TFormRegimTesta::closeMovedAttempt);
    for (QRadioButton *radio : RadioButtonVar) {
        connect(radio, &QRadioButton::toggled, m_keeper, [this](bool on) {
            if (on)
                keep();
        });
    }
    m_keeper->save();
}

void TFormRegimTesta::closeAfterFailedStart()
{
    // The window cannot be closed from inside its own show; it closes as soon
    // as the event loop runs, and the registration window comes back.
    MozhnoZakryt = true;
    QMetaObject::invokeMethod(this, &TFormRegimTesta::reject, Qt::QueuedConnection);
}

void TFormRegimTesta::keep()
{
    if (m_keeper)
        m_keeper->save();
}

void TFormRegimTesta::SpeedButtonPredClick()
{
    if (!m_started)
        return;
    m_attempt.SpeedButtonPredClick();
    keep();
}

void TFormRegimTesta::SpeedButtonNextClick()
{
    if (!m_started)
        return;
    m_attempt.SpeedButtonNextClick();
    keep();
}

void TFormRegimTesta::SpeedButton2Click()
{
    if (!m_started)
        return;
    if (const QObject *button = sender()) {
        m_attempt.SpeedButton2Click(button->property("Tag").toInt());
        keep();
    }
}

void TFormRegimTesta::SpeedButtonEndTestClick()
{
    if (!m_started || m_ended)
        return;
    if (MessageBox::askYesNo(this, QStringLiteral("Выход"),
                             QStringLiteral("Вы действительно хотите завершить тестирование ?"),
                             MessageBox::Answer::Yes)
        != MessageBox::Answer::Yes)
        return;
    endAndReport();
}

// Also the end of a kept attempt whose time ran out while it was interrupted.
void TFormRegimTesta::endAndReport()
{
    if (m_ended)
        return;
    m_attempt.endTest(m_registration.VxodFam, m_registration.VxodName, m_registration.VxodOtch,
                      QDateTime::currentDateTime());
    m_ended = true;
    // The attempt is kept as ended, with the record the report will write,
    // before the report shows a single status: whenever the program dies from
    // here on, the attempt is never offered again, and its record is written
    // once, now or at the next registration.
    TRezult &rezult = m_attempt.rezult();
    rezult.Procent = Report::procent(rezult);
    if (m_keeper && !m_keeper->end(rezult)) {
        // Another computer holds the attempt now: no report, no record here.
        closeMovedAttempt(m_keeper->movedAway());
        return;
    }
    FormOtchet = new TFormOtchet(rezult, this);
    if (m_keeper)
        connect(FormOtchet, &TFormOtchet::resultsWritten, m_keeper, &AttemptKeeper::recorded);
    if (const QString line = m_keeper ? m_keeper->reportLine() : QString(); !line.isEmpty())
        FormOtchet->addReportLine(line);
    FormOtchet->exec();
    MozhnoZakryt = true;
    done(QDialog::Accepted);
}

void TFormRegimTesta::closeMovedAttempt(const QString &text)
{
    if (MozhnoZakryt)
        return;
    m_ended = true;
    TimerTest->stop();
    if (FormPicture)
        FormPicture->close();
    MessageBox::error(this, text);
    MozhnoZakryt = true;
    reject();
}

void TFormRegimTesta::N3Click()
{
    SpeedButtonEndTestClick();
}

void TFormRegimTesta::SpeedButtonHelpClick()
{
    auto *about = new TFormSpravka(this);
    about->exec();
}

void TFormRegimTesta::ImageVoprosClick()
{
    // Once the time is up the picture opens no more: the time message, as for a move.
    if (!m_started || m_ended || m_picturePath.isEmpty() || m_attempt.WarnEndTest())
        return;
    FormPicture = EnlargedPicture::openOver(this, m_picturePath, ImageVopros->pixmap().toImage());
}

void TFormRegimTesta::TimerTestTimer()
{
    m_attempt.TimerTestTimer();
    if (m_keeper)
        m_keeper->ticked();
    // The student goes back to the test when the time is up.
    if (FormPicture && m_attempt.ProshloMinut >= m_attempt.OtvedenoMinut)
        FormPicture->close();
}

void TFormRegimTesta::reject()
{
    if (MozhnoZakryt)
        QDialog::reject();
}

void TFormRegimTesta::closeEvent(QCloseEvent *event)
{
    if (MozhnoZakryt)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFormRegimTesta::MemoVariant1KeyPress(QChar &key)
{
    key = QChar();
}

void TFormRegimTesta::EditTekNomerVoprosKeyPress(QChar &key)
{
    key = QChar();
}

bool TFormRegimTesta::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (!keyEvent->text().isEmpty() && !movesFocus(keyEvent)) {
            QChar key = keyEvent->text().at(0);
            if (watched == EditTekNomerVopros)
                EditTekNomerVoprosKeyPress(key);
            else
                MemoVariant1KeyPress(key);
            if (key.isNull())
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormRegimTesta::showQuestionText(const QString &text)
{
    ImageVopros->hide();
    MemoVopros->show();
    MemoVopros->setPlainText(text);
}

QString TFormRegimTesta::showPicture(const QString &path)
{
    MemoVopros->hide();
    ImageVopros->show();
    m_picturePath.clear();
    QString why;
    const QImage image = m_pictures.picture(path, &why);
    if (image.isNull())
        return why;
    ImageVopros->setPixmap(QPixmap::fromImage(image));
    m_picturePath = path;
    return QString();
}

void TFormRegimTesta::showVariant(int k, const QString &text)
{
    MemoVariant[k - 1]->setPlainText(text);
}

void TFormRegimTesta::selectVariant(int k)
{
    RadioButtonVar[k - 1]->setChecked(true);
}

bool TFormRegimTesta::isVariantOn(int k) const
{
    return RadioButtonVar[k - 1]->isChecked();
}

void TFormRegimTesta::highlightNumberButton(int n)
{
    for (int i = 1; i <= 80; ++i)
        setNumberButtonLook(SpeedButton[i - 1], i == n);
}

void TFormRegimTesta::showCount(const QString &text)
{
    EditTekNomerVopros->setText(text);
}

void TFormRegimTesta::showTime(const QString &text)
{
    EditTime->setText(text);
}

void TFormRegimTesta::setClockRunning(bool running)
{
    if (running)
        TimerTest->start();
    else
        TimerTest->stop();
}

void TFormRegimTesta::showMessage(const QString &text)
{
    MessageBox::message(this, text);
}

void TFormRegimTesta::showError(const QString &text)
{
    MessageBox::error(this, text);
}
