// Every cause the formats floor can give has its Korean text in the string table, and
// the table's block of causes holds nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/PictureFile.h"
#include "formats/FormatResult.h"
#include "framework/ResourceTables.h"
#include "res/Resource.h"

namespace {

// The ids the block of causes may use.
constexpr unsigned kCauseIdsEnd = 61100;

TEST(FormatCauses, EveryCodeHasItsKoreanTextAndTheBlockNoOther) {
    std::set<unsigned> expected;
    std::set<std::string> texts;
    for (const FormatCode code : kAllFormatCodes) {
        if (code == FormatCode::Ok) continue;  // not a cause
        const unsigned id = IDS_FORMAT_CAUSE_FIRST + static_cast<unsigned>(code);
        expected.insert(id);
        const char* text = talo::res::FindString(id);
        ASSERT_NE(text, nullptr) << FormatCodeName(code);
        EXPECT_TRUE(texts.insert(text).second) << "the same text twice: " << text;
        EXPECT_EQ(KoreanCause(code), text);
    }
    std::set<unsigned> present;
    for (const talo::res::StringEntry& entry : talo::res::StringTable()) {
        if (entry.id >= IDS_FORMAT_CAUSE_FIRST && entry.id < kCauseIdsEnd) present.insert(entry.id);
    }
    EXPECT_EQ(present, expected);
}

TEST(FormatCauses, TheMessageNamesTheFileAndTheCauseOnItsSecondLine) {
    const FormatResult refused = FormatResult::Failure(FormatCode::Truncated, "the file ends inside the PNG data");
    EXPECT_EQ(CannotOpenPictureMessage("/pics/shot.png", refused),
              "영상을 열 수 없습니다.\n/pics/shot.png: 파일이 중간에 끊겼습니다.");
}

}  // namespace
