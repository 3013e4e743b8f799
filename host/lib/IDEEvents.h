#pragma once
// What the IDE's parts report to the IDE they run in, so that a part needs
// this and not the whole IDE.
#include "StandInIDE.h"

class TIDEEvents {
 public:
  // A state-changing call, for the trace; Ok is false for one refused or failed.
  virtual void Trace(TTraceKind Kind, const String& Subject, const String& Detail, bool Ok) = 0;
  // An error shown as the IDE shows it, "CLASS: MESSAGE"; the IDE carries on.
  virtual void Error(const String& ClassName, const String& Message) = 0;
  // One of the IDE's own messages on its console.
  virtual void Console(const String& Line) = 0;

 protected:
  TIDEEvents() = default;
  TIDEEvents(const TIDEEvents&) = default;
  TIDEEvents& operator=(const TIDEEvents&) = default;
  ~TIDEEvents() = default;
};
