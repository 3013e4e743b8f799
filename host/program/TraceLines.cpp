#include "TraceLines.h"

#include <cstring>
#include <map>

#include "System.Classes.h"

namespace {

// How every record of the add-in's begins: its name and the record's form.
const char* const RecordMark = "\"PackageVelmoran ";

// "NAME (2 restore, 1 loaded)": the record's items counted by their kind,
// the word before the first '|', in the order they first appear.
String Summary(const String& Name, const String& Data) {
  TStringList Items;
  Items.SetCommaText(Data);
  std::vector<String> Kinds;
  std::map<String, int> Counts;
  for (int I = 1; I < Items.GetCount(); ++I) {
    const String& Item = Items.Get(I);
    if (Item == "end") continue;
    const String Kind = Item.substr(0, Item.find('|'));
    if (Counts[Kind]++ == 0) Kinds.push_back(Kind);
  }
  String Text;
  for (const String& Kind : Kinds)
    Text += (Text.empty() ? "" : ", ") + IntToStr(Counts[Kind]) + " " + Kind;
  return Name + " (" + (Text.empty() ? String("empty") : Text) + ")";
}

}  // namespace

String TraceLine(const TTraceEvent& Event, bool Full) {
  if (Full || Event.Kind != TTraceKind::RegistryWrite) return Event.ToString();
  const size_t Equals = Event.Detail.find('=');
  if (Equals == String::npos ||
      Event.Detail.compare(Equals + 1, strlen(RecordMark), RecordMark) != 0)
    return Event.ToString();
  return "registry write " + Event.Subject + ": " +
         Summary(Event.Detail.substr(0, Equals), Event.Detail.substr(Equals + 1));
}
