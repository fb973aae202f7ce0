#include "EnlargedPicture.h"

#include "MessageBox.h"
#include "PictureView.h"
#include "QuestionPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QVBoxLayout>

namespace {

QRect availableArea(const QWidget *owner)
{
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void reportFailure(QWidget *owner, const QString &path, const QString &why)
{
    MessageBox::error(owner, QStringLiteral("Не удалось увеличить рисунок «%1»: %2.")
                                 .arg(QDir::toNativeSeparators(path), why));
}

} // namespace

EnlargedPicture *EnlargedPicture::openOver(QWidget *owner, const QString &path, const QImage &preview)
{
    const QRect available = availableArea(owner);
    QString why;
    const QSize upright = uprightPictureSize(path, &why);
    if (upright.isEmpty()) {
        reportFailure(owner, path, why);
        return nullptr;
    }
    auto *window = new EnlargedPicture(owner, path, enlargedSize(upright, available.size()), preview);
    window->move(available.center() - window->rect().center());
    window->open();
    return window;
}

EnlargedPicture::EnlargedPicture(QWidget *owner, const QString &path, const QSize &shown,
                                 const QImage &preview)
    : QDialog(owner), m_path(path)
{
    setObjectName(QStringLiteral("EnlargedPicture"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(path).fileName());
    setToolTip(QStringLiteral("Щёлкните или нажмите Esc, чтобы вернуться"));

    ImagePicture = new PictureView(this);
    ImagePicture->setObjectName(QStringLiteral("ImagePicture"));
    ImagePicture->setPreview(preview);
    // The picture has the focus, so that a screen reader says what it shows.
    ImagePicture->setFocusPolicy(Qt::StrongFocus);
    ImagePicture->setFocus();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImagePicture);
    setFixedSize(shown);

    // Decoded on another thread, so that the window is on screen at once.
    const QSize available = availableArea(owner).size();
    connect(&m_decoding, &QFutureWatcher<Decoded>::finished, this, &EnlargedPicture::showDecoded);
    m_decoding.setFuture(QtConcurrent::run([path, available] {
        Decoded d;
        d.image = loadEnlargedPicture(path, &d.why, available);
        return d;
    }));
}

EnlargedPicture::~EnlargedPicture()
{
    // The pictures go now, not with the label after this body.
    ImagePicture->clear();
#ifdef __GLIBC__
    // Hand back what the decoder and the window freed in smaller blocks (some
    // 0.4 MB), so that the program's memory is as before the window; the big
    // blocks went back as they were freed (returnBigBlocksWhenFreed).
    malloc_trim(0);
#endif
}

void EnlargedPicture::describe(const QString &words)
{
    ImagePicture->setAccessibleName(words);
    setAccessibleDescription(words);
}

void EnlargedPicture::finishDecoding()
{
    m_decoding.waitForFinished();
    showDecoded();
}

void EnlargedPicture::showDecoded()
{
    if (m_decoded || !m_decoding.isFinished())
        return;
    m_decoded = true;
    // Taken out of the future, so that the view takes the picture over
    // without copying it, and the decoding thread keeps no copy either.
    Decoded d = m_decoding.future().takeResult();
    m_decoding.setFuture(QFuture<Decoded>());
    // The file changed or broke since it was opened.
    if (d.image.isNull()) {
        close();
        reportFailure(parentWidget(), m_path, d.why);
        return;
    }
    setFixedSize(d.image.size());
    ImagePicture->setPicture(std::move(d.image));
}

void EnlargedPicture::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down over the picture's own Enter does not close it at once.
        event->accept();
        if (!event->isAutoRepeat())
            accept();
        return;
    default:
        QDialog::keyPressEvent(event); // Escape returns too
    }
}

void EnlargedPicture::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}
