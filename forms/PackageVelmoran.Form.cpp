/*
 * Runs the options dialog: it ties the components of a form resource to typed fields, then passes
 * settings between those components and the caller. The constructor registers the event handlers
 * before it reads the layout, and Loaded fills the fields that the handlers and accessors
 * dereference unchecked. The dialog keeps no copy of the settings, so the edit box and the two
 * memos are their only store here.
 */
#include "PackageVelmoran.Form.h"

#include "Vcl.Consts.h"
#include "Winapi.Windows.h"
#include "uPackageVelmoran.Consts.h"

namespace {
constexpr const char* FormClassName = "TFormPackageVelmoran";
constexpr const char* ButtonImagesResource = "BTNIMAGES";
}  // namespace

TFormPackageVelmoran::TFormPackageVelmoran(TComponent* AOwner) : TForm(AOwner) {
  // The name is a plain string the compiler does not tie to the method, so a rename must change
  // both.
  RegisterMethod("FormCreate", [this](TObject* Sender) { FormCreate(Sender); });
  RegisterMethod("FormShow", [this](TObject* Sender) { FormShow(Sender); });
  // Called from the constructor's body, where the nullptr defaults are already applied and virtual
  // calls reach this class's overrides.
  InitInheritedComponent(HInstance(), FormClassName);
}

TFormPackageVelmoran::~TFormPackageVelmoran() = default;

void TFormPackageVelmoran::Loaded() {
  TForm::Loaded();
  pnlTop = FieldComponent<TPanel>("pnlTop");
  pnlBottom = FieldComponent<TPanel>("pnlBottom");
  pnlRequired = FieldComponent<TPanel>("pnlRequired");
  lblRequired = FieldComponent<TLabel>("lblRequired");
  pnlForbidden = FieldComponent<TPanel>("pnlForbidden");
  lblForbidden = FieldComponent<TLabel>("lblForbidden");
  memRequired = FieldComponent<TMemo>("memRequired");
  memForbidden = FieldComponent<TMemo>("memForbidden");
  btnCancel = FieldComponent<TButton>("btnCancel");
  btnOK = FieldComponent<TButton>("btnOK");
  lblDefaultPath = FieldComponent<TLabel>("lblDefaultPath");
  edtDefaultPath = FieldComponent<TEdit>("edtDefaultPath");
  btnImages = FieldComponent<TImageList>("btnImages");
  // A text layout carries no pixels, so the images are a resource of their own.
  std::vector<TPixelImage> Images;
  // Loading into a local first means a missing resource raises before the image list is touched.
  if (!LoadImageSet(HInstance(), RT_RCDATA, ButtonImagesResource, Images))
    throw EResNotFound(String("Resource ") + ButtonImagesResource + " not found");
  // Without this, a second run would append: six images would become twelve.
  btnImages->Clear();
  for (const TPixelImage& Image : Images) btnImages->AddImage(Image);
}

void TFormPackageVelmoran::FormCreate(TObject* /*Sender*/) {
  SetCaption(AddinCaption);
  btnCancel->SetCaption(SMsgDlgCancel());
  btnOK->SetCaption(SMsgDlgOK());
  lblRequired->SetCaption(SRequired());
  lblForbidden->SetCaption(SForbidden());
  // The size the icon reports is the system's icon size while it has none.
  GetIcon()->SetHandle(
      static_cast<HICON>(LoadImage(HInstance(), AddinName, IMAGE_ICON, GetIcon()->GetWidth(),
                                   GetIcon()->GetHeight(), LR_DEFAULTCOLOR)));
}

// The anchors are set while the layout is suspended, so that setting them
// moves nothing; from then on the boxes and buttons follow the dialog's size.
void TFormPackageVelmoran::FormShow(TObject* /*Sender*/) {
  // Must stay a named local: a temporary would end the suspension before the anchors are set.
  TAlignSuspension Suspended(this);
  // Held left and right, the box stretches, while the buttons only move: if the parent widens by
  // 40 pixels, the box grows by 40 and the buttons shift by 40.
  edtDefaultPath->SetAnchors({akLeft, akTop, akRight});
  btnOK->SetAnchors({akTop, akRight});
  btnCancel->SetAnchors({akTop, akRight});
}

String TFormPackageVelmoran::GetDefaultPath() const { return edtDefaultPath->GetText(); }

void TFormPackageVelmoran::SetDefaultPath(const String& Value) { edtDefaultPath->SetText(Value); }

// The memo keeps ownership, so callers must not free the result or use it after the form is gone.
TStrings* TFormPackageVelmoran::GetListRequired() const { return memRequired->GetLines(); }

void TFormPackageVelmoran::SetListRequired(const TStrings* Value) {
  if (Value)
    memRequired->GetLines()->Assign(*Value);
  else
    memRequired->GetLines()->Clear();
}

TStrings* TFormPackageVelmoran::GetListForbidden() const { return memForbidden->GetLines(); }

void TFormPackageVelmoran::SetListForbidden(const TStrings* Value) {
  if (Value)
    memForbidden->GetLines()->Assign(*Value);
  else
    memForbidden->GetLines()->Clear();
}
