/*
 * Gives QFont two spellings of one family to try for 굴림.
 */
#include "framework/FontSubstitutes.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutes() {
    QFont::insertSubstitutions(QStringLiteral("굴림"), {QStringLiteral("NanumGothic"), QStringLiteral("Nanum Gothic")});
}
