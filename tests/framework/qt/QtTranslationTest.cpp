// Qt's own texts in Korean once its translation is loaded.
#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "framework/QtTranslation.h"
#include "tests/framework/qt/QtTestApp.h"

TEST(QtTranslation, MessageBoxButtonsSpeakKorean) {
    EnsureQtApp();
    // Without the translation file there is nothing to load, so the test is skipped instead of
    // failing on such a machine.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ko.qm")) {
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    }
    ASSERT_TRUE(InstallQtTranslation());
    struct Case {
        QMessageBox::StandardButton button;
        const char* text;
    };
    const Case cases[] = {
        {QMessageBox::Ok, "확인"},
        {QMessageBox::Cancel, "취소"},
        {QMessageBox::Yes, "예(&Y)"},
        {QMessageBox::No, "아니요(&N)"},
    };
    // Built after the translation is installed, so that the standard buttons get their Korean
    // texts as they are created. The box is never shown.
    QMessageBox box(QMessageBox::Critical, "TALO", "text",
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // button() gives null for a button the box does not have, so this must stop the test
        // before the text is read.
        ASSERT_NE(box.button(c.button), nullptr);
        EXPECT_EQ(box.button(c.button)->text().toStdString(), c.text);
    }
}

// Dates in Qt's file dialog follow the Korean interface whatever the user's locale.
TEST(QtTranslation, TheDefaultLocaleIsKoreanSoDatesAreToo) {
    EnsureQtApp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InstallQtTranslation();  // the locale is set even where the translation is missing
    EXPECT_EQ(QLocale().language(), QLocale::Korean);
    EXPECT_EQ(QLocale().toString(QDate(2027, 1, 1), QLocale::LongFormat).toStdString(), "2027년 1월 1일 금요일");
}
