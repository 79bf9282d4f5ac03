/*
 * Runs a callable and turns the exceptions it catches into a message box and a false result.
 */
#include "framework/TellFailures.h"

#include <exception>
#include <new>
#include <string>

#include "framework/MessageBox.h"
#include "platform/File.h"

bool AfxTellFailures(const std::function<void()>& work) {
    // std::bad_alloc derives from std::exception, so its handler has to come first.
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        AfxMessageBox("메모리가 부족합니다.", MB_ICONSTOP);
    } catch (const CFileException& e) {
        AfxMessageBox("파일 오류가 발생했습니다: " + e.GetPath(), MB_ICONSTOP);
    } catch (const std::exception& e) {
        AfxMessageBox(std::string("오류가 발생했습니다: ") + e.what(), MB_ICONSTOP);
    }
    return false;
}
