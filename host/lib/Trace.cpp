/*
 * Turns one trace event into one line of text: the kind picks the wording, Ok picks the ending
 * where a kind shows failure, and the calling module, if there is one, comes last.
 */
#include "StandInIDE.h"

namespace {

// Takes a copy, so the event keeps its line breaks. CR and LF each become a blank, so a CR LF pair
// leaves two.
String OneLine(String S) {
  for (char& C : S)
    if (C == '\r' || C == '\n') C = ' ';
  return S;
}

}  // namespace

String TTraceEvent::ToString() const {
  String S;
  switch (Kind) {
    case TTraceKind::Load:
      S = "load " + Subject + (Ok ? ": ok" : ": failed: " + OneLine(Detail));
      // Detail has two roles here: the reason after a failed load, a remark after a good one.
      // Subject A with remark b gives "load A: ok (b)".
      if (Ok && !Detail.empty()) S += " (" + Detail + ")";
      break;
    case TTraceKind::Unload:
      S = "unload " + Subject + (Ok ? ": ok" : ": refused");
      if (!Ok && !Detail.empty()) S += " (" + Detail + ")";
      break;
    case TTraceKind::Environment:
      S = "env " + Subject + "=" + Detail;
      break;
    case TTraceKind::RegistryWrite:
      S = "registry write " + Subject + ": " + Detail;
      break;
    case TTraceKind::RegistryDelete:
      S = "registry delete " + Subject + ": " + Detail;
      break;
    case TTraceKind::MenuInsert:
      S = "menu insert \"" + Subject + "\" " + Detail + (Ok ? "" : ": not found");
      break;
    case TTraceKind::NotifierAdd:
      S = "notifier add " + Subject + " #" + Detail;
      break;
    case TTraceKind::NotifierRemove:
      S = "notifier remove " + Subject + " #" + Detail + (Ok ? "" : ": not registered");
      break;
    case TTraceKind::AboutAdd:
      S = "about add \"" + Subject + "\" #" + Detail;
      break;
    case TTraceKind::AboutRemove:
      S = "about remove \"" + Subject + "\" #" + Detail + (Ok ? "" : ": not registered");
      break;
    case TTraceKind::SplashAdd:
      S = "splash add \"" + Subject + "\"";
      break;
    case TTraceKind::ImagesAdd:
      S = "images add " + Subject + " at " + Detail;
      break;
    case TTraceKind::Error:
      S = "error " + Subject + ": " + OneLine(Detail);
      break;
    case TTraceKind::ProjectOptions:
      S = "ide: " + OneLine(Detail);
      break;
  }
  // An event without a module gets no suffix.
  if (!Module.empty()) S += " [by " + Module + "]";
  return S;
}
