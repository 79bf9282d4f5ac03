#pragma once
// Dialog template 100: the about box.

#include "framework/DialogTemplate.h"

inline constexpr unsigned kAboutDialogTemplateId = 100;

const DialogTemplate& GetAboutDialogTemplate();
