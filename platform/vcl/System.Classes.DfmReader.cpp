/*
 * Builds live components from a parsed form tree. Classes are looked up by name in a registry that
 * must be filled before reading starts; each child is created, named, placed under its parent and
 * given its properties before its own children are read. Property code gets the reader itself,
 * whose conversion methods check a value's kind and report its line. References to other
 * components are only noted on the way and resolved once the whole tree exists, after which the
 * controls are told that loading is over.
 */
#include "System.Classes.DfmReader.h"

#include <cstdint>
#include <map>

#include "System.SysUtils.Strings.h"
#include "Vcl.Controls.h"

EFilerError::~EFilerError() = default;
String EFilerError::ClassName() const { return "EFilerError"; }
EReadError::~EReadError() = default;
String EReadError::ClassName() const { return "EReadError"; }
EClassNotFound::~EClassNotFound() = default;
String EClassNotFound::ClassName() const { return "EClassNotFound"; }

namespace {
// A function-local static is built on first use, so classes can be registered from static
// initializers in any order.
std::map<String, TComponentClassInfo>& Registry() {
  static std::map<String, TComponentClassInfo> Classes;  // keyed by upper-cased name
  return Classes;
}
}  // namespace

void RegisterClass(const String& AClassName, TComponentClassInfo Info) {
  // Registering a name again, in whatever case, replaces the earlier entry.
  Registry()[UpperCase(AClassName)] = std::move(Info);
}

const TComponentClassInfo* FindClassInfo(const String& AClassName) {
  auto It = Registry().find(UpperCase(AClassName));
  // The pointer stays good while other classes are registered, as map entries do not move.
  return It == Registry().end() ? nullptr : &It->second;
}

TReader::TReader(TControl* ARoot, String ASourceName,
                 std::function<TNotifyEvent(const String&)> AFindMethod)
    : FRoot(ARoot), FSourceName(std::move(ASourceName)), FFindMethod(std::move(AFindMethod)) {}

bool TReader::SameIdent(const String& A, const char* B) { return SameText(A, B); }

void TReader::Error(int Line, const String& Message) const {
  throw EReadError(DfmErrorText(FSourceName, Line, Message));
}

void TReader::ReadRoot(const TDfmObject& Object, const String& ExpectedClassName) {
  if (!SameText(Object.ClassName, ExpectedClassName))
    Error(Object.Line, "The resource describes " + Object.ClassName + ", not " + ExpectedClassName);
  // Loading starts before the first property is set and ends with Loaded, after references are
  // assigned, so a control can put off work that needs the finished form.
  FRoot->BeginLoading();
  FLoaded.push_back(FRoot);
  if (!Object.Name.empty()) FRoot->SetName(Object.Name);
  ReadProperties(FRoot, Object, nullptr);
  ReadChildren(FRoot, Object);
  // Waits until all children exist, since a property may name a component that comes later in the
  // text. The root is compared separately because FindComponent searches only what it owns.
  for (const TFixup& Fixup : FFixups) {
    TComponent* Target = SameText(Fixup.Name, FRoot->GetName()) ? static_cast<TComponent*>(FRoot)
                                                                : FRoot->FindComponent(Fixup.Name);
    if (!Target) Error(Fixup.Line, "Component " + Fixup.Name + " not found");
    Fixup.Assign(Target);
  }
  FFixups.clear();
  // Runs in reading order, so the root comes first and each parent before its children.
  for (TControl* Control : FLoaded) Control->Loaded();
}

// Parent is the visual parent only. Every instance is owned by the root, however deep it sits, so
// names must be unique across the whole form.
void TReader::ReadChildren(TComponent* Parent, const TDfmObject& Object) {
  for (const auto& Child : Object.Children) {
    if (Child->Inherited)
      Error(Child->Line, "Inherited objects are not supported here; use 'object'");
    const TComponentClassInfo* Info = FindClassInfo(Child->ClassName);
    if (!Info)
      throw EClassNotFound(
          DfmErrorText(FSourceName, Child->Line, "Class " + Child->ClassName + " not found"));
    if (Child->Name.empty()) Error(Child->Line, "A component of the resource needs a name");
    if (SameText(Child->Name, FRoot->GetName()) || FRoot->FindComponent(Child->Name))
      Error(Child->Line, "A component named " + Child->Name + " already exists");
    // Owned by the root from here on, so an error further down frees it with the root.
    TComponent* Instance = Info->Create(FRoot);
    Instance->SetName(Child->Name);
    auto* Control = dynamic_cast<TControl*>(Instance);
    if (Control) {
      Control->BeginLoading();
      FLoaded.push_back(Control);
      // Placed first, so a font it does not set is its parent's.
      auto* ParentControl = dynamic_cast<TWinControl*>(Parent);
      if (!ParentControl)
        Error(Child->Line, "Control " + Child->Name + " has no windowed control as parent");
      Control->SetParent(ParentControl);
    }
    // A control reads its properties through its own virtual method and needs no class info; other
    // components rely on the function registered with their class.
    ReadProperties(Instance, *Child, Control ? nullptr : Info);
    // Children are refused under a component that is not a control; the line reported is that of
    // the first child.
    if (!Control && !Child->Children.empty())
      Error(Child->Children.front()->Line, Child->Name + " cannot hold other components");
    ReadChildren(Instance, *Child);
  }
}

void TReader::ReadProperties(TComponent* Instance, const TDfmObject& Object,
                             const TComponentClassInfo* Info) {
  for (const TDfmProperty& Property : Object.Properties) {
    bool Known = false;
    if (auto* Control = dynamic_cast<TControl*>(Instance)) {
      Known = Control->ReadProperty(*this, Property.Name, Property.Value);
    } else if (Info && Info->ReadProperty) {
      Known = Info->ReadProperty(Instance, *this, Property.Name, Property.Value);
    }
    // Also reached when a component's class registered no property function, so any property on it
    // is an error.
    if (!Known)
      Error(Property.Line, "Error reading " + Instance->GetName() + "." + Property.Name +
                               ": Property " + Property.Name + " does not exist");
  }
}

int TReader::ReadInteger(const TDfmValue& Value) const {
  if (Value.Kind != TDfmValue::vkInteger) Error(Value.Line, "Integer value expected");
  // The range spans signed and unsigned 32-bit values, so colours or masks written in hex fit:
  // $FFFFFFFF passes as 4294967295 and becomes -1 in the cast.
  if (Value.Integer < INT32_MIN || Value.Integer > UINT32_MAX)
    Error(Value.Line, "Integer value out of range");
  return static_cast<int>(Value.Integer);
}

bool TReader::ReadBoolean(const TDfmValue& Value) const {
  if (Value.Kind == TDfmValue::vkIdent) {
    if (SameText(Value.Text, "True")) return true;
    if (SameText(Value.Text, "False")) return false;
  }
  // Other identifiers and other kinds both end here; the number 1 is not taken as True.
  Error(Value.Line, "True or False expected");
}

String TReader::ReadString(const TDfmValue& Value) const {
  if (Value.Kind != TDfmValue::vkString) Error(Value.Line, "String expected");
  return Value.Text;
}

String TReader::ReadIdent(const TDfmValue& Value) const {
  if (Value.Kind != TDfmValue::vkIdent) Error(Value.Line, "Identifier expected");
  return Value.Text;
}

std::vector<String> TReader::ReadSet(const TDfmValue& Value) const {
  if (Value.Kind != TDfmValue::vkSet) Error(Value.Line, "Set expected");
  return Value.Items;
}

std::vector<String> TReader::ReadStrings(const TDfmValue& Value) const {
  if (Value.Kind != TDfmValue::vkList) Error(Value.Line, "List of strings expected");
  std::vector<String> Result;
  // Each item is checked by itself, so a number among the strings fails with that item's line.
  for (const TDfmValue& Item : Value.Values) Result.push_back(ReadString(Item));
  return Result;
}

int TReader::ReadInteger(const TDfmValue& Value, int Min, int Max) const {
  const int Result = ReadInteger(Value);
  // Tests the value after the 32-bit cast, so $FFFFFFFF against 0 to 255 is reported as -1.
  if (Result < Min || Result > Max)
    Error(Value.Line, "Value " + IntToStr(Result) + " out of range (" + IntToStr(Min) + " to " +
                          IntToStr(Max) + ")");
  return Result;
}

const std::vector<uint8_t>& TReader::ReadBinary(const TDfmValue& Value) const {
  if (Value.Kind != TDfmValue::vkBinary) Error(Value.Line, "Binary value expected");
  // A reference into the parsed tree, not a copy; it must not be used after the tree is freed.
  return Value.Bytes;
}

TNotifyEvent TReader::ReadMethod(const TDfmValue& Value) const {
  const String Name = ReadIdent(Value);
  // A reader made without a lookup function gets an empty event here and fails like an unknown
  // method name.
  TNotifyEvent Method = FFindMethod ? FFindMethod(Name) : TNotifyEvent();
  if (!Method) Error(Value.Line, "Method " + Name + " not found");
  return Method;
}

// Checks at once that the value is an identifier, but looks the name up only at the end of
// ReadRoot. Whatever Assign captures must therefore live until then.
void TReader::ReadReference(const TDfmValue& Value, std::function<void(TComponent*)> Assign) {
  FFixups.push_back({ReadIdent(Value), Value.Line, std::move(Assign)});
}
