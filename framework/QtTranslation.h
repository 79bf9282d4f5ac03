#pragma once
// Qt's own texts (file and print dialogs, the overwrite question, message-box
// buttons) in Korean, the language of the program's resources, whatever the locale.

// Loads Qt's Korean translation (qtbase_ko, from Qt's translations folder) into the
// application; false when it is not installed, and Qt then speaks English.
bool InstallQtTranslation();
