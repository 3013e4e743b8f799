/*
 * Supplies fixed English captions for the OK and Cancel buttons.
 */
#include "Vcl.Consts.h"

String SMsgDlgOK() { return "OK"; }
String SMsgDlgCancel() { return "Cancel"; }
