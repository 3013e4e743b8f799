/*
 * Stores each report before passing it to its sink, if one is set.
 */
#include "IDELog.h"

void TIDELog::AddTrace(const TTraceEvent& Event) {
  FTraceEvents.push_back(Event);
  if (FTraceSink) FTraceSink(Event);
}

void TIDELog::AddConsole(const String& Line) {
  FConsoleLines.push_back(Line);
  if (FConsoleSink) FConsoleSink(Line);
}

void TIDELog::Clear() {
  FTraceEvents.clear();
  FConsoleLines.clear();
}
