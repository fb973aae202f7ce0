#pragma once

#include "PictureView.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QImage>


// A question's picture as large as the screen allows, in a modal window over
// the window that opened it, with the file's name as its title. Escape, Enter,
// Space, a click on it or its close button return. It opens without a nested
// event loop: the opener's clock runs on meanwhile, the opener can close it
// (when the time is up), and tests see it open and close. It is deleted when
// closed, so its picture's memory goes with it.
//
// It opens at once at its final size showing the small picture blown up as it
// is painted, and the sharp picture replaces it as soon as it is decoded: a big
// progressive JPEG takes a second or more, however small it is decoded.
class EnlargedPicture : public QDialog {
    Q_OBJECT
public:
    // Opens the picture at path over owner, at the size it is shown at on the
    // owner's screen; preview, if any, stands in until it is decoded. A file
    // that is no JPEG picture is reported in an error box, and nothing opens (null).
    static EnlargedPicture *openOver(QWidget *owner, const QString &path, const QImage &preview = QImage());
    ~EnlargedPicture() override;

    // What the picture shows, in words, for a screen reader: the picture's
    // name and the window's description.
    void describe(const QString &words);

    // True once the sharp picture is on show.
    bool isDecoded() const { return m_decoded; }
    // Waits for the decoding and puts the sharp picture on show (tests and
    // benchmarks; the window does this by itself).
    void finishDecoding();

    PictureView *ImagePicture;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Decoded {
        QImage image;
        QString why;
    };

    EnlargedPicture(QWidget *owner, const QString &path, const QSize &shown, const QImage &preview);
    void showDecoded();

    QString m_path;
    QFutureWatcher<Decoded> m_decoding;
    bool m_decoded = false;
};
