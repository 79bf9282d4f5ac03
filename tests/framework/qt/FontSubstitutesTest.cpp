/*
 * Installs the font substitutes, then checks that Qt resolves a request for Gulim to a Nanum
 * family which has the Korean syllable U+D55C.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include "framework/FontSubstitutes.h"
#include "tests/framework/qt/QtTestApp.h"

namespace {

TEST(FontSubstitutes, GulimIsDrawnWithAKoreanFont) {
    EnsureQtApp();
    InstallFontSubstitutes();
    const QFont gulim(QStringLiteral("굴림"), 9);
    // QFontInfo names the font actually matched; QFont itself would repeat the requested name.
    const QString family = QFontInfo(gulim).family();
    EXPECT_TRUE(family.startsWith(QStringLiteral("Nanum"))) << family.toStdString();
    EXPECT_TRUE(QFontMetrics(gulim).inFont(QChar(0xD55C)));  // 한
}

}  // namespace
