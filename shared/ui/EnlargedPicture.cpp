#include "EnlargedPicture.h"

#include "MessageBox.h"
#include "QuestionPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QRect availableArea(const QWidget *owner)
{
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

EnlargedPicture *EnlargedPicture::openOver(QWidget *owner, const QString &path)
{
    const QRect available = availableArea(owner);
    QString why;
    const QImage image = loadEnlargedPicture(path, &why, available.size());
    if (image.isNull()) {
        MessageBox::error(owner, QStringLiteral("Не удалось увеличить рисунок «%1»: %2.")
                                     .arg(QDir::toNativeSeparators(path), why));
        return nullptr;
    }
    auto *window = new EnlargedPicture(owner, QFileInfo(path).fileName(), image);
    window->move(available.center() - window->rect().center());
    window->open();
    return window;
}

EnlargedPicture::EnlargedPicture(QWidget *owner, const QString &title, const QImage &image)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("EnlargedPicture"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setToolTip(QStringLiteral("Щёлкните или нажмите Esc, чтобы вернуться"));

    ImagePicture = new QLabel(this);
    ImagePicture->setObjectName(QStringLiteral("ImagePicture"));
    ImagePicture->setPixmap(QPixmap::fromImage(image));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImagePicture);
    setFixedSize(image.size());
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
