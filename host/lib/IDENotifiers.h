#pragma once
// The IDE notifiers modules registered through IOTAServices, and the file
// notifications the IDE sends them.
#include "ModuleCalls.h"
#include "NotifierTable.h"

class TIDENotifiers : public TRegistrationTable<DelphiInterface<IOTAIDENotifier>> {
 public:
  explicit TIDENotifiers(TModuleCalls& Calls) : FCalls(Calls) {}

  // FileNotification to every notifier, in registration order, each with the
  // module that registered it marked as running.
  void Notify(TOTAFileNotification Code, const String& FileName);

 private:
  TModuleCalls& FCalls;
};
