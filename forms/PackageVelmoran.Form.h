#pragma once
// The options dialog, in which the user edits the active project's settings:
// the default path and the required and forbidden packages, one a line. It
// shows what it is given and returns what was typed; it checks nothing.
//
// Built from the module's form resource TFORMPACKAGEVELMORAN (the layout) and
// BTNIMAGES (the six button images), then FormCreate sets the captions and the
// icon. FormShow runs at every show.
#include "Vcl.ExtCtrls.h"
#include "Vcl.Forms.h"
#include "Vcl.ImgList.h"
#include "Vcl.StdCtrls.h"

class TFormPackageVelmoran : public TForm {
 public:
  // The components, owned by the form, in the order the form declares them.
  TPanel* pnlTop = nullptr;
  TPanel* pnlBottom = nullptr;
  TPanel* pnlRequired = nullptr;
  TLabel* lblRequired = nullptr;
  TPanel* pnlForbidden = nullptr;
  TLabel* lblForbidden = nullptr;
  TMemo* memRequired = nullptr;
  TMemo* memForbidden = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnOK = nullptr;
  TLabel* lblDefaultPath = nullptr;
  TEdit* edtDefaultPath = nullptr;
  TImageList* btnImages = nullptr;

  explicit TFormPackageVelmoran(TComponent* AOwner);
  ~TFormPackageVelmoran() override;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);

  // The path box's text as typed: not trimmed, and "" when only the hint shows.
  String GetDefaultPath() const;
  void SetDefaultPath(const String& Value);
  // The list boxes' own lines, a live view: copy them at once. Setting copies
  // the entries in, one a line; nullptr empties the box.
  TStrings* GetListRequired() const;
  void SetListRequired(const TStrings* Value);
  TStrings* GetListForbidden() const;
  void SetListForbidden(const TStrings* Value);

  // Binds the components and fills the button images, before FormCreate.
  void Loaded() override;
};
