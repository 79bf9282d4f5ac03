#pragma once
// Qt's own texts (file and print dialogs, the overwrite question, message-box
// buttons) in Korean, the language of the program's resources, whatever the locale.

// Makes Korean the default locale (dates and numbers in Qt's dialogs) and loads Qt's
// Korean translation (qtbase_ko, from Qt's translations folder) into the
// application; false when that is not installed, and Qt's words are then English.
bool InstallQtTranslation();
