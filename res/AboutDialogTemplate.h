#pragma once
// The about box's dialog template, resource IDD_ABOUTBOX.

#include "framework/DialogTemplate.h"

const DialogTemplate& GetAboutDialogTemplate();
