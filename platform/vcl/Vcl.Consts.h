#pragma once
// The platform's own texts, in English as the IDE ships them.
#include "System.Classes.h"

// Captions of the standard dialog buttons.
String SMsgDlgOK();
String SMsgDlgCancel();
