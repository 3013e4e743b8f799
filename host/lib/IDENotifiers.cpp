#include "IDENotifiers.h"

void TIDENotifiers::Notify(TOTAFileNotification Code, const String& FileName) {
  const String Name = FileName;  // a notifier may rename or close what the reference names
  for (int Index : Indexes()) {
    auto* Entry = Find(Index);
    if (!Entry) continue;
    IOTAIDENotifier* Notifier = Entry->Item.get();
    FCalls.Call(Entry->Module, [&] {
      bool Cancel = false;
      Notifier->FileNotification(Code, Name, Cancel);
    });
  }
}
