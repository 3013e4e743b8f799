#pragma once
// What the window tests share: the off-screen application, the shipped
// dialog filled as the menu command fills it, and a look at a picture's pixels.
#include <QApplication>
#include <QImage>
#include <QRect>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "PackageVelmoran.Form.h"
#include "QtApplication.h"
#include "TestFiles.h"

// No test needs a display; each runs on Qt's off-screen platform.
inline QApplication& TestApplication() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return EnsureQtApplication(true);
}

inline std::unique_ptr<TFormPackageVelmoran> ShippedDialog() {
  TestApplication();
  return std::make_unique<TFormPackageVelmoran>(nullptr);
}

// Where pixels in Area differ from the background, and how dark they get.
struct TInk {
  QRect Extent;       // empty when nothing is drawn
  int Darkest = 255;  // lowest grey level among the drawn pixels
  int Count = 0;
};

inline int GreyOf(QRgb P) { return (qRed(P) * 30 + qGreen(P) * 59 + qBlue(P) * 11) / 100; }

inline TInk InkIn(const QImage& Image, const QRect& Area, QRgb Background) {
  TInk Ink;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) {
      const QRgb P = Image.pixel(X, Y);
      if (qAbs(qRed(P) - qRed(Background)) + qAbs(qGreen(P) - qGreen(Background)) +
              qAbs(qBlue(P) - qBlue(Background)) <
          60)
        continue;
      Ink.Extent = Ink.Extent.united(QRect(X, Y, 1, 1));
      Ink.Darkest = std::min(Ink.Darkest, GreyOf(P));
      ++Ink.Count;
    }
  return Ink;
}
