/*
 * Checks that an exception caught by reference to its base keeps its class name, message and place
 * in the hierarchy.
 */
#include <gtest/gtest.h>

#include "System.SysUtils.Exceptions.h"

TEST(Exceptions, ClassNameAndMessageSurviveACatchByBase) {
  try {
    throw EFOpenError("Cannot open file \"C:\\x.velmrn\".");
  } catch (const Exception& E) {
    EXPECT_EQ(E.ClassName(), "EFOpenError");
    EXPECT_EQ(E.GetMessage(), "Cannot open file \"C:\\x.velmrn\".");
    EXPECT_NE(dynamic_cast<const EFileStreamError*>(&E), nullptr);
  }
}
