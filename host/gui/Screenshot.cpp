#include "Screenshot.h"

#include <QSaveFile>

#include "QtApplication.h"
#include "QtFormView.h"
#include "System.SysUtils.Exceptions.h"

namespace {

QImage FormPicture(TCustomForm& Form) {
  EnsureQtApplication(false);
  TQtFormView View(Form);
  return View.Grab();
}

}  // namespace

void SaveFormPicture(TCustomForm& Form, const String& FileName) {
  const QImage Picture = FormPicture(Form);
  // Written aside and renamed over, so a failed save keeps an older picture.
  QSaveFile File(QString::fromStdString(FileName));
  if (!File.open(QIODevice::WriteOnly) || !Picture.save(&File, "PNG") || !File.commit()) {
    const String Reason = File.errorString().toStdString();
    File.cancelWriting();
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + Reason);
  }
}
