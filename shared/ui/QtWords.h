#pragma once

#include <QTranslator>

// Russian for the few words of Qt's own dialogs that Debian's qtbase_ru does
// not hold (the kind of an entry in a file dialog: "Folder", "Drive").
// Installed before qtbase_ru, it is asked only for what that leaves in English.
class QtWords : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
