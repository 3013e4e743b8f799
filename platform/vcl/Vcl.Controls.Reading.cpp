// The properties of controls as a form resource names them.
#include "System.Classes.DfmReader.h"
#include "System.SysUtils.Strings.h"
#include "Vcl.Controls.h"

// A number must fit in 32 unsigned bits, so -1 or 0x100000000 raises EReadError, while 0 to
// 0xFFFFFFFF is cast as it stands. Any other kind of value goes to ReadEnum, which raises for a
// name not listed here.
TColor ReadColor(TReader& Reader, const TDfmValue& Value) {
  if (Value.Kind == TDfmValue::vkInteger) {
    if (Value.Integer < 0 || Value.Integer > 0xFFFFFFFFLL)
      Reader.Error(Value.Line, "Invalid colour value");
    return static_cast<TColor>(Value.Integer);
  }
  return Reader.ReadEnum<TColor>(Value, {{"clNone", clNone},
                                         {"clBtnFace", clBtnFace},
                                         {"clWindow", clWindow},
                                         {"clWindowText", clWindowText},
                                         {"clGrayText", clGrayText}});
}

namespace {

// The part after a dotted prefix ("Font.Height" with "Font." gives "Height").
bool Member(const String& Name, const char* Prefix, String& Rest) {
  const String P = Prefix;
  // A bare prefix such as "Font." is refused, so Rest has at least one character on success. On
  // failure Rest is left alone, which lets the caller try one prefix after another with the same
  // string.
  if (Name.size() <= P.size() || !StartsText(P, Name)) return false;
  Rest = Name.substr(P.size());
  return true;
}

// False means only that the name is unknown; a bad value raises through the reader instead. A
// setter that really changes the font fires OnChange, and through FontChanged that ends ParentFont
// for the control.
bool ReadFont(TReader& Reader, TFont& Font, const String& Name, const TDfmValue& Value) {
  if (SameText(Name, "Name")) {
    Font.SetName(Reader.ReadString(Value));
  } else if (SameText(Name, "Height")) {
    Font.SetHeight(Reader.ReadExtent(Value));
  } else if (SameText(Name, "Size")) {
    // SetSize ends in SetHeight, so Size and Height write the same field and the later one in the
    // resource wins.
    Font.SetSize(Reader.ReadExtent(Value));
  } else if (SameText(Name, "Color")) {
    Font.SetColor(ReadColor(Reader, Value));
  } else if (SameText(Name, "Style")) {
    Font.SetStyle(
        Reader.ReadEnumSet<TFontStyle, TFontStyles>(Value, {{"fsBold", fsBold},
                                                            {"fsItalic", fsItalic},
                                                            {"fsUnderline", fsUnderline},
                                                            {"fsStrikeOut", fsStrikeOut}}));
  } else if (SameText(Name, "Charset")) {
    // Texts are Unicode here; the code page a charset picks has nothing to do.
    if (Value.Kind != TDfmValue::vkIdent && Value.Kind != TDfmValue::vkInteger)
      Reader.Error(Value.Line, "Invalid property value");
  } else {
    return false;
  }
  return true;
}

// Negative margins pass, down to -MaxExtent; the bound lets the layout add margins to sizes
// without overflow.
bool ReadMargins(TReader& Reader, TMargins& M, const String& Name, const TDfmValue& Value) {
  if (SameText(Name, "Left")) {
    M.SetLeft(Reader.ReadExtent(Value));
  } else if (SameText(Name, "Top")) {
    M.SetTop(Reader.ReadExtent(Value));
  } else if (SameText(Name, "Right")) {
    M.SetRight(Reader.ReadExtent(Value));
  } else if (SameText(Name, "Bottom")) {
    M.SetBottom(Reader.ReadExtent(Value));
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Names are tried in turn, dotted ones last. A name starting with Explicit is accepted and its
// number checked, then dropped. False tells the caller that no branch knew the name.
bool TControl::ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) {
  String Rest;
  if (SameText(Name, "Left")) {
    SetLeft(Reader.ReadExtent(Value));
  } else if (SameText(Name, "Top")) {
    SetTop(Reader.ReadExtent(Value));
  } else if (SameText(Name, "Width")) {
    SetWidth(Reader.ReadExtent(Value));
  } else if (SameText(Name, "Height")) {
    SetHeight(Reader.ReadExtent(Value));
  } else if (StartsText("Explicit", Name)) {
    // The designer's record of the bounds before alignment; the layout makes its own.
    Reader.ReadExtent(Value);
  } else if (SameText(Name, "Align")) {
    SetAlign(Reader.ReadEnum<TAlign>(
        Value,
        {{"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom}, {"alClient", alClient}}));
  } else if (SameText(Name, "AlignWithMargins")) {
    SetAlignWithMargins(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "Anchors")) {
    SetAnchors(Reader.ReadEnumSet<TAnchorKind, TAnchors>(
        Value,
        {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}}));
  } else if (SameText(Name, "Visible")) {
    SetVisible(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "Enabled")) {
    SetEnabled(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "Color")) {
    SetColor(ReadColor(Reader, Value));
  } else if (SameText(Name, "ParentFont")) {
    // The place in the resource matters: turning ParentFont on copies the parent's font over Font
    // values read before it, while a later Font value that changes something turns it off again.
    SetParentFont(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "Caption") || SameText(Name, "Text")) {
    SetText(Reader.ReadString(Value));
  } else if (Member(Name, "Font.", Rest)) {
    return ReadFont(Reader, *FFont, Rest, Value);
  } else if (Member(Name, "Margins.", Rest)) {
    return ReadMargins(Reader, *FMargins, Rest, Value);
  } else {
    return false;
  }
  return true;
}

bool TWinControl::ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) {
  if (SameText(Name, "TabOrder")) {
    // While FLoading is set this only stores the wanted position; FixupTabList puts the siblings
    // in order later.
    SetTabOrder(Reader.ReadInteger(Value));
  } else if (SameText(Name, "TabStop")) {
    SetTabStop(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "BevelKind")) {
    SetBevelKind(Reader.ReadEnum<TBevelKind>(
        Value, {{"bkNone", bkNone}, {"bkTile", bkTile}, {"bkSoft", bkSoft}, {"bkFlat", bkFlat}}));
  } else if (SameText(Name, "BevelEdges")) {
    SetBevelEdges(Reader.ReadEnumSet<TBevelEdge, TBevelEdges>(
        Value,
        {{"beLeft", beLeft}, {"beTop", beTop}, {"beRight", beRight}, {"beBottom", beBottom}}));
  } else if (SameText(Name, "BevelWidth")) {
    // SetBevelWidth raises 0 or less to 1, and the upper bound of 1048576 keeps the doubled inset,
    // 2097152, well within int.
    SetBevelWidth(Reader.ReadExtent(Value));
  } else {
    // The names above are tried first, so the base class sees only what this level does not
    // handle.
    return TControl::ReadProperty(Reader, Name, Value);
  }
  return true;
}
