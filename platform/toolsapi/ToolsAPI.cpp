/*
 * Defines the two global service references, default-constructed until something assigns them.
 */
#include "ToolsAPI.h"

DelphiInterface<IBorlandIDEServices> BorlandIDEServices;
DelphiInterface<IOTASplashScreenServices> SplashScreenServices;
