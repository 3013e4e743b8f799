#pragma once
// Builds components from a parsed form resource, by class name, the way the
// platform's reader fills a form when it is created:
//   1. the root (the form, already constructed) checks the resource describes
//      its class, takes the resource's name and its own properties;
//   2. each nested object becomes a component of its registered class, owned by
//      the root, named, put into its parent, then given its properties;
//   3. references to other components (Images = btnImages) are resolved once
//      everything is read, so they may point forward;
//   4. every control is told it is loaded, in reading order, which measures its
//      anchors, settles tab orders and lays out the children.
// Errors are EReadError or EClassNotFound, worded "SOURCE(LINE): ...".
#include <functional>
#include <initializer_list>
#include <utility>

#include "System.Classes.Component.h"
#include "System.Classes.DfmParser.h"

VELMORAN_DECLARE_EXCEPTION(EFilerError, EStreamError)
VELMORAN_DECLARE_EXCEPTION(EReadError, EFilerError)
VELMORAN_DECLARE_EXCEPTION(EClassNotFound, EFilerError)

class TControl;
class TReader;

// How a class is made and fed. Controls read their properties themselves
// (TControl::ReadProperty); other components give a function for it.
struct TComponentClassInfo {
  std::function<TComponent*(TComponent* AOwner)> Create;
  std::function<bool(TComponent* Instance, TReader& Reader, const String& Name,
                     const TDfmValue& Value)>
      ReadProperty;
};

// Class names are compared without regard to case; registering a name again
// replaces the entry.
void RegisterClass(const String& AClassName, TComponentClassInfo Info);
const TComponentClassInfo* FindClassInfo(const String& AClassName);

template <typename T>
void RegisterControlClass(const String& AClassName) {
  RegisterClass(AClassName, {[](TComponent* AOwner) -> TComponent* { return new T(AOwner); }, {}});
}

class TReader {
 public:
  // FindMethod turns a handler name (OnCreate = FormCreate) into the root's
  // method; an empty function means there is none.
  TReader(TControl* ARoot, String ASourceName,
          std::function<TNotifyEvent(const String&)> AFindMethod);

  // The whole resource, root first, as the header describes: the root's own
  // properties, its nested components, their references, then Loaded.
  // ExpectedClassName is the root's class.
  void ReadRoot(const TDfmObject& Object, const String& ExpectedClassName);

  TControl* GetRoot() const { return FRoot; }

  // Conversions used by ReadProperty; a value of the wrong kind raises
  // EReadError naming its line.
  int ReadInteger(const TDfmValue& Value) const;
  int ReadInteger(const TDfmValue& Value, int Min, int Max) const;
  // A position, size or margin in pixels, within MaxExtent either way, so that
  // sums of them in the layout cannot overflow.
  static constexpr int MaxExtent = 1 << 20;
  int ReadExtent(const TDfmValue& Value) const { return ReadInteger(Value, -MaxExtent, MaxExtent); }
  bool ReadBoolean(const TDfmValue& Value) const;
  String ReadString(const TDfmValue& Value) const;
  String ReadIdent(const TDfmValue& Value) const;
  std::vector<String> ReadSet(const TDfmValue& Value) const;
  std::vector<String> ReadStrings(const TDfmValue& Value) const;  // ('a' 'b')
  const std::vector<uint8_t>& ReadBinary(const TDfmValue& Value) const;
  TNotifyEvent ReadMethod(const TDfmValue& Value) const;
  // An identifier among Names (without regard to case).
  template <typename E>
  E ReadEnum(const TDfmValue& Value, std::initializer_list<std::pair<const char*, E>> Names) const {
    const String Ident = ReadIdent(Value);
    for (const auto& [Name, Item] : Names)
      if (SameIdent(Ident, Name)) return Item;
    Error(Value.Line, "Invalid property value " + Ident);
  }
  template <typename E, typename TSet>
  TSet ReadEnumSet(const TDfmValue& Value,
                   std::initializer_list<std::pair<const char*, E>> Names) const {
    TSet Result;
    for (const String& Ident : ReadSet(Value)) {
      bool Found = false;
      for (const auto& [Name, Item] : Names) {
        if (SameIdent(Ident, Name)) {
          Result.Include(Item);
          Found = true;
        }
      }
      if (!Found) Error(Value.Line, "Invalid property value " + Ident);
    }
    return Result;
  }
  // Assign runs with the named component once the whole resource is read.
  void ReadReference(const TDfmValue& Value, std::function<void(TComponent*)> Assign);

  [[noreturn]] void Error(int Line, const String& Message) const;

 private:
  static bool SameIdent(const String& A, const char* B);
  void ReadProperties(TComponent* Instance, const TDfmObject& Object,
                      const TComponentClassInfo* Info);
  void ReadChildren(TComponent* Parent, const TDfmObject& Object);
  struct TFixup {
    String Name;
    int Line;
    std::function<void(TComponent*)> Assign;
  };
  TControl* FRoot;
  String FSourceName;
  std::function<TNotifyEvent(const String&)> FFindMethod;
  std::vector<TFixup> FFixups;
  std::vector<TControl*> FLoaded;
};
