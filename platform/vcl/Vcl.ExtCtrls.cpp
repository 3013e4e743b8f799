/*
 * A panel turns its bevels and border width into one inset on the area its aligned children share.
 * A setter that changes a value asks for a new layout with Realign, and AdjustClientRect then
 * supplies the inset. ReadProperty passes form-resource values through the same setters.
 */
#include "Vcl.ExtCtrls.h"

#include <algorithm>

#include "System.Classes.DfmReader.h"
#include "System.SysUtils.Strings.h"

namespace {
// Runs during static initialization, so the class name is registered without an explicit call.
[[maybe_unused]] const bool Registered = [] {
  RegisterControlClass<TPanel>("TPanel");
  return true;
}();
}  // namespace

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {}
TPanel::~TPanel() = default;

void TPanel::SetBevelOuter(TPanelBevel Value) {
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  Realign();
}

void TPanel::SetBevelInner(TPanelBevel Value) {
  if (Value == FBevelInner) return;
  FBevelInner = Value;
  Realign();
}

void TPanel::SetBorderWidth(int Value) {
  // Clamped before the comparison, so -5 on a panel without a border causes no layout.
  Value = std::max(Value, 0);
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  Realign();
}

void TPanel::AdjustClientRect(TRect& Rect) const {
  // Both bevels share one BevelWidth: a raised outer bevel of width 1 and a border of 4 move each
  // side in by 5.
  int Inset = FBorderWidth;
  if (FBevelOuter != bvNone) Inset += GetBevelWidth();
  if (FBevelInner != bvNone) Inset += GetBevelWidth();
  Rect.Left += Inset;
  Rect.Top += Inset;
  Rect.Right -= Inset;
  Rect.Bottom -= Inset;
}

bool TPanel::ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) {
  auto Bevel = [&] {
    return Reader.ReadEnum<TPanelBevel>(Value, {{"bvNone", bvNone},
                                                {"bvLowered", bvLowered},
                                                {"bvRaised", bvRaised},
                                                {"bvSpace", bvSpace}});
  };
  if (SameText(Name, "BevelOuter")) {
    SetBevelOuter(Bevel());
  } else if (SameText(Name, "BevelInner")) {
    SetBevelInner(Bevel());
  } else if (SameText(Name, "BorderWidth")) {
    SetBorderWidth(Reader.ReadExtent(Value));
  } else if (SameText(Name, "ShowCaption")) {
    SetShowCaption(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "ParentBackground")) {
    Reader.ReadBoolean(Value);  // painting only
  } else {
    return TWinControl::ReadProperty(Reader, Name, Value);
  }
  return true;
}
