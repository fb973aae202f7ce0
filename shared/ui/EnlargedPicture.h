#pragma once

#include <QDialog>

class QLabel;

// A question's picture as large as the screen allows, in a modal window over
// the window that opened it, with the file's name as its title. Escape, Enter,
// Space, a click on it or its close button return. It opens without a nested
// event loop: the opener's clock runs on meanwhile, the opener can close it
// (when the time is up), and tests see it open and close. It is deleted when
// closed, so its picture's memory goes with it.
class EnlargedPicture : public QDialog {
    Q_OBJECT
public:
    // Opens the picture at path over owner, decoded at the size it is shown at
    // on the owner's screen. A picture that cannot be read is reported in an
    // error box, and nothing opens (null).
    static EnlargedPicture *openOver(QWidget *owner, const QString &path);

    QLabel *ImagePicture;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    EnlargedPicture(QWidget *owner, const QString &title, const QImage &image);
};
