#include "ChartBox.h"

#include "ExportPlace.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "OutputFile.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ChartBox::ChartBox(const QString &fileName, QWidget *parent) : QWidget(parent), m_fileName(fileName)
{
    ChartView = new QChartView(this);
    ChartView->setRenderHint(QPainter::Antialiasing);
    ChartView->setMinimumSize(420, 260);
    ButtonSave = new QPushButton(QStringLiteral("Сохранить как PNG…"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setEnabled(false);
    connect(ButtonSave, &QPushButton::clicked, this, &ChartBox::ButtonSaveClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonSave);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ChartView, 1);
    layout->addLayout(buttons);
}

void ChartBox::setBuilder(Builder build)
{
    m_build = std::move(build);
    QChart *old = ChartView->chart();
    ChartView->setChart(m_build ? m_build() : new QChart);
    delete old;
    ButtonSave->setEnabled(bool(m_build));
}

QChart *ChartBox::chart() const
{
    return ChartView->chart();
}

QString ChartBox::savePng(const QString &path) const
{
    if (!m_build)
        return QStringLiteral("диаграммы нет");
    QChartView view;
    view.setRenderHint(QPainter::Antialiasing);
    view.setChart(m_build());
    view.resize(1000, 600);
    const QImage image = view.grab().toImage();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return QStringLiteral("рисунок не получился");
    return journal::writeOutputFile(path, png);
}

void ChartBox::ButtonSaveClick()
{
    const QString path = ExportPlace::choose(this, QStringLiteral("Сохранить диаграмму"), m_fileName,
                                             QStringLiteral("Рисунок PNG"), QStringLiteral("*.png"),
                                             QStringLiteral("png"));
    if (path.isEmpty())
        return;
    const QString why = savePng(path);
    if (!why.isEmpty()) {
        MessageBox::error(this, QStringLiteral("Диаграмма не сохранена в %1: %2.")
                                    .arg(QDir::toNativeSeparators(path), why));
        return;
    }
    ExportPlace::remember(path);
}
