// The one application object, made before the entry routine runs.
#include "app/TALO.h"

CTALOApp theApp;
