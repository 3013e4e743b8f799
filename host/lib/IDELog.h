#pragma once
// What the IDE has reported while it runs: the trace of state-changing calls
// and its console lines, each kept and handed to its sink as it happens.
#include <functional>
#include <vector>

#include "StandInIDE.h"

class TIDELog {
 public:
  void AddTrace(const TTraceEvent& Event);
  void AddConsole(const String& Line);
  // A start begins both anew; the sinks stay.
  void Clear();

  const std::vector<TTraceEvent>& TraceEvents() const { return FTraceEvents; }
  void ClearTrace() { FTraceEvents.clear(); }
  void SetTraceSink(std::function<void(const TTraceEvent&)> Sink) { FTraceSink = std::move(Sink); }
  const std::vector<String>& ConsoleLines() const { return FConsoleLines; }
  void SetConsoleSink(std::function<void(const String&)> Sink) { FConsoleSink = std::move(Sink); }

 private:
  std::vector<TTraceEvent> FTraceEvents;
  std::function<void(const TTraceEvent&)> FTraceSink;
  std::vector<String> FConsoleLines;
  std::function<void(const String&)> FConsoleSink;
};
