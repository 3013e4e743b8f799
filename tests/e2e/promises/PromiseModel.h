#pragma once
// What the user has and what every step must leave, written from the promises
// the add-in makes and from what the IDE does, never from the add-in's code:
//   - the Known Packages values the user made (installing, uninstalling, editing
//     the key between sessions), each with its name and data;
//   - each project's settings, as the entries designate packages of the machine;
//   - which packages the IDE lists when no project is active (what the user
//     installed, with what it requires), and which it lists while a project is
//     active: those that project loads when it is the first of a session, with
//     what the user installed or uninstalled since;
//   - which folders PATH holds apart from those a project put in front.
// The steps change it as they are meant to (TModel::Apply); the checks compare
// the IDE with it.
#include <optional>
#include <set>
#include <vector>

#include "PromiseWorld.h"

namespace Promises {

// One line of a Required or Forbidden list, and what it designates.
struct TEntry {
  enum TKind {
    None,    // nothing on the machine
    File,    // the file Key (upper case), by its full name
    Short,   // the listed package of short name Key (upper case)
    Prefix,  // every listed package, not the IDE's own, whose short name starts with Key
    Folder,  // every listed package, not the IDE's own, in folder Key
  };
  String Text;
  TKind Kind = None;
  String Key;
};

struct TSettings {
  bool Exists = false;
  std::vector<TEntry> Required;
  std::vector<TEntry> Forbidden;
  // The settings file as a person writes it (UTF-8 with its byte-order mark).
  String FileText() const;
};

struct TProjectState {
  String File;  // its current name
  TSettings Settings;
};

struct TValue {
  String Name;
  String Data;
  bool operator==(const TValue&) const = default;
};

class TModel {
 public:
  explicit TModel(const TWorld& World) : W(&World) {}

  // What the user has, across sessions.
  std::vector<TValue> Values;
  std::vector<TProjectState> Projects;

  // The running session.
  bool AddinOn = true;
  std::vector<int> Open;  // indexes into Projects, in open order
  bool GroupOpen = false;
  int Active = -1;             // index into Projects, -1 for none
  std::vector<String> Idle;    // listed while no project is active (upper-case files)
  std::vector<String> Listed;  // listed now
  std::vector<String> Base;    // PATH without what a project put in front
  std::vector<String> Front;   // folders the active project may have put in front
  // Files of user values that a project has unloaded this session: the IDE
  // took their values away, and only the write-back must put them right.
  std::set<String> Disturbed;
  int Renames = 0;
  // The add-in's record was damaged before this start: a value the killed
  // session's loads added may stay, and is then as installed as any other.
  bool RecordDamaged = false;

  // The session's start: what start-up loads from the values.
  void Start();
  void Quit();

  // The file a Known Packages name designates ("" for none).
  String Designates(const String& Name) const;
  const TWorldPackage* Package(const String& UpperFile) const;

  // The IDE's load, as the package services do it: Name with a folder is that
  // file, a bare one is looked for in the IDE's folder and then along Path;
  // requirements likewise. On success the files newly listed, each with the
  // name the IDE lists it by; nullopt when the IDE refuses.
  struct TLoaded {
    String Upper;
    String Name;
  };
  std::optional<std::vector<TLoaded>> Load(std::vector<String>& Into, const String& Name,
                                           const std::vector<String>& Path) const;
  // Whether any other listed package requires File.
  bool RequiredByListed(const std::vector<String>& In, const String& UpperFile) const;

  // What a project loads as the first project of a session, from Idle.
  void Activate(int Project);
  void Deactivate();

  // The user's own install and uninstall through the package services.
  bool UserLoad(const String& Name);
  void UserUnload(const String& UpperFile);
  void AddinOff();

  std::vector<String> LivePath() const;

 private:
  void AddDependants(const std::vector<String>& In, const String& UpperFile,
                     std::vector<String>& Into) const;
  const TWorld* W;
};

}  // namespace Promises
