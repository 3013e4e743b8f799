#pragma once
// Panels: windowed containers that group and frame other controls.
#include "Vcl.Controls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

// A panel's own bevels (outer, then inner, each BevelWidth wide) and its
// border sit inside its client area and narrow what aligned children share;
// the bevel kind and edges of every windowed control frame it from outside.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner = nullptr);
  ~TPanel() override;
  TPanelBevel GetBevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  TPanelBevel GetBevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  int GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value) { FShowCaption = Value; }
  bool ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) override;

 protected:
  void AdjustClientRect(TRect& Rect) const override;

 private:
  TPanelBevel FBevelOuter = bvRaised;
  TPanelBevel FBevelInner = bvNone;
  int FBorderWidth = 0;
  bool FShowCaption = true;
};
