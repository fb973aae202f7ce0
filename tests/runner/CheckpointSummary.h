#pragma once

#include "Checkpoint.h"

#include <QString>
#include <QStringList>

// What continuing an attempt must bring back, as one line to compare: the
// draw, the answers recorded, the positions, the selection and the clock.
inline QString checkpointSummary(const TCheckpoint &cp)
{
    QStringList order, answers;
    for (int p = 0; p < cp.Kol; ++p)
        order << QString::number(cp.Poryadok[p]);
    for (int p = 0; p < cp.DanoOtvetov; ++p)
        answers << QStringLiteral("%1:%2:%3")
                       .arg(cp.Otvety[p].NomerVoprosa)
                       .arg(cp.Otvety[p].Otvet)
                       .arg(cp.Otvety[p].Verno);
    return QStringLiteral("tek=%1 dano=%2 sel=%3 sec=%4 order=%5 answers=%6")
        .arg(cp.Tek)
        .arg(cp.DanoOtvetov)
        .arg(cp.Selected)
        .arg(cp.ClockSeconds)
        .arg(order.join(QLatin1Char(',')), answers.join(QLatin1Char(',')));
}
