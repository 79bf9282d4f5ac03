// The string table: the program's strings and the framework's standard ones.
// A command's string is its status-bar prompt, then after a newline its tooltip.
#include <algorithm>

#include "framework/ResourceTables.h"
#include "framework/StandardIds.h"
#include "res/Resource.h"

namespace talo::res {
namespace {

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {IDR_MAINFRAME, "TALO\n\nTALO\n\n\nTALO.Document\nTALO Document"},
    // The window's viewing and opening commands; the panes' strings are their widest texts.
    {ID_VIEW_ZOOM_IN, "그림을 크게 봅니다\n확대"},
    {ID_VIEW_ZOOM_OUT, "그림을 작게 봅니다\n축소"},
    {ID_VIEW_ZOOM_ACTUAL, "그림을 실제 크기로 봅니다\n실제 크기"},
    {ID_VIEW_ZOOM_FIT, "그림 전체가 창에 들어오게 봅니다\n창에 맞춤"},
    {ID_FILE_NEXT_PICTURE, "같은 폴더의 다음 그림을 엽니다\n다음 그림"},
    {ID_FILE_PREV_PICTURE, "같은 폴더의 이전 그림을 엽니다\n이전 그림"},
    {ID_WORK_CANCEL, "진행 중인 작업을 취소합니다\n취소"},
    {ID_INDICATOR_PIXEL, "위치 00000, 00000   RGB 000 000 000   YCbCr 000 000 000"},
    {ID_INDICATOR_PICTURE, "00000 × 00000   BMP 00비트 비트 마스크"},
    {ID_INDICATOR_ZOOM, "배율 0000 %"},
    // The histogram workbench.
    {ID_HISTOGRAM_YCBCR, "영상의 휘도(Y)와 색차(Cb, Cr) 히스토그램을 그립니다\n휘도/색차 히스토그램"},
    {ID_HISTOGRAM_SCALE_RANGE, "막대 높이를 가장 큰 개수와 가장 작은 개수의 차이에 맞춥니다\n범위 기준"},
    {ID_HISTOGRAM_SCALE_MAX, "가장 큰 개수가 막대 끝까지 닿게 합니다\n최대값 기준"},
    {ID_HISTOGRAM_SCALE_LOG, "막대 높이를 개수의 로그로 그립니다\n로그"},
    {ID_VIEW_CHANNEL_ALL, "영상을 모든 채널로 표시합니다\n전체"},
    {ID_VIEW_CHANNEL_RED, "R 채널만 회색 영상으로 표시합니다\nR"},
    {ID_VIEW_CHANNEL_GREEN, "G 채널만 회색 영상으로 표시합니다\nG"},
    {ID_VIEW_CHANNEL_BLUE, "B 채널만 회색 영상으로 표시합니다\nB"},
    {ID_VIEW_CHANNEL_Y, "휘도(Y)만 회색 영상으로 표시합니다\nY"},
    {ID_VIEW_CHANNEL_CB, "청색 색차(Cb)만 회색 영상으로 표시합니다\nCb"},
    {ID_VIEW_CHANNEL_CR, "적색 색차(Cr)만 회색 영상으로 표시합니다\nCr"},
    {ID_HISTOGRAM_AUTO_REFRESH, "영상을 열 때마다 히스토그램을 다시 셉니다\n히스토그램 자동 갱신"},
    {ID_HISTOGRAM_EXPORT, "히스토그램의 개수를 CSV로, 그래프를 PNG로 저장합니다\n히스토그램 내보내기"},
    {AFX_IDS_APP_TITLE, "TALO"},
    {AFX_IDS_IDLEMESSAGE, "준비"},
    {ID_FILE_NEW, "새 문서를 작성합니다\n새 파일"},
    {ID_FILE_OPEN, "기존 문서를 엽니다\n열기"},
    {ID_FILE_CLOSE, "현재 열린 문서를 닫습니다\n닫기"},
    {ID_FILE_SAVE, "현재 열린 문서를 저장합니다\n저장"},
    {ID_FILE_SAVE_AS, "현재 열린 문서를 다른 이름으로 저장합니다\n다른 이름으로 저장"},
    {ID_FILE_PAGE_SETUP, "인쇄 옵션을 변경합니다\n쪽 설정"},
    {ID_FILE_PRINT_SETUP, "프린터와 인쇄 옵션을 변경합니다\n인쇄 설정"},
    {ID_FILE_PRINT, "현재 열린 문서를 인쇄합니다\n인쇄"},
    {ID_FILE_PRINT_PREVIEW, "쪽 전체를 표시합니다\n인쇄 미리 보기"},
    {ID_FILE_MRU_FILE1, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE2, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE3, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE4, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE5, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE6, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE7, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE8, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE9, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE10, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE11, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE12, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE13, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE14, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE15, "이 문서를 엽니다"},
    {ID_FILE_MRU_FILE16, "이 문서를 엽니다"},
    {ID_EDIT_CLEAR, "선택 부분을 지웁니다\n지우기"},
    {ID_EDIT_CLEAR_ALL, "모든 것을 지웁니다\n모두 지우기"},
    {ID_EDIT_COPY, "선택 부분을 복사하여 클립보드에 넣습니다\n복사"},
    {ID_EDIT_CUT, "선택 부분을 잘라내어 클립보드에 넣습니다\n잘라내기"},
    {ID_EDIT_FIND, "지정한 문자열을 찾습니다\n찾기"},
    {ID_EDIT_PASTE, "클립보드의 내용을 붙여 넣습니다\n붙여넣기"},
    {ID_EDIT_REPEAT, "마지막으로 실행한 동작을 반복합니다\n반복"},
    {ID_EDIT_REPLACE, "지정한 문자열을 다른 문자열로 바꿉니다\n바꾸기"},
    {ID_EDIT_SELECT_ALL, "문서 전체를 선택합니다\n전체 선택"},
    {ID_EDIT_UNDO, "마지막으로 한 동작을 취소합니다\n실행 취소"},
    {ID_EDIT_REDO, "이전에 취소한 동작을 다시 수행합니다\n다시 실행"},
    {ID_WINDOW_SPLIT, "현재 열린 창을 나눕니다\n나누기"},
    {ID_APP_ABOUT, "프로그램 정보와 버전 정보, 저작권 정보를 표시합니다\n정보"},
    {ID_APP_EXIT, "응용 프로그램을 종료하기 위해 문서를 저장할 것인지 묻습니다\n종료"},
    {ID_NEXT_PANE, "다음 창으로 전환합니다\n다음 창"},
    {ID_PREV_PANE, "이전 창으로 전환합니다\n이전 창"},
    {ID_INDICATOR_EXT, "EXT"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_OVR, "OVR"},
    {ID_INDICATOR_REC, "REC"},
    {ID_VIEW_TOOLBAR, "도구 모음을 보이거나 감춥니다\n도구 모음 전환"},
    {ID_VIEW_STATUS_BAR, "상태 표시줄을 표시하거나 감춥니다\n상태 표시줄 전환"},
    // The causes of refused pictures, in the order of the formats' FormatCode.
    {IDS_FORMAT_CAUSE_FIRST + 1, "파일을 열 수 없습니다."},
    {IDS_FORMAT_CAUSE_FIRST + 2, "일반 파일이 아닙니다."},
    {IDS_FORMAT_CAUSE_FIRST + 3, "파일을 읽는 중에 오류가 생겼습니다."},
    {IDS_FORMAT_CAUSE_FIRST + 4, "BMP, PNG, JPEG, PNM 파일이 아닙니다."},
    {IDS_FORMAT_CAUSE_FIRST + 5, "파일이 중간에 끊겼습니다."},
    {IDS_FORMAT_CAUSE_FIRST + 6, "지원하지 않는 종류의 파일입니다."},
    {IDS_FORMAT_CAUSE_FIRST + 7, "파일의 내용이 손상되었습니다."},
    {IDS_FORMAT_CAUSE_FIRST + 8, "영상이 너무 큽니다."},
    {IDS_FORMAT_CAUSE_FIRST + 9, "RAW 파일은 크기를 알아야 읽을 수 있습니다."},
    {IDS_FORMAT_CAUSE_FIRST + 10, "읽는 동안 파일이 줄어들었습니다."},
    {IDS_FORMAT_CAUSE_FIRST + 11, "영상을 담을 메모리가 부족합니다."},
    {IDS_FORMAT_CAUSE_FIRST + 12, "빈 영상은 이 형식으로 저장할 수 없습니다."},
    {IDS_FORMAT_CAUSE_FIRST + 13, "파일을 쓰는 중에 오류가 생겼습니다."},
    {AFX_IDS_SCSIZE, "창의 크기를 변경합니다"},
    {AFX_IDS_SCMOVE, "창의 위치를 변경합니다"},
    {AFX_IDS_SCMINIMIZE, "창을 아이콘으로 줄여서 표시합니다"},
    {AFX_IDS_SCMAXIMIZE, "창을 최대 크기로 확장합니다"},
    {AFX_IDS_SCNEXTWINDOW, "다음 문서 창으로 전환합니다"},
    {AFX_IDS_SCPREVWINDOW, "이전 문서 창으로 전환합니다"},
    {AFX_IDS_SCCLOSE, "현재 열린 창을 닫고 문서를 저장할 것인지를 묻습니다"},
    {AFX_IDS_SCRESTORE, "창을 원래 크기로 복원합니다"},
    {AFX_IDS_SCTASKLIST, "작업 목록을 활성화합니다"},
    {AFX_IDS_PREVIEW_CLOSE, "인쇄 미리 보기 모드를 닫습니다\n미리 보기 취소"},
};

// FindString's binary search works only on rows in ascending id order, so a row put in the wrong
// place stops the build here instead of making lookups miss at run time. What counts is the number
// behind the name: a string for id 32807 would belong between ID_WORK_CANCEL (32806) and
// ID_INDICATOR_PIXEL (32810). Equal neighbours still pass this check, and then the search would
// find just the first of them, so a new id must not repeat one already in the table.
static_assert(std::ranges::is_sorted(kStrings, {}, &StringEntry::id));

}  // namespace

// Gives the whole table in id order, for callers that walk through the strings instead of asking
// for one. The span is a view of static, constant data: it stays valid while the program runs, and
// nothing is copied or to be freed.
std::span<const StringEntry> StringTable() { return kStrings; }

// Finds a string by its id, or returns null when the table has no row for it, so a caller must
// test the result before using it as text. For example, 61005 (IDS_FORMAT_CAUSE_FIRST + 5) gives
// the message for a file that is cut short, while 61000 gives null, because the causes start at +
// 1.
const char* FindString(unsigned id) {
    // The projection compares the bare id with each row's id, so no StringEntry has to be built
    // for the search. The result is the first row whose id is not less than the one asked for,
    // which need not be an exact match.
    const auto it = std::ranges::lower_bound(kStrings, id, {}, &StringEntry::id);
    // The end test comes first because an id above the last row's leaves nothing to dereference.
    // The second test rejects a gap: 129 lands on the row of ID_VIEW_ZOOM_IN (32800), the next
    // larger id, and must not return that row's text.
    if (it == std::end(kStrings) || it->id != id) return nullptr;
    // The text comes back whole, newlines included. A caller that wants just the prompt or just
    // the tooltip of a command has to split it at the newline, and must allow for rows that have
    // none, such as the causes of refused pictures.
    return it->text;
}

}  // namespace talo::res
